// VOLUM, the reciprocal basis, the dimension-aware dot product and the cyclic images XCYPVE,
// XCYPVW, VECUVW.
#include "bfc/volumes.hpp"

#include <algorithm>
#include <cmath>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/pass_state.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/time_step_words.hpp"
#include "rundata/blocks.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {

namespace {

// Floor for the Gram determinants in reciprocal_basis, reached when two directions of a 2-D grid
// are within about 0.18 degrees of parallel (1 - c*c = 1.0E-5). It bounds the division where the
// basis would otherwise blow up.
constexpr float MIN_DETERMINANT = 1.0E-5f;

// The eight tetrahedra (a; b, c, d) over the hexahedron corners c1..c8 (0-based here).
constexpr int32_t TETRAHEDRA[8][4] = {{0, 1, 5, 2}, {0, 2, 7, 3}, {1, 2, 6, 3}, {0, 4, 7, 5},
                                      {1, 4, 6, 5}, {2, 5, 7, 6}, {3, 4, 7, 6}, {0, 1, 4, 3}};

// 0.125 times the sum of the eight tetrahedron determinants of hexahedron c[8][3].
float hexahedron_sum(const float c[8][3]) {
  float s = 0.0f;
  for (const auto& t : TETRAHEDRA) {
    float b[3], cc[3], d[3], x[3];
    VSUB3(b, c[t[1]], c[t[0]]);
    VSUB3(cc, c[t[2]], c[t[0]]);
    VSUB3(d, c[t[3]], c[t[0]]);
    VCROSS(cc, d, x);
    s += VDOT3(b, x);
  }
  // Each determinant is six times a tetrahedron's volume. For a unit cube all eight are 1, so the
  // result is 0.125 * 8 = 1. Mirroring the corners flips the sign, which swept_volumes keeps and
  // cell_volumes drops.
  return 0.125f * s;
}

// Hexahedron order c1..c8 = WSL, WNL, ENL, ESL, WSH, WNH, ENH, ESH as cell corners.
constexpr int32_t VOLUME_ORDER[8] = {WSL, WNL, ENL, ESL, WSH, WNH, ENH, ESH};

// A unit vector v/(|v| + TINY).
void unit(float v[3]) {
  // TINY keeps the division defined for a zero-length vector, which then stays zero.
  const float d = VLENG3(v) + TINY;
  for (int32_t c = 0; c < 3; ++c) v[c] /= d;
}

// The frame at corner column `column` of row iy, slab iz: origin, u, n, b.
struct Frame {
  float o[3], u[3], n[3], b[3];
};
// u follows the edge to row iy + 1. The edge to slab iz + 1 need not be perpendicular to u, so it
// serves only to span the plane whose normal is n, and b = n x u then completes the frame. Edges
// along y and z give n along x and b along z.
Frame end_frame(int32_t column, int32_t iy, int32_t iz) {
  Frame f;
  float up[3], hi[3];
  CORXYZ(column, iy, iz, f.o[0], f.o[1], f.o[2]);
  CORXYZ(column, iy + 1, iz, up[0], up[1], up[2]);
  CORXYZ(column, iy, iz + 1, hi[0], hi[1], hi[2]);
  VSUB3(f.u, up, f.o);
  unit(f.u);
  float w[3];
  VSUB3(w, hi, f.o);
  unit(w);
  VCROSS(f.u, w, f.n);
  unit(f.n);
  VCROSS(f.n, f.u, f.b);
  unit(f.b);
  return f;
}

}  // namespace

void cell_volumes(float* v) {
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      // Cells are numbered from 1 with y running fastest: with NY = 5, ix = 2 and iy = 3 give i =
      // 8.
      const int32_t i = iy + (ix - 1) * NY;
      float c[8][3];
      for (int32_t k = 0; k < 8; ++k) corner_point(VOLUME_ORDER[k], i, ix, c[k]);
      // The sum is negative on a grid of the opposite handedness, so only its size is kept.
      v[i - 1] = std::fabs(hexahedron_sum(c));
    }
  }
}

void swept_volumes(float* v, int32_t iz, int32_t mode) {
  if (L0B[XCORNO] <= 0) {
    std::fill(v, v + NXNYST, 0.0f);
    return;
  }
  // This replaces the shared slab corner references, so a cell_volumes call made afterwards works
  // on slab iz.
  set_slab_corners(iz);
  // Current corners take the places `now`, their old positions the places `old`.
  int32_t now[4], old[4];
  // The current face takes the lower-index side of the hexahedron and its old position the
  // opposite side, which fixes the sign. For the north face, places 0, 3, 4, 7 are the south
  // corners and 1, 2, 5, 6 the north ones. Entry k of both lists must match entry k of the face
  // list below, or the solid is twisted.
  if (mode == 1) {
    const int32_t a[4] = {0, 3, 4, 7}, b[4] = {1, 2, 5, 6};
    std::copy(a, a + 4, now);
    std::copy(b, b + 4, old);
  } else if (mode == 3) {
    const int32_t a[4] = {0, 1, 4, 5}, b[4] = {3, 2, 7, 6};
    std::copy(a, a + 4, now);
    std::copy(b, b + 4, old);
  } else {
    const int32_t a[4] = {0, 1, 2, 3}, b[4] = {4, 5, 6, 7};
    std::copy(a, a + 4, now);
    std::copy(b, b + 4, old);
  }
  // The face's corners: north WNL ENL WNH ENH, east ESL ENL ESH ENH, high WSH WNH ENH ESH.
  const int32_t north[4] = {WNL, ENL, WNH, ENH}, east[4] = {ESL, ENL, ESH, ENH},
                high[4] = {WSH, WNH, ENH, ESH};
  const int32_t* face = mode == 1 ? north : mode == 3 ? east : high;
  // Distance in F from each current corner coordinate to its old value. Adding it to a current
  // reference reaches the old store, which relies on both stores having the same layout.
  const int64_t shift[3] = {int64_t{L0B[XCORNO]} - L0B[XCORNR], int64_t{L0B[YCORNO]} - L0B[YCORNR],
                            int64_t{L0B[ZCORNO]} - L0B[ZCORNR]};
  // A zero time step gives zero swept volumes instead of a division by zero.
  const float rdt = DT != 0.0f ? 1.0f / DT : 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      float c[8][3];
      for (int32_t k = 0; k < 4; ++k) {
        corner_point(face[k], i, ix, c[now[k]]);
        for (int32_t m = 0; m < 3; ++m) {
          // Corner columns hold NY + 1 rows, so every column passed adds one to the cell number.
          // With NY = 5, ix = 2 and iy = 3, cell 8 becomes corner 9 = 1 * 6 + 3.
          c[old[k]][m] = F[slab_corners.ref[face[k]][m] + shift[m] + i + ix - 1];
        }
      }
      v[i - 1] = rdt * hexahedron_sum(c);
    }
  }
}

void VOLUM(int32_t V, int32_t IZ, int32_t MODE) {
  float* v = &F[int64_t{L0F(V)} + 1];
  // IZ plays no part here: the slab is whichever one the corner references were last set for.
  if (MODE == 0) {
    cell_volumes(v);
  } else {
    swept_volumes(v, IZ, MODE);
  }
  if (bfc_pass_debug) {
    WRTX40("debug from volum called from bfcg1");
    WRNI1("ndirca", MODE);
  }
}

void reciprocal_basis(ConstVecSlab e1, ConstVecSlab e2, ConstVecSlab e3, VecSlab r1, VecSlab r2,
                      VecSlab r3, int32_t n) {
  const DimensionFlags d = bfc_dimensions;
  const ConstVecSlab e[3] = {e1, e2, e3};
  const VecSlab r[3] = {r1, r2, r3};
  for (int32_t i = 0; i < n; ++i) {
    float u[3][3];
    // The cell's inputs are all copied before its results are stored, so an output slab may occupy
    // the same storage as an input.
    for (int32_t k = 0; k < 3; ++k) u[k][0] = e[k].x[i], u[k][1] = e[k].y[i], u[k][2] = e[k].z[i];
    float out[3][3] = {};
    if (d.three_d) {
      const float c12 = VDOT3(u[0], u[1]), c13 = VDOT3(u[0], u[2]), c23 = VDOT3(u[1], u[2]);
      // Determinant of the matrix of dot products, whose diagonal is taken as 1, so the inputs
      // must be unit vectors. It is 1 for perpendicular directions and falls to 0 as they become
      // coplanar.
      float det = 1.0f - c12 * c12 - c13 * c13 - c23 * c23 + 2.0f * c12 * c13 * c23;
      det = std::max(det, MIN_DETERMINANT);
      const float q = 1.0f / det;
      const float g11 = (1.0f - c23 * c23) * q, g22 = (1.0f - c13 * c13) * q,
                  g33 = (1.0f - c12 * c12) * q, g12 = (c13 * c23 - c12) * q,
                  g13 = (c12 * c23 - c13) * q, g23 = (c12 * c13 - c23) * q;
      // Inverse of that symmetric matrix. Combining the inputs with its rows makes r_k . e_k = 1
      // and r_k . e_j = 0 for the other directions, as long as the floor on det is not reached.
      const float g[3][3] = {{g11, g12, g13}, {g12, g22, g23}, {g13, g23, g33}};
      for (int32_t k = 0; k < 3; ++k) {
        for (int32_t c = 0; c < 3; ++c) out[k][c] = g[k][0] * u[0][c] + g[k][1] * u[1][c] + g[k][2] * u[2][c];
      }
    } else if (d.yz || d.xz || d.xy) {
      // Picks the two active directions: 1 and 2 for y-z, 0 and 2 for x-z, 0 and 1 for x-y. The
      // remaining row of `out` keeps its initial zeros.
      const int32_t a = d.yz ? 1 : 0, b = d.xy ? 1 : 2;
      const int32_t components = d.xy ? 2 : 3;
      float c = 0.0f;
      for (int32_t m = 0; m < components; ++m) c += u[a][m] * u[b][m];
      const float det = std::max(1.0f - c * c, MIN_DETERMINANT);
      for (int32_t m = 0; m < 3; ++m) {
        // With e_a = (1, 0) and e_b = (0.6, 0.8), c = 0.6 and det = 0.64, giving r_a = (1, -0.75)
        // and r_b = (0, 1.25). Then r_a . e_a = 1 and r_a . e_b = 0.
        out[a][m] = (u[a][m] - c * u[b][m]) / det;
        out[b][m] = (u[b][m] - c * u[a][m]) / det;
      }
    }
    for (int32_t k = 0; k < 3; ++k) r[k].x[i] = out[k][0], r[k].y[i] = out[k][1], r[k].z[i] = out[k][2];
  }
}

void dimension_dot(float* r, ConstVecSlab u, ConstVecSlab v, int32_t n) {
  const DimensionFlags d = bfc_dimensions;
  // An excluded component is multiplied by 0 but still read, so it must hold a finite value.
  const float wx = d.three_d || d.xy || d.xz ? 1.0f : 0.0f;
  const float wy = d.three_d || d.xy || d.yz ? 1.0f : 0.0f;
  const float wz = d.three_d || d.xz || d.yz ? 1.0f : 0.0f;
  for (int32_t i = 0; i < n; ++i) r[i] = wx * u.x[i] * v.x[i] + wy * u.y[i] * v.y[i] + wz * u.z[i] * v.z[i];
}

void scaled_plus(float* a, const float* b, float c, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = a[i] * b[i] + c;
}

void cyclic_image(const float p[3], int32_t from_column, int32_t to_column, int32_t iy, int32_t iz,
                  float image[3]) {
  const Frame f = end_frame(from_column, iy, iz), t = end_frame(to_column, iy, iz);
  float d[3];
  VSUB3(d, p, f.o);
  // Coordinates of p in the frame of its own end. Reusing them in the other end's frame moves the
  // point rigidly, so its distance from the corner is kept even when the two ends are turned
  // relative to each other.
  const float du = VDOT3(d, f.u), dn = VDOT3(d, f.n), db = VDOT3(d, f.b);
  for (int32_t c = 0; c < 3; ++c) image[c] = t.o[c] + du * t.u[c] + dn * t.n[c] + db * t.b[c];
}

void XCYPVE(ConstVecSlab centres, VecSlab image, VecSlab unit_vector, float* distance, int32_t iz) {
  for (int32_t iy = 1; iy <= NY; ++iy) {
    // Zero-based positions of row iy in the first and last columns: NX = 4, NY = 5 and iy = 2 give
    // 1 and 16.
    const int32_t first = iy - 1, last = iy - 1 + (NX - 1) * NY;
    const float p[3] = {centres.x[first], centres.y[first], centres.z[first]};
    float e[3];
    cyclic_image(p, 1, NX + 1, iy, iz, e);
    image.x[last] = e[0], image.y[last] = e[1], image.z[last] = e[2];
    // The last column's centre is read after the image is stored, so `image` must not share
    // storage with `centres`, or this difference would be zero.
    float d[3] = {e[0] - centres.x[last], e[1] - centres.y[last], e[2] - centres.z[last]};
    const float length = VLENG3(d);
    distance[last] = length;
    unit_vector.x[last] = d[0] / (length + TINY);
    unit_vector.y[last] = d[1] / (length + TINY);
    unit_vector.z[last] = d[2] / (length + TINY);
  }
  if (bfc_pass_debug) {
    WRTX40("coordinates of beyond-E boundary centres");
    WRTX40("and the corresponding unit vectors");
  }
}

void XCYPVW(ConstVecSlab centres, VecSlab image, int32_t iz) {
  for (int32_t iy = 1; iy <= NY; ++iy) {
    const int32_t first = iy - 1, last = iy - 1 + (NX - 1) * NY;
    const float p[3] = {centres.x[last], centres.y[last], centres.z[last]};
    float w[3];
    // The reverse of the move in XCYPVE: the frame at NX + 1 measures the point and the frame at 1
    // places it.
    cyclic_image(p, NX + 1, 1, iy, iz, w);
    image.x[first] = w[0], image.y[first] = w[1], image.z[first] = w[2];
  }
  if (bfc_pass_debug) WRTX40("coordinates of beyond-W boundary centres");
}

void VECUVW(ConstVecSlab centres, VecSlab image, int32_t iz, bool cyclic) {
  if (FLAG || bfc_pass_debug) BANNER(1, "vecuvw", iz);
  if (!cyclic) return;
  // Must come first, since the differences below read the first column of `image` filled here.
  XCYPVW(centres, image, iz);
  const int32_t n = NXNYST;
  // Borrowed work slabs: whatever the caller kept in S1, S2 and S3 is lost.
  float* s = pass_work.slab(work::S1);
  float* t = pass_work.slab(work::S2);
  float* u = pass_work.slab(work::S3);
  // Only the first NY entries are set below, so the rest of each slab is written as zeros.
  std::fill(s, s + n, 0.0f);
  std::fill(t, t + n, 0.0f);
  std::fill(u, u + n, 0.0f);
  auto write3 = [&](int32_t item) {
    write_item(item, iz, s);
    write_item(item + 1, iz, t);
    write_item(item + 2, iz, u);
  };
  for (int32_t iy = 0; iy < NY; ++iy) {
    float d[3] = {centres.x[iy] - image.x[iy], centres.y[iy] - image.y[iy], centres.z[iy] - image.z[iy]};
    unit(d);
    s[iy] = d[0], t[iy] = d[1], u[iy] = d[2];
  }
  write3(CYCUXE);
  if (bfc_pass_debug) WRTX40("cycuxe, cycuxn,cycuxh from VECUVW  (ny)");
  if (NY > 1) {
    for (int32_t iy = 0; iy < NY; ++iy) {
      // The last row has no row after it and repeats the previous difference: with NY = 5, row 4
      // uses rows 3 and 4, as row 3 does. A single row has no difference at all, hence the test on
      // NY.
      const int32_t a = std::min(iy, NY - 2);
      float d[3] = {image.x[a + 1] - image.x[a], image.y[a + 1] - image.y[a], image.z[a + 1] - image.z[a]};
      unit(d);
      s[iy] = d[0], t[iy] = d[1], u[iy] = d[2];
    }
    write3(CYCUYE);
    if (bfc_pass_debug) WRTX40("cycuye, cycuyn,cycuxh  from VECUVW  (ny)");
  }
  if (NZ > 1) {
    for (int32_t iy = 0; iy < NY; ++iy) s[iy] = image.x[iy], t[iy] = image.y[iy], u[iy] = image.z[iy];
    write3(CYCUZE);
    if (bfc_pass_debug) WRTX40("cycuze, cycuzn,cycuzh  from VECUVW .....");
  }
  if (FLAG || bfc_pass_debug) BANNER(2, "vecuvw", iz);
}

}  // namespace braxo
