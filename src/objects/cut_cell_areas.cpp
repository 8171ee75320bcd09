// The face areas of a slab where cut cells lie (only the fluid part for pressure and velocities)
// and the closing of one cell's faces in the porosity fields.
#include "objects/cut_cell_areas.hpp"

#include <cmath>

#include "finegrid/cut_cell_register.hpp"
#include "objects/cut_cell_coefficients.hpp"
#include "finegrid/domain_sizes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {
namespace {

// Writes v into the porosity field por at location ij of slab k, when the field is stored.
void close_face(int32_t por, const char* name, int32_t k, int32_t ij) {
  const int32_t l0 = L0WFZ(por, k);
  F[int64_t{l0} + ij] = 0.0f;
  if (DBCOMP) {
    WRNI2(std::string("l0") + name, l0, "ij", ij);
    WRNR1(std::string("f(l0") + name + "+ij)", F[int64_t{l0} + ij]);
  }
}
bool stored(int32_t por) { return por > 0 && LSTORD(por); }

}  // namespace

void PBCAREA(int32_t var, int32_t iz, int32_t idir, int32_t l0d) {
  if (FLAG) BANNER(1, "PBCAREA", 0);
  const int32_t geometric = idir == AREA_NORTH ? IANY : idir == AREA_EAST ? IAEX : IAHZ;
  const int32_t n = NXNYD[IDMN];
  for (int32_t c = 1; c <= n; ++c) F[int64_t{l0d} + c] = F[int64_t{geometric} + c];
  if ((var >= stdvar::U1 && var <= stdvar::W2) || var == stdvar::P1 || var == stdvar::P2) {
    SETPBAR(iz, idir, l0d, 1);
  } else if (var == ITEM1 && ITEM1 > 0) {
    SETPBAR(iz, idir, l0d, 0);
  }
  if (FLAG) BANNER(2, "pbcarea", 0);
}

void SETPBAR(int32_t iz, int32_t idir, int32_t l0d, int32_t mode) {
  const int32_t d = IDMN, ny = NYDOM[d];
  float* a = F + l0d;
  auto put = [&](int32_t ij, const float* w, int32_t face) { a[ij] = mode == 1 ? w[12 + face] : 0.0f; };
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    const float* w = F + l;
    const int32_t i = record_index(l, 1), j = record_index(l, 2), k = record_index(l, 3);
    const int32_t ij = (i - 1) * ny + j;
    if (k == iz) {
      if (idir == AREA_NORTH) {
        put(ij, w, 1);
        if (j > 1) put(ij - 1, w, 2);
      } else if (idir == AREA_EAST) {
        put(ij, w, 3);
        if (i > 1) put(ij - ny, w, 4);
      } else if (idir == AREA_HIGH) {
        put(ij, w, 5);
      }
    }
    // The low face of a cut cell of the slab above is this slab's high face.
    if (idir == AREA_HIGH && k == iz + 1) put(ij, w, 6);
  }
}

void ZEROPOR(int32_t i, int32_t j, int32_t k, int32_t ij) {
  if (NX > 1 && stored(EPOR)) {
    close_face(EPOR, "epor", k, ij);
    if (i > 1) close_face(EPOR, "epor", k, ij - NY);
  }
  if (NY > 1 && stored(NPOR)) {
    close_face(NPOR, "npor", k, ij);
    if (j > 1) close_face(NPOR, "npor", k, ij - 1);
  }
  if (NZ > 1 && stored(HPOR)) {
    close_face(HPOR, "hpor", k, ij);
    if (k > 1) close_face(HPOR, "hpor", k - 1, ij);
  }
}

}  // namespace braxo
