// The one-dimensional meshes of the domains (the run's grid for domain 1, the parent's cells
// subdivided for an embedded one) and their face-fraction tables.
#include "finegrid/fine_grid_mesh.hpp"

#include <algorithm>
#include <string>

#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/domain_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Centres and widths of m cells from a cumulative fraction table (entry i the fraction of the
// extent at cell i's high face).
void mesh_from_fractions(int32_t n, int32_t f, int32_t m, int32_t frac, float extent,
                         const char* centre_name, const char* width_name) {
  // A cell's low face is the previous cell's high face, starting from 0. Fractions 0.25 and 1.0
  // over an extent of 2.0 give widths 0.5 and 1.5 and centres 0.25 and 1.25.
  int32_t lc = 0, lw = 0;
  GXMAKE(lc, m, centre_name);
  GXMAKE(lw, m, width_name);
  // Both faces of the direction share one store, so a lookup by the odd or the even face finds the
  // same mesh.
  L0CEN[n][f] = L0CEN[n][f + 1] = lc;
  L0WID[n][f] = L0WID[n][f + 1] = lw;
  float low = 0.0f;
  for (int32_t i = 1; i <= m; ++i) {
    const float high = F[frac + i] * extent;
    F[lw + i] = high - low;
    F[lc + i] = high - 0.5f * F[lw + i];
    low = high;
  }
}

// The direction of face f (odd) of embedded domain a in parent b.
void subdivide(int32_t a, int32_t b, int32_t f) {
  const int32_t r = FINEF[a][f];
  // The ratio divides every parent width below and sizes the stores, so it is checked before
  // either use.
  if (r < 1) {
    WRLINE("FGMESH: refinement ratio " + std::to_string(r) + " below 1 in domain " +
           std::to_string(a));
    error_stop(1);
  }
  const int32_t first = IPLIM[a][f + 1], last = IPLIM[a][f];
  // A side lying on the parent's own end cell has no parent cell beyond it, so it gets no extra
  // cells and no link.
  const bool low_link = first != 1;
  const bool high_link = last != IDLIM[b][f];
  // Parent cells 3 to 5 of 10 at ratio 2 give 3*2 + 2 + 2 = 10 cells, numbered from the low extra
  // pair upwards.
  const int32_t m = (last - first + 1) * r + (low_link ? 2 : 0) + (high_link ? 2 : 0);
  IDLIM[a][f] = m;
  IDLIM[a][f + 1] = 1;
  int32_t lc = 0, lw = 0;
  GXMAKE(lc, m, "fgm7");
  GXMAKE(lw, m, "fgm8");
  L0CEN[a][f] = L0CEN[a][f + 1] = lc;
  L0WID[a][f] = L0WID[a][f + 1] = lw;
  auto put = [&](int32_t j, float c, float w) {
    F[lc + j] = c;
    F[lw + j] = w;
  };
  int32_t j = 0;
  if (low_link) {
    // Two cells of the parent cell below the box, each one subdivision wide.
    LFLINK[a][f + 1] = true;
    const int32_t q = first - 1;
    const float d = cell_width(b, f, q) / static_cast<float>(r);
    const float x0 = cell_centre(b, f, q) + 0.5f * cell_width(b, f, q);
    put(1, x0 - 1.5f * d, d);
    put(2, x0 - 0.5f * d, d);
    j = 2;
  }
  for (int32_t q = first; q <= last; ++q) {
    const float d = cell_width(b, f, q) / static_cast<float>(r);
    const float xl = cell_centre(b, f, q) - 0.5f * cell_width(b, f, q);
    // A parent cell from 1.0 to 2.0 at ratio 4 gives centres 1.125, 1.375, 1.625 and 1.875.
    for (int32_t s = 1; s <= r; ++s) put(++j, xl + (static_cast<float>(s) - 0.5f) * d, d);
  }
  if (high_link) {
    LFLINK[a][f] = true;
    const int32_t q = last + 1;
    const float d = cell_width(b, f, q) / static_cast<float>(r);
    const float x1 = cell_centre(b, f, q) - 0.5f * cell_width(b, f, q);
    put(m - 1, x1 + 0.5f * d, d);
    put(m, x1 + 1.5f * d, d);
  }
}

}  // namespace

void FGMESH(int32_t a, int32_t b) {
  if (FLAG) {
    BANNER(1, "FGMESH", 0);
    WRTX40("%% store all cell geometry information");
  }
  if (a == 1 && b == 1) {
    // subdivide only ever sets these flags, so this call must come before those for the embedded
    // domains; a later one would wipe their links.
    for (int32_t n = 1; n <= NDOMFG; ++n)
      for (int32_t f = 1; f <= NFACES; ++f) LFLINK[n][f] = false;
    mesh_from_fractions(1, 3, NX, XFRAC, XULAST, "fgm1", "fgm2");
    mesh_from_fractions(1, 1, NY, YFRAC, YVLAST, "fgm3", "fgm4");
    mesh_from_fractions(1, 5, NZ, ZFRAC, ZWLAST, "fgm5", "fgm6");
  } else {
    // The parent's centres, widths and IDLIM are read here, so a parent must be meshed before its
    // children. IDLIM of domain 1 must already be set, as the branch above leaves it alone.
    for (int32_t f : {1, 3, 5}) subdivide(a, b, f);
  }
  if (FLAG) BANNER(2, "fgmesh", 0);
}

void FGRNG1(int32_t p, float a, float b, int32_t& i1, int32_t& i2, int32_t f, bool lx) {
  const int32_t m = IDLIM[p][f];
  if (m == 1) {
    i1 = i2 = 1;
    return;
  }
  auto c = [&](int32_t i) { return cell_centre(p, f, i); };
  auto w = [&](int32_t i) { return cell_width(p, f, i); };
  // The presets hold when no cell passes: a range beyond the high end gives cell m, one below the
  // low end cell 1.
  i1 = m;
  for (int32_t i = 1; i <= m; ++i) {
    if (c(i) + 0.5f * w(i) > a + 1.0e-4f) {
      i1 = i;
      break;
    }
  }
  i2 = 1;
  for (int32_t i = m; i >= 1; --i) {
    // With unit cells from 0, the range 1.0 to 3.0 gives cells 2 to 3: cells 1 and 4 only touch
    // its ends.
    if (c(i) - 0.5f * w(i) < b - 1.0e-4f * w(i)) {
      i2 = i;
      break;
    }
  }
  // A range of no thickness on a face crosses the two indices; taking the smaller leaves the cell
  // below that face.
  i1 = std::min(i1, i2);
  // Empty is returned as i2 = i1 - 1, so a loop from i1 to i2 does nothing.
  if (!lx && i1 == i2 && !(a < c(i1) && c(i1) < b)) --i2;
}

void FGRNGE(int32_t p, int32_t l, int32_t& ixf, int32_t& ixl, int32_t& iyf, int32_t& iyl,
            int32_t& izf, int32_t& izl) {
  // The extent stores each maximum before its minimum, hence the swapped offsets.
  FGRNG1(p, F[l + 2], F[l + 1], iyf, iyl, 1, true);
  FGRNG1(p, F[l + 4], F[l + 3], ixf, ixl, 3, true);
  FGRNG1(p, F[l + 6], F[l + 5], izf, izl, 5, true);
}

void FGRNGE(int32_t p, const float* box, int32_t* range) {
  FGRNG1(p, box[0], box[1], range[0], range[1], 3, true);
  FGRNG1(p, box[2], box[3], range[2], range[3], 1, true);
  FGRNG1(p, box[4], box[5], range[4], range[5], 5, true);
}

void FGFRAC() {
  if (FLAG) {
    BANNER(1, "fgfrac", 0);
    WRTX40("%% stores further cell-geometry info");
  }
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    for (int32_t f : {1, 3, 5}) {
      // A zero pointer marks a direction with no mesh yet, so the meshes must be made first.
      if (L0CEN[n][f] == 0) continue;
      const int32_t m = IDLIM[n][f];
      int32_t lf = 0;
      GXMAKE(lf, m, "fgm9");
      L0FRC[n][f] = L0FRC[n][f + 1] = lf;
      const float extent = DOMEXT_OF(n, f);
      // An embedded domain need not start at 0, so fractions are measured from its first cell's
      // low face, extra cells included.
      const float low = cell_centre(n, f, 1) - 0.5f * cell_width(n, f, 1);
      for (int32_t i = 1; i <= m; ++i)
        F[lf + i] = ((cell_centre(n, f, i) + 0.5f * cell_width(n, f, i)) - low) / extent;
    }
  }
  if (FLAG) BANNER(2, "fgfrac", 0);
}

}  // namespace braxo
