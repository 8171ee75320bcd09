// SPHVOL and EDGCUT: the porosities of a cell cut by a sphere.
//
// The sphere's surface is replaced by a straight line on each face and a plane in the cell; which
// rule gives a porosity follows from which of the twelve cell edges the surface cuts and in which
// sense (the flag F: the edge enters the sphere at the crossing, going towards its high end).
#include "formula/sphere_porosities.hpp"

#include <bit>
#include <cmath>
#include <initializer_list>

#include "formula/cell_loop.hpp"
#include "rundata/blocks.hpp"

namespace braxo {
namespace {

// Works out how much of one cell in slab IZSTEP stays open when a sphere cuts it, and writes the
// fractions into F. SPHVOL builds a Cell with its bounds, lets EDGCUT fill cut, flag and p for
// edges 1 to 12, then hands it to face_porosity for three faces and to volume_porosity. The edges
// must be filled first, because those two learn about the sphere from nothing else. Their rules
// sit in tables of edge numbers searched in order, and the first row that fits gives the value.
// When none fits, the object's mask bits choose between writing zero and leaving the store as it
// was.
enum Axis { X = 0, Y = 1, Z = 2 };

// The twelve edges: direction and the axes of their two fixed coordinates at low (false) or
// high (true) bounds. Index 0 unused.
struct Edge {
  Axis dir;
  Axis a1;
  bool hi1;
  Axis a2;
  bool hi2;
};
// Numbering starts at 1 because the tests write "not Fk" as -k, which an edge 0 could not express.
// Edges 1 to 4 run along Z, 5 to 8 along X and 9 to 12 along Y; edge 6 lies at high Y and low Z.
// The rule tables refer to these numbers, so the rows must keep their order.
constexpr Edge EDGES[13] = {
    {Z, X, false, Y, false},                                                      // unused
    {Z, X, false, Y, false}, {Z, X, false, Y, true}, {Z, X, true, Y, false}, {Z, X, true, Y, true},
    {X, Y, false, Z, false}, {X, Y, true, Z, false}, {X, Y, false, Z, true}, {X, Y, true, Z, true},
    {Y, X, false, Z, false}, {Y, X, true, Z, false}, {Y, X, false, Z, true}, {Y, X, true, Z, true},
};

// The cell and what the sphere does to its edges.
struct Cell {
  float lo[3], hi[3];
  // Set when a crossing lies within the edge's bounds, ends included. For an uncut edge flag is
  // false and p is 0, so cut has to be tested before either is used.
  bool cut[13] = {};
  bool flag[13] = {};
  // The crossing as a coordinate along the edge's own direction, in the same units as lo and hi,
  // not as a fraction of the edge.
  float p[13] = {};
  float extent(int a) const { return hi[a] - lo[a]; }
  // Distance from the cell's bound (high or low) along edge e's direction to its crossing.
  float from(int e, bool high) const {
    const Axis d = EDGES[e].dir;
    return high ? hi[d] - p[e] : p[e] - lo[d];
  }
  float mean(int e1, int e2) const { return 0.5f * (p[e1] + p[e2]); }
};

// A conjunction of flags: +k is Fk, -k is not Fk.
using Test = std::initializer_list<int>;
// {-12, 3} holds when flag 3 is set and flag 12 is not. An uncut edge also has a clear flag, so
// callers check the cuts first.
bool holds(const Cell& c, Test test) {
  for (int t : test) {
    if (c.flag[t > 0 ? t : -t] != (t > 0)) return false;
  }
  return true;
}
// Edges outside the list may be cut too, so a large pattern can contain a smaller one and has to
// be tried before it.
bool all_cut(const Cell& c, std::initializer_list<int> edges) {
  for (int e : edges) {
    if (!c.cut[e]) return false;
  }
  return true;
}

// ---- Faces -------------------------------------------------------------------------------------
struct FaceCorner {
  int e1, e2;       // the two edges meeting at the corner
  bool hi1, hi2;    // the corner lies at their high end
  Test test;
  // T is the triangle between the corner and the two crossings. It is the open part when the
  // corner lies outside the sphere, and the blocked part when the corner lies inside.
  bool one_minus;   // value when the test holds: 1 - T (else T)
};
struct Face {
  Axis normal;
  int pair1[2];
  int pair2[2];
  FaceCorner corners[4];
};
// These are the cell's high faces, and the rows name edges of that face alone: for X, edges 3, 4,
// 10 and 12, all at high X.
const Face FACES[3] = {
    {X, {3, 4}, {10, 12},
     {{10, 3, false, false, {10, 3}, false},
      {12, 3, false, true, {-12, 3}, true},
      {12, 4, true, true, {12, 4}, true},
      {10, 4, true, false, {-10, 4}, false}}},
    {Y, {2, 4}, {6, 8},
     {{6, 2, false, false, {6, 2}, false},
      {6, 4, true, false, {-6, 4}, false},
      {8, 4, true, true, {8, 4}, true},
      {8, 2, false, true, {-8, 2}, true}}},
    {Z, {11, 12}, {7, 8},
     {{11, 7, false, false, {11, 7}, false},
      {12, 7, false, true, {-12, 7}, true},
      {12, 8, true, true, {12, 8}, true},
      {11, 8, true, false, {-8, 11}, true}}},
};

// The porosity of a face by its rules, or false when none applies.
bool face_porosity(const Cell& c, const Face& f, float& value) {
  // Opposite edges are tried before corners, since a face with three cut edges would satisfy a
  // corner rule as well.
  for (const int* pair : {f.pair1, f.pair2}) {
    if (!c.cut[pair[0]] || !c.cut[pair[1]]) continue;
    const Axis d = EDGES[pair[0]].dir;
    const float m = c.mean(pair[0], pair[1]);
    // Both flags set means the edges are open from their low end up to the crossing. On a unit
    // face with crossings at 0.2 and 0.4 the mean is 0.3, giving 0.3 when both are set and 0.7
    // otherwise, mixed flags included.
    value = c.flag[pair[0]] && c.flag[pair[1]] ? (m - c.lo[d]) / c.extent(d)
                                                : (c.hi[d] - m) / c.extent(d);
    return true;
  }
  const Axis u = f.normal == X ? Y : X;
  const Axis v = f.normal == Z ? Y : Z;
  const float area = c.extent(u) * c.extent(v);
  for (const FaceCorner& k : f.corners) {
    if (!c.cut[k.e1] || !c.cut[k.e2]) continue;
    const float t = 0.5f * c.from(k.e1, k.hi1) * c.from(k.e2, k.hi2) / area;
    // A test that fails gives the opposite choice from one that holds. Legs of 0.4 and 0.5 on a
    // unit face make t = 0.1, so the result is 0.1 or 0.9.
    value = holds(c, k.test) == k.one_minus ? 1.0f - t : t;
    return true;
  }
  return false;
}

// ---- Volume --------------------------------------------------------------------------------------
struct FiveEdge {
  int par[3];       // three parallel cut edges
  int other[2];     // the two further cut edges
  bool base_hi;     // Q4 starts from the high bound of the parallel direction
  // Pa is the crossing on the parallel edge that shares a face with the missing fourth one. The
  // line through it and the crossing on edge r is extended to that fourth edge by similar
  // triangles.
  int a;            // Q4 := base + (base - Pa) * ratio
  int r;            // ratio of edge r: (hi - Pr)/(Pr - lo) (form A) or (Pr - lo)/(hi - Pr)
  bool form_a;
  int m1, m2;       // the fallback mean when the ratio's denominator is zero
  Test test;
  // The one edge of the row's five that its test leaves out; its flag is compared with row_a once
  // the test holds.
  int deciding;
  bool row_a;
};
const FiveEdge FIVE_EDGES[24] = {
    {{5, 6, 7}, {4, 12}, true, 7, 12, true, 6, 7, {5, 6, 7, -12}, 4, true},
    {{5, 6, 7}, {2, 11}, false, 7, 11, true, 6, 7, {2, 5, 7, 11}, 6, false},
    {{6, 7, 8}, {3, 10}, true, 6, 10, false, 6, 7, {3, 6, 8, 10}, 7, false},
    {{6, 7, 8}, {1, 9}, false, 6, 9, false, 6, 7, {6, 7, 8, -9}, 1, true},
    {{5, 6, 8}, {3, 12}, true, 8, 12, false, 5, 8, {5, 6, 8, 12}, 3, true},
    {{5, 6, 8}, {1, 11}, false, 8, 11, false, 5, 8, {1, 6, 8, -11}, 5, false},
    {{5, 7, 8}, {2, 9}, false, 5, 9, true, 5, 8, {5, 7, 8, 9}, 2, true},
    {{2, 3, 4}, {5, 9}, false, 3, 5, false, 2, 3, {2, 4, -5, -9}, 3, false},
    {{5, 7, 8}, {4, 10}, true, 5, 10, true, 5, 8, {4, 5, 7, -10}, 8, false},
    {{1, 3, 4}, {6, 9}, false, 4, 6, false, 1, 4, {1, 4, -6, 9}, 3, false},
    {{1, 3, 4}, {8, 11}, true, 1, 11, true, 1, 4, {1, 4, 8, -11}, 3, false},
    {{1, 2, 4}, {5, 10}, false, 1, 5, true, 1, 4, {1, 4, 5, -10}, 2, false},
    {{1, 2, 4}, {7, 12}, true, 1, 7, true, 1, 4, {1, 4, -7, 12}, 2, false},
    {{2, 3, 4}, {7, 11}, true, 3, 7, false, 2, 3, {3, 4, 7, 11}, 2, false},
    {{1, 2, 3}, {8, 12}, true, 2, 8, true, 2, 3, {1, 3, -8, -12}, 2, false},
    {{1, 2, 3}, {6, 10}, false, 2, 6, true, 2, 3, {1, 3, 6, 10}, 2, false},
    {{10, 11, 12}, {2, 6}, true, 10, 6, false, 10, 11, {2, 10, 11, 12}, 6, false},
    {{10, 11, 12}, {1, 5}, false, 10, 5, false, 10, 11, {-1, 10, 11, 12}, 5, true},
    {{9, 11, 12}, {4, 6}, true, 9, 6, true, 9, 12, {4, 9, 11, 12}, 6, true},
    {{9, 11, 12}, {3, 5}, false, 9, 5, true, 9, 12, {5, 9, 11, 12}, 3, true},
    {{9, 10, 12}, {2, 8}, true, 12, 8, false, 9, 12, {8, 9, 10, 12}, 2, true},
    {{9, 10, 12}, {1, 7}, false, 12, 7, false, 9, 12, {1, 9, 10, 12}, 7, true},
    {{9, 10, 11}, {4, 8}, true, 11, 8, true, 10, 11, {-8, 9, 10, 11}, 4, true},
    {{9, 10, 11}, {3, 7}, false, 11, 7, true, 10, 11, {3, 9, 10, 11}, 7, false},
};

bool five_edge_porosity(const Cell& c, float& value) {
  for (const FiveEdge& r : FIVE_EDGES) {
    if (!all_cut(c, {r.par[0], r.par[1], r.par[2], r.other[0], r.other[1]})) continue;
    const Axis d = EDGES[r.par[0]].dir;
    const Axis rd = EDGES[r.r].dir;
    const float pr = c.p[r.r];
    const float num = r.form_a ? c.hi[rd] - pr : pr - c.lo[rd];
    const float den = r.form_a ? pr - c.lo[rd] : c.hi[rd] - pr;
    float k = 0.0f;
    // The crossing on edge r sits at the end where the extended line would never reach the fourth
    // edge, so the mean of two real crossings replaces the four-edge mean.
    if (den == 0.0f) {
      k = c.mean(r.m1, r.m2);
    } else {
      const float base = r.base_hi ? c.hi[d] : c.lo[d];
      // First row on a unit cell: P7 = 0.6 and P12 = 0.8 give q4 = 1 + 0.4 * 0.2 / 0.8 = 1.1. The
      // value may lie outside the cell, as here, and is averaged unclamped.
      const float q4 = base + (base - c.p[r.a]) * num / den;
      k = (c.p[r.par[0]] + c.p[r.par[1]] + c.p[r.par[2]] + q4) / 4.0f;
    }
    const float from_hi = (c.hi[d] - k) / c.extent(d);
    const float from_lo = (k - c.lo[d]) / c.extent(d);
    // A failed test takes from_hi without looking at the deciding edge. In the first row, a test
    // that holds gives from_hi if flag 4 is set and from_lo if not.
    if (!holds(c, r.test)) {
      value = from_hi;
    } else {
      value = c.flag[r.deciding] == r.row_a ? from_hi : from_lo;
    }
    return true;
  }
  return false;
}

// The surface cuts two pairs of parallel edges around one cell edge, leaving a triangular prism
// along it.
struct Wedge {
  int pair1[2], pair2[2];
  bool hi1, hi2;  // the wedge's cell edge lies at the high bound of each pair's direction
  Axis along;
  Test test;
  bool one_minus;
};
const Wedge WEDGES[12] = {
    {{2, 4}, {11, 12}, true, true, X, {2, 4, 11, 12}, true},
    {{1, 3}, {9, 10}, false, false, X, {1, 3, 9, 10}, false},
    {{1, 3}, {11, 12}, true, false, X, {-1, -3, 11, 12}, false},
    {{2, 4}, {9, 10}, false, true, X, {2, 4, -9, -10}, false},
    {{6, 8}, {9, 11}, false, true, Z, {6, 8, -9, -11}, false},
    {{5, 7}, {10, 12}, true, false, Z, {-5, -7, 10, 12}, false},
    {{5, 7}, {9, 11}, false, false, Z, {5, 7, 9, 11}, false},
    {{6, 8}, {10, 12}, true, true, Z, {6, 8, 10, 12}, true},
    {{3, 4}, {7, 8}, true, true, Y, {3, 4, 7, 8}, true},
    {{1, 2}, {7, 8}, true, false, Y, {1, 2, -7, -8}, true},
    {{3, 4}, {5, 6}, false, true, Y, {-3, -4, 5, 6}, true},
    {{1, 2}, {5, 6}, false, false, Y, {1, 2, 5, 6}, false},
};

// The surface cuts the three edges that meet at one cell corner, leaving a tetrahedron there.
struct Corner {
  int e[3];
  bool hi[3];  // the corner lies at the high end of each edge
  Test test;
  bool one_minus;
};
const Corner CORNERS[8] = {
    {{4, 8, 12}, {true, true, true}, {4, 8, 12}, true},
    {{2, 8, 11}, {true, false, true}, {2, 11, -8}, true},
    {{1, 5, 9}, {false, false, false}, {1, 5, 9}, false},
    {{3, 5, 10}, {false, true, false}, {3, 10, -5}, false},
    {{3, 7, 12}, {true, true, false}, {3, 7, -12}, true},
    {{1, 7, 11}, {true, false, false}, {7, 11, -1}, false},
    {{2, 6, 9}, {false, false, true}, {2, 6, -9}, false},
    {{4, 6, 10}, {false, true, true}, {6, 10, -4}, true},
};

// Rules run from six cut edges down to three and the first match returns. Edges 2, 4, 8, 11 and
// 12, for example, fit both a wedge and the corner 4, 8, 12, and the wedge must win.
bool volume_porosity(const Cell& c, float& value) {
  static const std::initializer_list<int> six[] = {{1, 4, 6, 7, 11, 12}, {2, 3, 5, 8, 9, 12},
                                                   {1, 4, 5, 8, 10, 11}, {1, 4, 6, 7, 9, 12},
                                                   {2, 3, 6, 7, 10, 11}};
  for (const auto& set : six) {
    if (all_cut(c, set)) {
      value = 0.5f;
      return true;
    }
  }
  if (five_edge_porosity(c, value)) return true;
  static const int four[3][4] = {{1, 2, 3, 4}, {9, 10, 11, 12}, {5, 6, 7, 8}};
  for (const int* q : four) {
    if (!all_cut(c, {q[0], q[1], q[2], q[3]})) continue;
    const Axis d = EDGES[q[0]].dir;
    const float k = (c.p[q[0]] + c.p[q[1]] + c.p[q[2]] + c.p[q[3]]) / 4.0f;
    const bool all = c.flag[q[0]] && c.flag[q[1]] && c.flag[q[2]] && c.flag[q[3]];
    // As for a pair on a face, but with the mean of four crossings: the low part counts as open
    // only when all four flags are set.
    value = all ? (k - c.lo[d]) / c.extent(d) : (c.hi[d] - k) / c.extent(d);
    return true;
  }
  for (const Wedge& w : WEDGES) {
    if (!all_cut(c, {w.pair1[0], w.pair1[1], w.pair2[0], w.pair2[1]})) continue;
    const Axis d1 = EDGES[w.pair1[0]].dir, d2 = EDGES[w.pair2[0]].dir;
    const float m1 = c.mean(w.pair1[0], w.pair1[1]), m2 = c.mean(w.pair2[0], w.pair2[1]);
    const float a = w.hi1 ? c.hi[d1] - m1 : m1 - c.lo[d1];
    const float b = w.hi2 ? c.hi[d2] - m2 : m2 - c.lo[d2];
    // The prism's length equals the cell's extent along it and cancels out. Mean legs of 0.4 and
    // 0.6 in a unit cell give t = 0.12, hence 0.12 or 0.88.
    const float t = 0.5f * a * b / (c.extent(d1) * c.extent(d2));
    value = holds(c, w.test) == w.one_minus ? 1.0f - t : t;
    return true;
  }
  const float volume = c.extent(X) * c.extent(Y) * c.extent(Z);
  for (const Corner& k : CORNERS) {
    if (!all_cut(c, {k.e[0], k.e[1], k.e[2]})) continue;
    // A tetrahedron is a sixth of the product of its legs: 0.6, 0.5 and 0.4 in a unit cell give
    // about 0.02.
    const float t =
        0.166667f * c.from(k.e[0], k.hi[0]) * c.from(k.e[1], k.hi[1]) * c.from(k.e[2], k.hi[2]) /
        volume;
    value = holds(c, k.test) == k.one_minus ? 1.0f - t : t;
    return true;
  }
  return false;
}

// The table holds upper bounds as fractions of the whole extent, counted from 1. Index 0 is the
// low side of the first cell and yields 0, as does an absent table.
float fraction_bound(int32_t table, float extent, int32_t i) {
  return i < 1 || table <= 0 ? 0.0f : extent * F[int64_t{table} + i];
}

}  // namespace

bool EDGCUT(float& p, float a, float b, float lo, float hi, bool& f) {
  // When both crossings fall on the same edge the entering one is kept and the other is dropped.
  // Negative candidates are refused, which is how the caller marks a line that misses the sphere.
  if (a >= 0.0f && lo <= a && a <= hi) {
    p = a;
    f = true;
    return true;
  }
  if (b >= 0.0f && lo <= b && b <= hi) {
    p = b;
    f = false;
    return true;
  }
  p = 0.0f;
  f = false;
  return false;
}

void SPHVOL(float x0, float y0, float z0, float rs, int32_t le, int32_t ln, int32_t lh,
            int32_t lv, int32_t lz, int32_t ix, int32_t iy) {
  Cell c;
  c.lo[X] = fraction_bound(XFRAC, XULAST, ix - 1);
  c.hi[X] = fraction_bound(XFRAC, XULAST, ix);
  c.lo[Y] = fraction_bound(YFRAC, YVLAST, iy - 1);
  c.hi[Y] = fraction_bound(YFRAC, YVLAST, iy);
  c.lo[Z] = fraction_bound(ZFRAC, ZWLAST, IZSTEP - 1);
  c.hi[Z] = fraction_bound(ZFRAC, ZWLAST, IZSTEP);
  const float centre[3] = {x0, y0, z0};
  for (int a = 0; a < 3; ++a) {
    // This compares with the sphere's bounding box, so a cell near a corner of the box passes
    // without being touched; it then has no cut edges and falls through to the mask bits.
    if (c.hi[a] < centre[a] - rs || c.lo[a] > centre[a] + rs) return;
  }
  for (int e = 1; e <= 12; ++e) {
    const Edge& g = EDGES[e];
    const float p = g.hi1 ? c.hi[g.a1] : c.lo[g.a1];
    const float q = g.hi2 ? c.hi[g.a2] : c.lo[g.a2];
    // The squared half chord along the edge's line. With rs = 0.5 and offsets 0.3 and 0 it is
    // 0.16, so the crossings lie 0.4 either side of the centre; a negative value means the line
    // misses.
    const float dsq = rs * rs - (p - centre[g.a1]) * (p - centre[g.a1]) -
                      (q - centre[g.a2]) * (q - centre[g.a2]);
    float a = -1.0e-10f, b = -1.0e-10f;
    if (dsq >= 0.0f) {
      const float s = std::sqrt(dsq);
      a = centre[g.dir] - s;
      b = centre[g.dir] + s;
    }
    c.cut[e] = EDGCUT(c.p[e], a, b, c.lo[g.dir], c.hi[g.dir], c.flag[e]);
  }

  // iy runs fastest and both indices start at 1: with NY = 10, ix = 3 and iy = 4 give 24.
  const int64_t cell = int64_t{ix - 1} * NY + iy;
  const uint32_t object_bits = lz > 0 ? formula::bits_of(F[lz + cell]) : 0u;
  // A face that no rule covers is closed if the object's bit for it is set, and otherwise keeps
  // its value. Object n uses bits 4n-3 to 4n for east, north, high and volume, so object 2 has 5
  // to 8.
  auto set_face = [&](int32_t store, bool exists, const Face& face, int32_t kind) {
    if (store <= 0 || !exists) return;
    float value = 0.0f;
    if (face_porosity(c, face, value)) {
      F[store + cell] = value;
    } else if ((object_bits & formula::bit_mask(4 * ZOBNUM - 4 + kind)) != 0) {
      F[store + cell] = 0.0f;
    }
  };
  // The last cell in each direction is skipped, because its high face is the edge of the grid.
  set_face(le, ix < NX, FACES[0], 1);
  set_face(ln, iy < NY, FACES[1], 2);
  set_face(lh, IZSTEP < NZ, FACES[2], 3);
  if (lv > 0) {
    float value = 0.0f;
    if (volume_porosity(c, value)) {
      F[lv + cell] = value;
    } else if ((object_bits & formula::bit_mask(4 * ZOBNUM)) != 0) {
      F[lv + cell] = 0.0f;
    }
  }
}

}  // namespace braxo
