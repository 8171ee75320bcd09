// OBJINI: the patch types and size ratios of the objects, once at start-up after the masks.
//
// A plate's ratio spreads a quantity over the area of its masked cell faces, a solid's over the
// volume of its masked cells: 1/(TINY + A) for a quantity of the whole object (FACE > 18), else
// R0/(TINY + A), R0 being the object's own projected area or volume that the set-up left in
// VRINFO word 4. A masked area of 0 gives R0/TINY: large, but never a division by zero.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "control/env/system_routines.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_services.hpp"
#include "objects/object_data.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_setup.hpp"
#include "objects/object_startup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

struct Widths {
  float dx, dy, dz;
  int32_t cell;  // (IX-1)*NY + IY in a slab store
};
Widths widths(int32_t ix, int32_t iy, int32_t iz) {
  return {F[int64_t{KXDX} + ix], F[int64_t{KYDY} + iy], F[int64_t{KZDZ} + iz], (ix - 1) * NY + iy};
}

// Visits the cells of patch ip's box with their mask word, slab by slab, IY fastest.
template <class Visit>
void box_cells(int32_t ip, Visit&& visit) {
  int32_t e[6];
  for (int w = 0; w < 6; ++w) e[w] = patch_extent(ip, 3 + w);
  for (int32_t iz = e[4]; iz <= e[5]; ++iz) {
    const int32_t l0 = L0PVAR(PV_MASK, ip, iz);
    int64_t w = l0;
    for (int32_t ix = e[0]; ix <= e[1]; ++ix)
      for (int32_t iy = e[2]; iy <= e[3]; ++iy) {
        ++w;
        visit(l0 > 0 ? word_int(w) : 0, ix, iy, iz);
      }
  }
}

// The plate's face direction D (2 EAST .. 7 LOW) from the side prime of its code; 1 for none.
int32_t direction_of(int32_t code) {
  if (code % 17 == 0 || code % 19 == 0) return code % 17 == 0 ? 2 : 3;
  if (code % 11 == 0 || code % 13 == 0) return code % 11 == 0 ? 4 : 5;
  if (code % 23 == 0 || code % 29 == 0) return code % 23 == 0 ? 6 : 7;
  return 1;
}

float plate_ratio(int32_t k, int32_t ip, int32_t type, int32_t code, int32_t face, float r0) {
  const bool wall = type >= 17 && type <= 22;
  int32_t d = type;
  if (type < 2 && !wall) {
    d = direction_of(code);
    patch_word(ip, 2) = static_cast<float>(d);
  }
  if (!(d >= 2 && d <= 7) && !wall) return -1.0f;
  const bool moved = PLTMOV(ip) || UDFMOV(ip);
  const bool x_face = d == 2 || d == 3 || type == 17 || type == 18;
  const bool y_face = d == 4 || d == 5 || type == 19 || type == 20;
  const bool north = d == 4 || type == 19;
  double a = 0.0;
  box_cells(ip, [&](int32_t word, int32_t ix, int32_t iy, int32_t iz) {
    if (!(BITTST(word, MASK_PLANAR) || moved)) return;
    const Widths c = widths(ix, iy, iz);
    if (x_face) {
      a += c.dy * c.dz;
    } else if (y_face) {
      a += CARTES ? c.dx * c.dz : F[int64_t{north ? KXYAN : KXYAS} + c.cell] * c.dz;
    } else {
      a += CARTES ? c.dx * c.dy : F[int64_t{KXYAH} + c.cell];
    }
  });
  (void)k;
  const float area = static_cast<float>(a);
  if (face > 18) return 1.0f / (TINY + area);
  return PLTMOV(ip) ? 1.0f : r0 / (TINY + area);
}

// The solid volume of the cut cell c of domain d, when the object of the shape `shape` (its
// facetdat number) made it; 0 otherwise.
double cut_cell_solid(int32_t d, int32_t c, int32_t shape) {
  const int32_t n = word_nint(int64_t{L0PBCL[d]} + c);
  if (n < 1 || n > NCUTC[d]) return 0.0;
  const int64_t r = PBIDX(d, n);
  const int32_t maker = word_nint(r + 65);
  return maker >= 1 && maker <= NVROBJ && facetdat_number(maker) == shape ? F[r + 44] : 0.0;
}

float solid_ratio(int32_t k, int32_t ip, int32_t type, int32_t face, float r0) {
  if (face != 1 && type != 13) patch_word(ip, 2) = 8.0f;
  const int32_t d = std::max(CELDOM(ip), 1);
  const int32_t shape = facetdat_number(k);
  double v = 0.0;
  // The solid parts of the cut cells that the object's shape made count with its solid cells;
  // a cut-cell solid's box reaches every cell its surface cuts.
  box_cells(ip, [&](int32_t word, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t cell = (iz - 1) * NXNY + (ix - 1) * NY + iy;
    if (LCUTCL && DMSKB9(cell)) {
      v += cut_cell_solid(d, cell, shape);
      return;
    }
    if (!BITTST(word, MASK_SOLID)) return;
    const Widths c = widths(ix, iy, iz);
    v += CARTES ? c.dx * c.dy * c.dz : F[int64_t{KXYAH} + c.cell] * c.dz;
  });
  const float volume = static_cast<float>(v);
  return face > 18 ? 1.0f / (TINY + volume) : r0 / (TINY + volume);
}

}  // namespace

void OBJINI() {
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip == 0 || ip < IR1 || ip > IR2) continue;
    const int32_t domain = LFGEM ? std::max(CELDOM(ip), 1) : 1;
    const ScopedWord keep_domain(IDMN, domain);
    if (domain > 1) DOMSWP(3);
    const int32_t type = patch_type(ip);
    const int32_t code = static_cast<int32_t>(std::lround(VRINFO(k, 3)));
    int32_t face = static_cast<int32_t>(std::lround(VRLIMS(k, 2)));
    if (face == 0) face = 1;
    const float r0 = VRINFO(k, 4);
    VRINFO(k, 4) = 1.0f;
    if (code % 2 != 0 && code % 3 != 0) {
      float ratio = -1.0f;
      if (code % 5 == 0) {
        ratio = plate_ratio(k, ip, type, code, face, r0);
      } else if (code % 7 == 0) {
        ratio = solid_ratio(k, ip, type, face, r0);
      }
      if (ratio >= 0.0f) VRINFO(k, 4) = PARAB ? 1.0f : ratio;
    }
    if (domain > 1) DOMSWP(2);
  }
}

}  // namespace braxo
