// CELFAC, RAYTET, MIRRAY, MIRPTS, DET3, SOLV3 and the grid's corners.
#include "models/radiation/hexahedral_cells.hpp"

#include <algorithm>
#include <cmath>

#include "bfc/body_fitted_slab.hpp"

namespace braxo {
namespace {

using Offsets = std::array<std::array<int32_t, 3>, 6>;
// Entries 1-4 the face's corners in cyclic order (triangles 1-2-3 and 1-3-4 share the diagonal
// from the face's lowest to its highest corner), 5-6 two corners of the opposite face.
constexpr Offsets FACES[6] = {
    {{{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}, {0, 0, 1}, {0, 1, 0}}},  // 2 east
    {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}}},  // 3 west
    {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}, {1, 0, 0}, {0, 0, 1}}},  // 4 north
    {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 1}, {1, 1, 0}}},  // 5 south
    {{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 1, 0}, {1, 0, 0}}},  // 6 high
    {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {0, 1, 1}}},  // 7 low
};

// Unit normal of two sides, the length raised to 1.0E-20.
Vec3 unit_normal(Vec3 a, Vec3 b) {
  // The cross product keeps the order of its sides, so the corner order in FACES decides which way
  // the normal points. Sides along a line give a zero vector here, because the raised length
  // avoids dividing by 0.
  const Vec3 n = cross(a, b);
  const float l = std::max(std::sqrt(dot(n, n)), 1.0E-20f);
  return (1.0f / l) * n;
}

// Area of a triangle from its three side lengths alone: sides 3, 4 and 5 give s = 6 and sqrt(6 * 3
// * 2 * 1) = 6. For a sliver, rounding can make the product slightly negative, and the 0.0 floor
// keeps the root from becoming NaN.
float heron(Vec3 p, Vec3 q, Vec3 r) {
  const auto length = [](Vec3 v) { return std::sqrt(dot(v, v)); };
  const float a = length(q - p), b = length(r - q), c = length(p - r);
  const float s = 0.5f * (a + b + c);
  return std::sqrt(std::max(0.0f, s * (s - a) * (s - b) * (s - c)));
}

// The upper bound is at least 1 because std::clamp needs ordered bounds; a count of 0 then gives
// index 1.
int32_t clamp_index(int32_t i, int32_t n) { return std::clamp(i, 1, std::max(n, 1)); }

}  // namespace

// A corner table takes precedence over body-fitted corners, and those over face positions. The
// counts ni, nj and nk must be set for all three, since they bound the indices first. With ni = 3
// and nj = 2, corner (2, 2, 1) is table word 1 + 3 * (1 + 2 * 0) = 4.
Vec3 CornerGrid::corner(int32_t i, int32_t j, int32_t k) const {
  i = clamp_index(i, ni);
  j = clamp_index(j, nj);
  k = clamp_index(k, nk);
  if (!table.empty()) return table[static_cast<size_t>((i - 1) + ni * ((j - 1) + nj * (k - 1)))];
  if (body_fitted) return {CORNX(i, j, k), CORNY(i, j, k), CORNZ(i, j, k)};
  return {x[static_cast<size_t>(i)], y[static_cast<size_t>(j)], z[static_cast<size_t>(k)]};
}

const std::array<std::array<int32_t, 3>, 6>& face_corner_offsets(int32_t f) {
  return FACES[std::clamp(f, 2, 7) - 2];
}

void CELFAC(int32_t ix, int32_t iy, int32_t iz, int32_t iface, int32_t& idiag,
            std::array<int32_t, 3>& icorn, TetraOffsets& ioff, float& area1, float& area2,
            Vec3& un1, Vec3& un2, Vec3& p1, Vec3& p2, Vec3& p3, Vec3& p4) {
  const Offsets& o = face_corner_offsets(iface);
  icorn = {ix, iy, iz};
  Vec3* p[4] = {&p1, &p2, &p3, &p4};
  for (int c = 0; c < 4; ++c)
    *p[c] = grid_corners.corner(ix + o[c][0], iy + o[c][1], iz + o[c][2]);
  area1 = heron(p1, p2, p3);
  area2 = heron(p1, p3, p4);
  un1 = unit_normal(p2 - p1, p3 - p1);
  un2 = unit_normal(p3 - p1, p4 - p1);
  // Taking the larger triangle keeps the start off a collapsed one when two corners of the face
  // coincide; equal areas give 1.
  idiag = area1 < area2 ? 2 : 1;
  static constexpr int ROWS[2][4] = {{0, 1, 2, 4}, {0, 2, 3, 5}};
  for (int r = 0; r < 4; ++r) ioff[r] = o[ROWS[idiag - 1][r]];
}

float DET3(const std::array<float, 9>& m) {
  // Columns (m0 m1 m2), (m3 m4 m5), (m6 m7 m8).
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}

void SOLV3(const std::array<float, 9>& m, std::array<float, 3>& b) {
  const float det = DET3(m);
  if (det == 0.0f) {
    b = {1.0E20f, 1.0E20f, 1.0E20f};
    return;
  }
  std::array<float, 3> x{};
  // Column c is replaced by the right-hand side for each unknown. The results gather in x because
  // b is still read for the later columns.
  for (int c = 0; c < 3; ++c) {
    std::array<float, 9> mc = m;
    for (int r = 0; r < 3; ++r) mc[3 * c + r] = b[r];
    x[c] = DET3(mc) / det;
  }
  b = x;
}

void RAYTET(std::array<int32_t, 3>& icell, std::array<int32_t, 3>& istep, TetraOffsets& ioff,
            Vec3& p, Vec3 d) {
  // Cleared before any search, so the early return below already reports a cancelled ray.
  istep = {0, 0, 0};
  Vec3 corners[2][2][2];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c)
        corners[a][b][c] = grid_corners.corner(icell[0] + a, icell[1] + b, icell[2] + c);
  const auto at = [&](const std::array<int32_t, 3>& o) { return corners[o[0]][o[1]][o[2]]; };
  // Matches the three corners as a set, since neighbouring cells list a shared face in opposite
  // cyclic order: triangle 1-2-3 of an east face is 1-3-4 of the west face beyond it.
  const auto is_entry = [&](const Offsets& o, int c0, int c1, int c2) {
    for (int r = 0; r < 3; ++r) {
      const auto& e = ioff[static_cast<size_t>(r)];
      if (e != o[c0] && e != o[c1] && e != o[c2]) return false;
    }
    return true;
  };
  constexpr float EDGE = 1.0E-4f;
  int32_t best_face = 0;
  int best_tri = 0;
  float best_t = 0.0f, best_v = 0.0f, best_w = 0.0f;
  for (int32_t f = 2; f <= 7; ++f) {
    const Offsets& o = FACES[f - 2];
    for (int tri = 0; tri < 2; ++tri) {
      const int c1 = tri == 0 ? 1 : 2, c2 = tri == 0 ? 2 : 3;
      if (is_entry(o, 0, c1, c2)) continue;
      const Vec3 c0 = at(o[0]);
      const Vec3 e1 = at(o[c1]) - c0, e2 = at(o[c2]) - c0;
      // Leaving the cell: against the triangle's inward normal.
      if (dot(d, cross(e1, e2)) >= 0.0f) continue;
      // The unknowns solve v * e1 + w * e2 - t * d = p - c0, so t counts in lengths of d. The
      // 1.0E20 of a singular system fails the v + w test below.
      std::array<float, 9> m = {e1.x, e1.y, e1.z, e2.x, e2.y, e2.z, -d.x, -d.y, -d.z};
      std::array<float, 3> vwt = {p.x - c0.x, p.y - c0.y, p.z - c0.z};
      SOLV3(m, vwt);
      const float v = vwt[0], w = vwt[1], t = vwt[2];
      // EDGE keeps rounding from losing a ray between two triangles that share an edge. The
      // negated form also rejects NaN.
      if (!(v >= -EDGE && w >= -EDGE && v + w <= 1.0f + EDGE && t >= -1.0E-6f)) continue;
      if (best_face == 0 || t < best_t) {
        best_face = f, best_tri = tri, best_t = t, best_v = v, best_w = w;
      }
    }
  }
  if (best_face == 0) return;  // the ray cannot leave: cancelled
  const Offsets& o = FACES[best_face - 2];
  const int c1 = best_tri == 0 ? 1 : 2, c2 = best_tri == 0 ? 2 : 3;
  const float v = std::clamp(best_v, 0.001f, 0.999f);
  const float w = std::clamp(best_w, 0.001f, std::max(1.0f - v - 0.001f, 0.001f));
  const Vec3 c0 = at(o[0]);
  p = c0 + v * (at(o[c1]) - c0) + w * (at(o[c2]) - c0);
  // East, north, high: one cell on; west, south, low: one back.
  const int axis = (best_face - 2) / 2;
  // Face 5 (south) gives axis (5 - 2) / 2 = 1 and, being odd, step -1. No grid limit is applied,
  // so icell may leave the grid.
  const int32_t step = best_face % 2 == 0 ? 1 : -1;
  istep[static_cast<size_t>(axis)] = step;
  icell[static_cast<size_t>(axis)] += step;
  // The exit triangle seen from the new cell, and a corner of its far side.
  const int rows[3] = {0, c1, c2};
  for (int r = 0; r < 3; ++r) {
    ioff[static_cast<size_t>(r)] = o[rows[r]];
    ioff[static_cast<size_t>(r)][static_cast<size_t>(axis)] = step > 0 ? 0 : 1;
  }
  ioff[3] = ioff[0];
  ioff[3][static_cast<size_t>(axis)] = step > 0 ? 1 : 0;
}

void MIRRAY(int32_t mx, int32_t my, int32_t mz, int32_t& kface, Vec3& v1, Vec3& v2, Vec3& v3) {
  const int32_t flags[3] = {mx, my, mz};
  for (int k = 0; k < 3; ++k) {
    if (flags[k] != -1) continue;
    v1[k] = -v1[k];
    v2[k] = -v2[k];
    v3[k] = -v3[k];
    // The even code of the pair normal to axis k, 4 for y. The else below keeps a swapped code
    // from being swapped straight back.
    const int32_t low = 2 + 2 * k;
    if (kface == low) kface = low + 1;
    else if (kface == low + 1) kface = low;
  }
}

void MIRPTS(int32_t mx, int32_t my, int32_t mz, Vec3& v1, Vec3& v2, Vec3& v3, Vec3& v4, Vec3& v5,
            Vec3& v6) {
  const int32_t flags[3] = {mx, my, mz};
  for (int k = 0; k < 3; ++k) {
    if (flags[k] != -1) continue;
    // The mirror planes pass through the origin, so a sign change is the whole reflection and a
    // second call with the same flags undoes it.
    for (Vec3* v : {&v1, &v2, &v3, &v4, &v5, &v6}) (*v)[k] = -(*v)[k];
  }
}

}  // namespace braxo
