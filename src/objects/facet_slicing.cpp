// Facet slicing: the facets of the current limb into oriented segments of one grid plane
// (PBSLIC), the widened facet boxes that let it skip facets (PBFBOX), and for two-dimensional
// runs the removal of flat end facets (PBCAPS) and the cross-section on the far end plane
// (PBSEG2).
//
// A segment is five words of "SEGS" (A1 B1 A2 B2 TAG) after the count word; it runs clockwise
// round the object's cross-section seen from the +DC side, because facets turn
// counter-clockwise seen from outside.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "objects/cut_cell_build.hpp"
#include "objects/object_data.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

// Coordinate d (1..3) of point i (1..4) of facet j of the block based at b.
float point(int32_t b, int32_t j, int32_t i, int32_t d) {
  return F[int64_t{b} + 12 * int64_t{j} - 3 + 3 * (i - 1) + (d - 1)];
}

// Widened bounds, relative to the value with an absolute floor; the widening follows the
// value's sign, as the stored geometry was made.
float widened_low(float v) { return v - 1.0e-6f * v - 1.0e-30f; }
float widened_high(float v) { return v + 1.0e-6f * v + 1.0e-30f; }
bool differ(float a, float b) { return std::fabs(a - b) >= 1.0e-6f * std::fabs(a + b) + 1.0e-30f; }

void add_segment(float a1, float b1, float a2, float b2, float tag) {
  const CutCellBuild& b = cut_cell_build;
  const int32_t n = word_nint(int64_t{b.segs} + 1);
  // The store holds four segments per facet of the largest limb, all a facet can give.
  if (5 * (n + 1) + 1 > b.segs_words) return;
  float* s = F + b.segs + 5 * n + 1;
  s[1] = a1;
  s[2] = b1;
  s[3] = a2;
  s[4] = b2;
  s[5] = tag;
  F[b.segs + 1] = static_cast<float>(n + 1);
}

// Facet j lying in the slicing plane: its non-degenerate edges, reversed for one turning sense.
void in_plane_facet(int32_t j, int32_t da, int32_t db) {
  const int32_t blk = cut_cell_build.block;
  float a[5], b[5];
  for (int32_t i = 1; i <= 4; ++i) {
    a[i] = point(blk, j, i, da);
    b[i] = point(blk, j, i, db);
  }
  const float s = (b[3] - b[2]) * (a[2] - a[1]) - (a[3] - a[2]) * (b[2] - b[1]);
  if (s == 0.0f) return;
  constexpr int32_t EDGES[4][2] = {{4, 1}, {1, 2}, {2, 3}, {3, 4}};
  for (const auto& e : EDGES) {
    const int32_t p = e[0], c = e[1];
    const bool degenerate = std::fabs(a[p] - a[c]) <= 1.0e-6f * std::fabs(a[p] - a[c]) + 1.0e-30f &&
                            std::fabs(b[p] - b[c]) <= 1.0e-6f * std::fabs(b[p] - b[c]) + 1.0e-30f;
    if (degenerate) continue;
    if (s < 0.0f) add_segment(a[p], b[p], a[c], b[c], 1.0f);
    else add_segment(a[c], b[c], a[p], b[p], -1.0f);
  }
}

// Facet j crossing the plane v: the segment from its rising to its falling crossing.
void crossing_facet(int32_t j, int32_t da, int32_t db, const float* c, float v) {
  const int32_t blk = cut_cell_build.block;
  constexpr int32_t EDGES[4][2] = {{4, 1}, {1, 2}, {2, 3}, {3, 4}};
  bool have_a = false, have_b = false;
  float pa[2] = {}, pb[2] = {};
  int32_t code_a = 0, code_b = 0;
  auto at = [&](int32_t p, int32_t q, float t, float* out) {
    out[0] = point(blk, j, p, da) + t * (point(blk, j, q, da) - point(blk, j, p, da));
    out[1] = point(blk, j, p, db) + t * (point(blk, j, q, db) - point(blk, j, p, db));
  };
  // The vertex a crossing sits on: the current point when v is above both ends, the previous
  // one when below both, else -1.
  auto vertex = [&](int32_t p, int32_t q) {
    if (v > c[p] && v > c[q]) return q;
    if (v < c[p] && v < c[q]) return p;
    return -1;
  };
  for (const auto& e : EDGES) {
    const int32_t p = e[0], q = e[1];
    if (c[q] > c[p] && !have_a) {
      const float lo = widened_low(c[p]), hi = widened_high(c[q]);
      if (lo < v && v < hi) {
        at(p, q, (v - lo) / (hi - lo), pa);
        code_a = vertex(p, q);
        have_a = true;
      }
    } else if (c[q] < c[p] && !have_b) {
      const float hi = widened_high(c[p]), lo = widened_low(c[q]);
      if (lo < v && v < hi) {
        at(p, q, (v - hi) / (lo - hi), pb);
        code_b = vertex(p, q);
        have_b = true;
      }
    }
    if (!(have_a && have_b)) continue;
    if (differ(pa[0], pb[0]) || differ(pa[1], pb[1])) {
      if (code_a < 1 || code_a != code_b) {
        add_segment(pa[0], pa[1], pb[0], pb[1], 0.0f);
        return;
      }
      have_a = have_b = false;  // both on one vertex: the facet only touches the plane there
    } else {
      have_b = false;
    }
  }
}

}  // namespace

void PBFBOX() {
  const CutCellBuild& b = cut_cell_build;
  for (int32_t j = b.limb_first; j <= b.limb_last; ++j) {
    const int32_t k = j - b.limb_first + 1;
    for (int32_t d = 1; d <= 3; ++d) {
      float lo = point(b.block, j, 1, d), hi = lo;
      for (int32_t i = 2; i <= 4; ++i) {
        lo = std::min(lo, point(b.block, j, i, d));
        hi = std::max(hi, point(b.block, j, i, d));
      }
      F[b.fbox[2 * (d - 1)] + k] = widened_low(lo);
      F[b.fbox[2 * (d - 1) + 1] + k] = widened_high(hi);
    }
  }
}

void PBSLIC(int32_t da, int32_t db, int32_t dc, float v) {
  const CutCellBuild& b = cut_cell_build;
  F[b.segs + 1] = 0.0f;
  const float lmin = b.limb_box[2 * (dc - 1)], lmax = b.limb_box[2 * (dc - 1) + 1];
  const float tol = 1.0e-6f * std::fabs(lmax - lmin);
  if (!(lmin - tol < v && v < lmax + tol) || b.limb_last < b.limb_first) return;
  const float* low = F + b.fbox[2 * (dc - 1)];
  const float* high = F + b.fbox[2 * (dc - 1) + 1];
  for (int32_t j = b.limb_first; j <= b.limb_last; ++j) {
    const int32_t k = j - b.limb_first + 1;
    if (!(low[k] < v && v < high[k])) continue;
    float c[5];
    for (int32_t i = 1; i <= 4; ++i) c[i] = point(b.block, j, i, dc);
    const float cmax = std::max({c[1], c[2], c[3], c[4]});
    const float cmin = std::min({c[1], c[2], c[3], c[4]});
    const float tmax = 1.0e-6f * std::fabs(cmax + v) + 1.0e-30f;
    const float tmin = 1.0e-6f * std::fabs(cmin + v) + 1.0e-30f;
    if (std::fabs(v - cmax) < tmax && std::fabs(v - cmin) < tmin) in_plane_facet(j, da, db);
    else if (cmin - tmin < v && v < cmax + tmax) crossing_facet(j, da, db, c, v);
  }
}

void PBCAPS(int32_t b, int32_t d1, int32_t d2, int32_t d3) {
  const CutCellBuild& cb = cut_cell_build;
  const float e1 = F[b + 2 * d1 + 1] - F[b + 2 * d1];
  const float e2 = F[b + 2 * d2 + 1] - F[b + 2 * d2];
  const float eps = 1.0e-6f * std::sqrt(e1 * e1 + e2 * e2);
  const int32_t limbs = cb.ivrp >= 1 && static_cast<size_t>(cb.ivrp) < LIMBL0.size() &&
                                LIMBL0[static_cast<size_t>(cb.ivrp)] > 0
                            ? word_nint(int64_t{LIMBL0[static_cast<size_t>(cb.ivrp)]} + 1)
                            : 0;
  int32_t n = word_nint(int64_t{b} + 1);
  int32_t j = 1;
  while (j <= n) {
    const float c1 = point(b, j, 1, d3);
    const float h = std::max({std::fabs(point(b, j, 2, d3) - c1), std::fabs(point(b, j, 3, d3) - c1),
                              std::fabs(point(b, j, 4, d3) - c1)});
    if (h > eps) {
      ++j;
      continue;
    }
    // The facet goes for the rest of the run: the later facets move down one place (bits, not
    // values) and the limb ranges follow.
    F[b + 1] = static_cast<float>(static_cast<int32_t>(F[b + 1]) - 1);
    float* at = F + b + 12 * int64_t{j} - 3;
    std::copy(at + FACET_WORDS, at + FACET_WORDS * (n - j + 1), at);
    for (int32_t r = 1; r <= limbs; ++r) {
      float* rec = F + LIMBL0[static_cast<size_t>(cb.ivrp)] + 2 + LIMB_RECORD_WORDS * (r - 1);
      if (j < std::lround(rec[1])) rec[1] -= 1.0f;
      if (j <= std::lround(rec[2])) rec[2] -= 1.0f;
    }
    --n;
  }
}

void PBSEG2(int32_t d1, int32_t d2, int32_t d3) {
  const CutCellBuild& cb = cut_cell_build;
  F[cb.segs + 1] = 0.0f;
  const float zt = F[cb.block + 2 * d3 + 1];
  const float* top = F + cb.fbox[2 * (d3 - 1) + 1];
  for (int32_t j = cb.limb_first; j <= cb.limb_last; ++j) {
    if (top[j - cb.limb_first + 1] < zt) continue;
    int32_t ia = 0, ib = 0;
    float a[2] = {}, b[2] = {};
    for (int32_t i = 1; i <= 4 && ib == 0; ++i) {
      const float c = point(cb.block, j, i, d3);
      if (!(std::fabs(c - zt) < 1.0e-6f * std::fabs(zt + c) + 1.0e-30f)) continue;
      const float p[2] = {point(cb.block, j, i, d1), point(cb.block, j, i, d2)};
      if (ia == 0) {
        ia = i;
        a[0] = p[0];
        a[1] = p[1];
      } else if (std::fabs(a[0] - p[0]) > 1.0e-6f * std::fabs(a[0] + p[0]) + 1.0e-30f ||
                 std::fabs(a[1] - p[1]) > 1.0e-6f * std::fabs(a[1] + p[1]) + 1.0e-30f) {
        ib = i;
        b[0] = p[0];
        b[1] = p[1];
      }
    }
    if (ib == 0) continue;
    // In the facet's point order (the last point joins back to the first).
    if (std::abs(ia - ib) < 2) add_segment(a[0], a[1], b[0], b[1], 0.0f);
    else add_segment(b[0], b[1], a[0], a[1], 0.0f);
  }
}

}  // namespace braxo
