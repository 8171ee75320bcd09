// Cyclic ghost cells and link-face geometry.
#include "multiblock/link_face_geometry.hpp"

#include <cmath>
#include <cstdlib>

#include "bfc/geometry_storage.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

void unit(const float v[3], float u[3]) { UNIT3(v[0], v[1], v[2], u[0], u[1], u[2]); }

struct Corner {
  float p[3];
};

int32_t item(int32_t c) {
  const int32_t own[3] = {mb_xc, mb_yc, mb_zc};
  const int32_t items[3] = {XCORNR, YCORNR, ZCORNR};
  return own[c] > 0 ? own[c] : L0B[items[c]];
}

Corner corner(int32_t i, int32_t j, int32_t k) {
  const int64_t at = int64_t{k - 1} * (NX + 1) * (NY + 1) + int64_t{i - 1} * (NY + 1) + j;
  Corner c;
  for (int32_t m = 0; m < 3; ++m) c.p[m] = F[item(m) + at];
  return c;
}

// The two edges of the boundary face that leave corner (i, j, k) along IY and along IZ, each
// pointing to the face's other corner (back towards IY or IZ at the face's far corners).
void boundary_edges(int32_t i, int32_t j, int32_t k, int32_t jn, int32_t kn, float a[3], float b[3]) {
  const Corner o = corner(i, j, k), ey = corner(i, jn, k), ez = corner(i, j, kn);
  for (int32_t m = 0; m < 3; ++m) {
    a[m] = ez.p[m] - o.p[m];
    b[m] = ey.p[m] - o.p[m];
  }
}

void store_ghost(int32_t line, int32_t j, int32_t k, const float p[3]) {
  const int64_t at = int64_t{k - 1} * 2 * (NY + 1) + (line - 1) * (NY + 1) + j;
  for (int32_t m = 0; m < 3; ++m) {
    if (KXCYC[m + 1] > 0) F[KXCYC[m + 1] + at] = p[m];
  }
}

// The ghost corners of boundary corner (j, k) of the face whose other corners are at jn and kn:
// carried from the far boundary to the near one.
void ghost_corner(int32_t j, int32_t k, int32_t jn, int32_t kk) {
  float a[3], b[3], a2[3], b2[3], v[3], w[3], d[3];
  // West line: the cell NX seen from the east boundary, set at the west boundary.
  boundary_edges(NX + 1, j, k, jn, kk, a, b);
  const Corner east = corner(NX + 1, j, k), inner_east = corner(NX, j, k);
  for (int32_t m = 0; m < 3; ++m) v[m] = inner_east.p[m] - east.p[m];
  LOCFR1(a, b, v, w);
  boundary_edges(1, j, k, jn, kk, a2, b2);
  LOCFR2(a2, b2, w, d);
  const Corner west = corner(1, j, k);
  float g[3];
  for (int32_t m = 0; m < 3; ++m) g[m] = west.p[m] + d[m];
  store_ghost(1, j, k, g);
  // East line: the cell 1 seen from the west boundary, set at the east boundary.
  const Corner inner_west = corner(2, j, k);
  for (int32_t m = 0; m < 3; ++m) v[m] = inner_west.p[m] - west.p[m];
  LOCFR1(a2, b2, v, w);
  LOCFR2(a, b, w, d);
  for (int32_t m = 0; m < 3; ++m) g[m] = east.p[m] + d[m];
  store_ghost(2, j, k, g);
}

}  // namespace

void XCYGEO() {
  const TraceScope trace("XCYGEO", FLAG);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      if (!CELLOK(1, iy, iz)) continue;
      const bool top_y = iy == NY || !CELLOK(1, iy + 1, iz);
      const bool top_z = iz == NZ || !CELLOK(1, iy, iz + 1);
      ghost_corner(iy, iz, iy + 1, iz + 1);
      if (top_y) ghost_corner(iy + 1, iz, iy, iz + 1);
      if (top_z) ghost_corner(iy, iz + 1, iy + 1, iz);
      if (top_y && top_z) ghost_corner(iy + 1, iz + 1, iy, iz);
    }
  }
}

float LNKCOS(const int32_t i[3], int32_t f, const int32_t j[3], int32_t g) {
  XLCOR(i[0], i[1], i[2]);
  float s[3], n[3], d1[3], d2[3], t[3];
  face_area_vector(f, s);
  unit(s, n);
  DIRCEL(i[0], i[1], i[2], f, d1[0], d1[1], d1[2], false);
  DIRCEL(j[0], j[1], j[2], g, d2[0], d2[1], d2[2], true);
  const float diff[3] = {d1[0] - d2[0], d1[1] - d2[1], d1[2] - d2[2]};
  unit(diff, t);
  return DOT3(t[0], t[1], t[2], n[0], n[1], n[2]);
}

void PRARIN(int32_t ix, int32_t iy, int32_t iz, int32_t f, int32_t l, float& cosn, float& dist) {
  const TraceScope trace("PRARIN", FLAG);
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  const int32_t g = LNKFAC(f, l, a, b);
  const int32_t xp = L0B[XP], yp = L0B[YP], zp = L0B[ZP];
  auto centre = [&](int32_t c, float p[3]) {
    p[0] = xp > 0 ? F[int64_t{xp} + c] : 0.0f;
    p[1] = yp > 0 ? F[int64_t{yp} + c] : 0.0f;
    p[2] = zp > 0 ? F[int64_t{zp} + c] : 0.0f;
  };
  float own[3];
  centre(l, own);
  if (std::abs(a) == std::abs(b)) {
    int32_t far[3];
    IJKCEL(std::abs(a), far[0], far[1], far[2]);
    const int32_t me[3] = {ix, iy, iz};
    cosn = LNKCOS(me, f, far, g);
    float d1[3], d2[3], t[3], other[3];
    DIRCEL(ix, iy, iz, f, d1[0], d1[1], d1[2], true);
    DIRCEL(far[0], far[1], far[2], g, d2[0], d2[1], d2[2], true);
    const float diff[3] = {d2[0] - d1[0], d2[1] - d1[1], d2[2] - d1[2]};
    unit(diff, t);
    centre(std::abs(a), other);
    dist = std::fabs(DOT3(t[0], t[1], t[2], other[0] - own[0], other[1] - own[1], other[2] - own[2]));
  } else {
    cosn = MANY_NEIGHBOURS;
    double m[3] = {0.0, 0.0, 0.0};
    int32_t count = 0;
    for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t c) {
      float p[3];
      centre(c, p);
      for (int32_t k = 0; k < 3; ++k) m[k] += p[k];
      ++count;
    });
    const float mx = static_cast<float>(m[0] / count) - own[0], my = static_cast<float>(m[1] / count) - own[1],
                mz = static_cast<float>(m[2] / count) - own[2];
    dist = VLEN3(mx, my, mz);
  }
}

}  // namespace braxo
