// The preconditioners of CRJLUN: Jacobi sweeps over the whole operator (JACBUN) and the incomplete
// LU factorisations of each domain box's structured stencil with their substitutions.
//
// The factorisations keep the pattern of the stencil plus the fill next to it: in 2-D the lower
// factor couples a cell to L-1, L-M and L-1+M, the unit upper factor to L+1, L+M and L+1-M (the
// plane's first direction has stride 1, the second stride M); in 3-D the lower factor couples to
// the west, south, south-east and the low, low-east and low-north cells, the upper factor to the
// mirror images. Cells are taken with the first (x) index innermost, so that every lower neighbour
// is factorised first; the product of the factors equals the operator on the kept diagonals. A
// factor that would couple a cell to one outside its box is 0 and no out-of-box value is read: the
// boxes of a multi-block run (and the x-cyclic seam) are factorised apart; only the Jacobi sweeps
// see the links.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "multiblock/cell_sweep.hpp"
#include "multiblock/conjugate_residual.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

using slab::store;

// ---- Two dimensions -------------------------------------------------------------------------------

// The plane of a two-dimensional grid: its coefficients along the first direction (stride 1) and
// the second (stride M), and how a box's ranges map on (i, j, k), k the missing direction.
struct Plane {
  const float *cl1, *cu1, *cl2, *cu2;
  int32_t m;
  int32_t first, second, third;  // the DOMBOX pair (1 x, 3 y, 5 z) of i, j and k
};

Plane plane() {
  const int32_t idir = IDIR2D;
  if (idir == 2) return {store(K3AW), store(K3AE), store(K3AL), store(K3AH), NXNYST, 1, 5, 3};
  if (idir == 3) return {store(K3AS), store(K3AN), store(K3AL), store(K3AH), NXNYST, 3, 5, 1};
  return {store(K3AS), store(K3AN), store(K3AW), store(K3AE), NY, 3, 1, 5};
}

// The stride in the linear index of a DOMBOX pair (1 x, 3 y, 5 z).
int32_t stride_of(int32_t pair) { return pair == 1 ? NY : pair == 3 ? 1 : NXNYST; }

// fn(base, i1, i2, j1, j2) for each plane of each domain box: cell (i, j) of the plane, i of the
// first direction, j of the second, has L = base + i*si + j*sj (si, sj the directions' strides).
template <class Fn>
void for_box_planes_2d(const Plane& p, Fn fn) {
  const int32_t sk = stride_of(p.third);
  for (int32_t d = 1; d <= NUMDOM; ++d) {
    const int32_t* box = DOMBOX_MB[d];
    if (box[1] <= 0) continue;
    const int32_t i1 = box[p.first], i2 = box[p.first + 1], j1 = box[p.second], j2 = box[p.second + 1];
    if (i2 < i1 || j2 < j1) continue;
    for (int32_t k = box[p.third]; k <= box[p.third + 1]; ++k) fn(k * sk - NY - NXNYST, i1, i2, j1, j2);
  }
}

// fn(L, i, j, i1, i2, j1, j2) over each domain box's planes, i outer and j inner.
template <class Fn>
void for_plane_cells(const Plane& p, Fn fn) {
  const int32_t si = stride_of(p.first), sj = stride_of(p.second);
  for_box_planes_2d(p, [&](int32_t base, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    for (int32_t i = i1; i <= i2; ++i) {
      int32_t l = base + i * si + j1 * sj;
      for (int32_t j = j1; j <= j2; ++j, l += sj) fn(l, i, j, i1, i2, j1, j2);
    }
  });
}

struct Factors2 {
  float *w1, *w2, *w3, *w4, *w5, *w6, *w7, *t;
};
Factors2 factors2() {
  return {store(LUFAC[1]), store(LUFAC[2]), store(LUFAC[3]), store(LUFAC[4]),
          store(LUFAC[5]), store(LUFAC[6]), store(LUFAC[7]), store(LUFAC[8])};
}

// ---- Three dimensions -----------------------------------------------------------------------------

// The thirteen factor stores and the substitution store: lower factors towards W, S, SE, B (low),
// BE, BN, the pivot, upper factors towards E, N, NW, T (high), TW, TS.
struct Factors3 {
  float *lw, *ls, *lse, *lb, *lbe, *lbn, *d, *ue, *un, *unw, *ut, *utw, *uts, *t;
};
Factors3 factors3() {
  return {store(LUFAC[1]), store(LUFAC[2]),  store(LUFAC[3]),  store(LUFAC[4]),  store(LUFAC[5]),
          store(LUFAC[6]), store(LUFAC[7]),  store(LUFAC[8]),  store(LUFAC[9]),  store(LUFAC[10]),
          store(LUFAC[11]), store(LUFAC[12]), store(LUFAC[13]), store(LUFAC[14])};
}

// Which of a cell's twelve pattern neighbours lie inside its box.
struct Inside3 {
  bool w, s, se, b, be, bn, e, n, nw, t, tw, ts;
};

// ---- Substitution wavefront ------------------------------------------------------------------------

// A substitution recurs along the rows of a plane: cell (v, u), row v, position u along the row,
// needs (v, u-1), (v-1, u) and (v-1, u+1) first. Each cell's value is a chain of dependent
// multiply-subtracts, so rows are taken kRows at a time, each kLag cells behind the one before:
// the rows' chains are independent and overlap, and every cell still sees exactly the values, and
// the operations in the order, of the plain cell-by-cell walk.
constexpr int32_t kRows = 8, kLag = 2;

// The cell forms are inlined into the walk, their store pointers copied in, so that the pointers
// stay in registers while the cells' values are stored.
#define BRAXO_INLINE __attribute__((always_inline))

// The cells of one plane: L = l00 + v*dv + u*du, rows v = 0..nv-1, positions u = 0..nu-1 (a
// backward walk passes negated strides from the far corner). edge(v, u, L) is the cell with every
// neighbour tested; inner(L) the cell whose neighbours all lie inside the box, valid at
// 0 < u < nu-1 in the rows v1..v2.
struct PlaneWalk {
  int32_t l00, dv, du, nv, nu, v1, v2;
};

// An inner cell form with the stores it reads: form(L) the cell, ahead(L1, L2) asks for the
// words of its stores from L1 to L2.
template <class Form, class Ahead>
struct Cells {
  Form form;
  Ahead ahead_;
  BRAXO_INLINE void operator()(int32_t l) const { form(l); }
  BRAXO_INLINE void ahead(int32_t a, int32_t b) const { ahead_(a, b); }
};
template <class Form, class Ahead>
Cells<Form, Ahead> cells(Form form, Ahead ahead) {
  return {form, ahead};
}
template <class... P>
BRAXO_INLINE inline void fetch(int32_t a, int32_t b, const P*... p) {
  ((__builtin_prefetch(p + a), __builtin_prefetch(p + b)), ...);
}

// The first row of a group meets each position kAhead steps after the words of that position
// are asked for, so that they arrive from memory while the rows work.
constexpr int32_t kAhead = 8;

// Steps of a group whose rows are all at inner positions, the first row at L from step to step:
// apart from the edge forms, so that the stores' pointers stay in registers.
template <class Inner>
[[gnu::noinline]] void inner_steps(Inner inner, int32_t l, int32_t steps, int32_t du, int32_t rows, int32_t dv,
                                   int32_t row_step) {
  for (; steps > 0; --steps, l += du) {
    inner.ahead(l + kAhead * du, l + kAhead * du + (rows - 1) * dv);
    // Not unrolled: the rows share the stores' pointers and one index, and the processor
    // overlaps their independent chains.
#pragma GCC unroll 1
    for (int32_t q = 0, k = l; q < rows; ++q, k += row_step) inner(k);
  }
}

// The rows of a plane taken together: rows v0..v0+nr-1, qa..qb of them (group positions) in
// v1..v2; at step t row q is at position t - kLag*q. Steps ts..te find every row at an inner
// position, the group's steps end at `last`.
struct RowGroup {
  int32_t v0, nr, qa, qb, ts, te, last;
};

template <class Edge, class Inner>
void wavefront(const PlaneWalk& w, Edge edge, Inner inner) {
  const int32_t row_step = w.dv - kLag * w.du;
  // kRows rows at a time, fewer on short rows, whose steps with rows still starting or already
  // ending would otherwise be most of the walk. The rows qa..qb of the group lie in v1..v2 and
  // take the inner form between their ends; the others (the plane's first or last row) walk in
  // the group with the edge form, so that their chains overlap the others' too.
  const auto group = [&](int32_t v0) {
    const int32_t nr = std::min({kRows, std::max(2, w.nu / 4), w.nv - v0});
    return RowGroup{v0, nr, std::clamp(w.v1 - v0, 0, nr), std::clamp(w.v2 - v0, -1, nr - 1),
                    1 + kLag * (nr - 1), w.nu - 2, w.nu - 1 + kLag * (nr - 1)};
  };
  const auto at = [&](const RowGroup& g, int32_t t, int32_t q) {
    return w.l00 + (g.v0 + q) * w.dv + (t - kLag * q) * w.du;
  };
  // A step where some rows are at an end or not yet (no longer) walking: the rows at an inner
  // position, a run of q, take the inner form without a test each, the others the edge form.
  // The cells of one step do not depend on each other.
  const auto step = [&](const RowGroup& g, int32_t t) BRAXO_INLINE {
    const int32_t all_lo = t <= w.nu - 1 ? 0 : (t - w.nu + 1 + kLag - 1) / kLag;
    const int32_t all_hi = std::min(g.nr - 1, t / kLag);
    const int32_t in_lo = std::max(g.qa, t <= w.nu - 2 ? 0 : (t - w.nu + 2 + kLag - 1) / kLag);
    const int32_t in_hi = std::min(g.qb, t >= 1 ? (t - 1) / kLag : -1);
    for (int32_t q = all_lo; q <= all_hi; ++q) {
      if (q == in_lo && in_lo <= in_hi) {
        for (int32_t k = at(g, t, q); q <= in_hi; ++q, k += row_step) inner(k);
        --q;
        continue;
      }
      edge(g.v0 + q, t - kLag * q, at(g, t, q));
    }
  };
  // A group with inner steps hands its closing steps (rows ending) to the next group's opening
  // steps (rows starting): each pair of steps is taken together, the earlier group's cells first,
  // so that the walk keeps about kRows chains going between groups too. The next group's first
  // row at position u needs the earlier group's last row at u + 1, which that row passed kLag
  // steps before its inner steps ended.
  RowGroup before{0, 0, 0, 0, 0, 0, -1};
  int32_t tail = 0;  // the next of before's closing steps
  for (RowGroup g = group(0);; g = group(g.v0 + g.nr)) {
    int32_t t = 0;
    for (; t <= g.last && t < g.ts; ++t) {
      if (tail <= before.last) step(before, tail++);
      step(g, t);
    }
    for (; tail <= before.last; ++tail) step(before, tail);
    const bool more = g.v0 + g.nr < w.nv;
    if (g.ts <= g.te) {
      if (g.qa == 0 && g.qb == g.nr - 1) {
        inner_steps(inner, at(g, t, 0), g.te - t + 1, w.du, g.nr, w.dv, row_step);
      } else {
        for (int32_t l = at(g, t, 0); t <= g.te; ++t, l += w.du) {
          inner.ahead(l + kAhead * w.du, l + kAhead * w.du + (g.nr - 1) * w.dv);
          for (int32_t q = 0; q < g.qa; ++q) edge(g.v0 + q, t - kLag * q, l + q * row_step);
          // Not unrolled: the rows share the stores' pointers and one index, and the processor
          // overlaps their independent chains.
#pragma GCC unroll 1
          for (int32_t q = g.qa, k = l + g.qa * row_step; q <= g.qb; ++q, k += row_step) inner(k);
          for (int32_t q = g.qb + 1; q < g.nr; ++q) edge(g.v0 + q, t - kLag * q, l + q * row_step);
        }
      }
      t = g.te + 1;
      if (more) {
        before = g, tail = t;
        continue;
      }
    }
    for (; t <= g.last; ++t) step(g, t);
    if (!more) break;
    before.last = -1;
  }
}

// The reciprocals 1/(pivot + TINY) of the last factorisation at the cells' linear indices: every
// substitution of a solver call multiplies by them, so they are formed once, by the factorisation,
// as the very values a substitution would form. Kept for the process with the pivot store they
// belong to; a substitution over other pivots forms them anew.
struct PivotReciprocals {
  std::vector<float> rc;
  int32_t pivots = 0;
};
PivotReciprocals& pivot_reciprocals() {
  static PivotReciprocals r;
  return r;
}
float* reciprocals_for(int32_t pivots) {
  PivotReciprocals& r = pivot_reciprocals();
  const size_t n = static_cast<size_t>(NX) * NY * NZ + 1;
  if (r.rc.size() != n) r.rc.assign(n, 0.0f);
  r.pivots = pivots;
  return r.rc.data();
}
const float* reciprocals_of(int32_t pivots) {
  PivotReciprocals& r = pivot_reciprocals();
  if (r.pivots == pivots && r.rc.size() == static_cast<size_t>(NX) * NY * NZ + 1) return r.rc.data();
  float* rc = reciprocals_for(pivots);
  const float* d = store(pivots);
  const float tiny = TINY;
  for (size_t l = 1; l < r.rc.size(); ++l) rc[l] = 1.0f / (d[l] + tiny);
  return rc;
}

// The in-plane chain of a substitution over one plane walk: each cell's value is
//   out(L) = (c(L) - a1(L)*out(L - dv) - a2(L)*out(L - dv + du) - a3(L)*out(L - du)) [* rc(L)],
// the neighbours of the row before (the cell's own row's previous cell last, so that the chain
// of a row waits on one product only); a term whose neighbour lies outside the box is left out.
// c may be the output store itself (the terms of the planes below already subtracted) or another.
// With Scale the value is multiplied by the pivot's reciprocal (forward), else not (backward).
template <bool Scale>
void substitution_chain(const PlaneWalk& walk, const float* c, const float* a1, const float* a2, const float* a3,
                        const float* rc, float* out) {
  const int32_t o1 = -walk.dv, o2 = walk.du - walk.dv, o3 = -walk.du, last = walk.nu - 1;
  const auto edge = [=](int32_t v, int32_t u, int32_t l) BRAXO_INLINE {
    float t = c[l];
    if (v > 0) {
      t -= a1[l] * out[l + o1];
      if (u < last) t -= a2[l] * out[l + o2];
    }
    if (u > 0) t -= a3[l] * out[l + o3];
    out[l] = Scale ? t * rc[l] : t;
  };
  const auto inner = [=](int32_t l) BRAXO_INLINE {
    float t = c[l];
    t -= a1[l] * out[l + o1];
    t -= a2[l] * out[l + o2];
    t -= a3[l] * out[l + o3];
    out[l] = Scale ? t * rc[l] : t;
  };
  const auto ahead = [=](int32_t a, int32_t b) BRAXO_INLINE {
    fetch(a, b, c, a1, a2, a3, static_cast<const float*>(out));
    if (Scale) fetch(a, b, rc);
  };
  wavefront(walk, edge, cells(inner, ahead));
}

// c[i] = a[i] - f1[i]*v1[i] - f2[i]*v2[i] - f3[i]*v3[i], i = 0..n-1 (without Two: the term f2*v2
// left out): the terms of a column's cells from the neighbouring plane, before the plane's chain.
template <bool Two>
SLAB_KERNEL void plane_terms(float* __restrict c, const float* __restrict a, const float* __restrict f1,
                             const float* __restrict v1, const float* __restrict f2, const float* __restrict v2,
                             const float* __restrict f3, const float* __restrict v3, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    float t = a[i] - f1[i] * v1[i];
    if (Two) t -= f2[i] * v2[i];
    c[i] = t - f3[i] * v3[i];
  }
}

// fn(L, k) over each domain box, IZ outer, IY, IX inner (reverse: all decreasing), k telling
// which pattern neighbours lie inside the box.
template <class Fn>
void for_box_cells3(bool reverse, Fn fn) {
  for (int32_t d = 1; d <= NUMDOM; ++d) {
    const int32_t* box = DOMBOX_MB[d];
    if (box[1] <= 0) continue;
    const int32_t x1 = box[1], x2 = box[2], y1 = box[3], y2 = box[4], z1 = box[5], z2 = box[6];
    const int32_t step = reverse ? -1 : 1;
    for (int32_t iz = reverse ? z2 : z1; reverse ? iz >= z1 : iz <= z2; iz += step) {
      const bool b = iz > z1, t = iz < z2;
      for (int32_t iy = reverse ? y2 : y1; reverse ? iy >= y1 : iy <= y2; iy += step) {
        const bool s = iy > y1, n = iy < y2;
        int32_t l = cell_index(reverse ? x2 : x1, iy, iz);
        for (int32_t ix = reverse ? x2 : x1; reverse ? ix >= x1 : ix <= x2; ix += step, l += step * NY) {
          const bool w = ix > x1, e = ix < x2;
          fn(l, Inside3{w, s, s && e, b, b && e, b && n, e, n, n && w, t, t && w, t && s});
        }
      }
    }
  }
}

}  // namespace

// ---- Jacobi ---------------------------------------------------------------------------------------

void JACBUN(int32_t ns, int32_t in, int32_t out, int32_t work) { jacobi_sweeps(ns, in, out, work, true); }

void jacobi_sweeps(int32_t ns, int32_t in, int32_t out, int32_t work, bool keep_work) {
  NAMSUB = "JACBUN";
  const int64_t n = int64_t{NX} * NY * NZ;
  const float* b = store(in);
  const float* diag = store(DIAG);
  auto copy = [n](int32_t from, int32_t to) { std::copy(&F[int64_t{from} + 1], &F[int64_t{from} + n + 1], &F[int64_t{to} + 1]); };
  const bool apart = stores_apart(out, work) && stores_apart(out, in) && stores_apart(out, DIAG) &&
                     stores_apart(work, in) && stores_apart(work, DIAG);
  if (ns <= 0 || !apart) {
    std::fill(&F[int64_t{work} + 1], &F[int64_t{work} + n + 1], 0.0f);
    float* x = store(out);
    for (int32_t sweep = 1; sweep <= ns; ++sweep) {
      const NeighbourSums sums(work);
      for_sweep_rows([&](int32_t ix, int32_t iz, int32_t l0, int32_t y1, int32_t y2) {
        sums.row(ix, iz, l0, y1, y2, [&](int32_t l, float s) { x[l] = (b[l] + s) / diag[l]; });
      });
      copy(out, work);
    }
    return;
  }
  // The first sweep reads a start of all zeros and takes the zeros as known instead of reading
  // them; only its linked cells read them, from whichever of OUT and WORK the sweep does not
  // write, filled with zeros. The sweeps then take turns between OUT and WORK as the store they
  // read, the last one writing OUT, so that no sweep's values are copied (but to keep WORK = OUT).
  int32_t from = ns % 2 == 0 ? out : work, to = ns % 2 == 0 ? work : out;
  if (MBON) std::fill(&F[int64_t{from} + 1], &F[int64_t{from} + n + 1], 0.0f);
  for (int32_t sweep = 1; sweep <= ns; ++sweep) {
    const NeighbourSums sums(from, sweep == 1);
    float* y = store(to);
    sums.sweep([&](int32_t l, float s) { y[l] = (b[l] + s) / diag[l]; },
               [&](int32_t l, int32_t c, const RowFaces& f) { sweep_row_jacobi(y + l, b + l, f, diag + l, c); });
    from = to;
    to = to == out ? work : out;
  }
  if (from != out) copy(from, out);
  if (keep_work && from == out) copy(out, work);
}

// ---- Incomplete LU, two dimensions -----------------------------------------------------------------

void UNLU2D(bool /*flag*/) {
  // The solver always asks for the factorisation without cancellation.
  const Plane p = plane();
  const Factors2 w = factors2();
  const float* diag = store(DIAG);
  const int32_t m = p.m;
  float* rc = reciprocals_for(LUFAC[4]);
  for_plane_cells(p, [&](int32_t l, int32_t i, int32_t j, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    const bool below = i > i1, left = j > j1, right = j < j2, above = i < i2;
    const float w1 = below ? -p.cl1[l] : 0.0f;
    const float w2 = below && right ? -w1 * w.w5[l - 1] : 0.0f;
    const float w3 = left ? -p.cl2[l] - (below ? w1 * w.w6[l - 1] : 0.0f) : 0.0f;
    float w4 = diag[l];
    if (below) w4 -= w1 * w.w7[l - 1];
    if (below && right) w4 -= w2 * w.w6[l - 1 + m];
    if (left) w4 -= w3 * w.w5[l - m];
    const float pivot = w4 + TINY;
    rc[l] = 1.0f / pivot;
    w.w1[l] = w1, w.w2[l] = w2, w.w3[l] = w3, w.w4[l] = w4;
    w.w5[l] = right ? (-p.cu2[l] - (below ? w2 * w.w7[l - 1 + m] : 0.0f)) / pivot : 0.0f;
    w.w6[l] = left && above ? -w3 * w.w7[l - m] / pivot : 0.0f;
    w.w7[l] = above ? -p.cu1[l] / pivot : 0.0f;
  });
}

// The planes of the domain boxes for a substitution: fn(walk), rows along the first direction's
// index and the second direction along each row; backward walks start at the far corner.
template <class Fn>
void for_substitution_planes(const Plane& p, bool backward, Fn fn) {
  const int32_t si = stride_of(p.first), sj = stride_of(p.second);
  for_box_planes_2d(p, [&](int32_t base, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    const int32_t ni = i2 - i1 + 1, nj = j2 - j1 + 1;
    if (!backward) {
      fn(PlaneWalk{base + i1 * si + j1 * sj, si, sj, ni, nj, 1, ni - 1});
    } else {
      fn(PlaneWalk{base + i2 * si + j2 * sj, -si, -sj, ni, nj, 1, ni - 1});
    }
  });
}

void UNFW2D(int32_t in) {
  const Plane p = plane();
  const Factors2 w = factors2();
  const float* rc = reciprocals_of(LUFAC[4]);
  // Row v is i = i1 + v, position u is j = j1 + u: W1 couples to the row before, W2 to the row
  // before one position on, W3 to the row's previous cell.
  for_substitution_planes(p, false, [&](const PlaneWalk& walk) {
    substitution_chain<true>(walk, store(in), w.w1, w.w2, w.w3, rc, w.t);
  });
}

void UNBK2D(int32_t out) {
  const Plane p = plane();
  const Factors2 w = factors2();
  // Row v is i = i2 - v, position u is j = j2 - u.
  for_substitution_planes(p, true, [&](const PlaneWalk& walk) {
    substitution_chain<false>(walk, w.t, w.w7, w.w6, w.w5, nullptr, store(out));
  });
}

// ---- Incomplete LU, three dimensions ---------------------------------------------------------------

void UNLU3D(bool /*flag*/) {
  const Factors3 f = factors3();
  const float* diag = store(DIAG);
  const float *an = store(K3AN), *as = store(K3AS), *ae = store(K3AE);
  const float *aw = store(K3AW), *ah = store(K3AH), *al = store(K3AL);
  const int32_t sx = NY, sz = NXNYST;
  float* rc = reciprocals_for(LUFAC[7]);
  for_box_cells3(false, [&](int32_t l, const Inside3& in) {
    // A factor of a neighbour, 0 when the neighbour lies outside the box.
    auto at = [](bool inside, const float* a, int32_t k) { return inside ? a[k] : 0.0f; };
    const int32_t w = l - sx, s = l - 1, se = l - 1 + sx, b = l - sz, be = l + sx - sz, bn = l + 1 - sz;
    const float lb = in.b ? -al[l] : 0.0f;
    const float lbe = in.be ? -lb * at(in.b, f.ue, b) : 0.0f;
    const float lbn = in.bn ? -lb * at(in.b, f.un, b) - lbe * at(in.be, f.unw, be) : 0.0f;
    const float ls = in.s ? -as[l] - lb * at(in.b, f.uts, b) : 0.0f;
    const float lw = in.w ? -aw[l] - ls * at(in.s, f.unw, s) - lb * at(in.b, f.utw, b) : 0.0f;
    const float lse = in.se ? -ls * at(in.s, f.ue, s) - lbe * at(in.be, f.uts, be) : 0.0f;
    const float d = diag[l] - lw * at(in.w, f.ue, w) - ls * at(in.s, f.un, s) - lse * at(in.se, f.unw, se) -
                    lb * at(in.b, f.ut, b) - lbe * at(in.be, f.utw, be) - lbn * at(in.bn, f.uts, bn);
    const float pivot = d + TINY;
    rc[l] = 1.0f / pivot;
    f.lw[l] = lw, f.ls[l] = ls, f.lse[l] = lse, f.lb[l] = lb, f.lbe[l] = lbe, f.lbn[l] = lbn, f.d[l] = d;
    f.ue[l] = in.e ? (-ae[l] - lse * at(in.se, f.un, se) - lbe * at(in.be, f.ut, be)) / pivot : 0.0f;
    f.un[l] = in.n ? (-an[l] - lbn * at(in.bn, f.ut, bn)) / pivot : 0.0f;
    f.unw[l] = in.nw ? (-lw * at(in.w, f.un, w) - lbn * at(in.bn, f.utw, bn)) / pivot : 0.0f;
    f.ut[l] = in.t ? -ah[l] / pivot : 0.0f;
    f.utw[l] = in.tw ? -lw * at(in.w, f.ut, w) / pivot : 0.0f;
    f.uts[l] = in.ts ? (-ls * at(in.s, f.ut, s) - lse * at(in.se, f.utw, se)) / pivot : 0.0f;
  });
}

namespace {

// A plane IZ of a domain box: its cells IX = x1..x2, IY = y1..y2; below / above tell whether
// the box has the plane IZ-1 / IZ+1.
struct BoxPlane {
  int32_t x1, x2, y1, y2, iz;
  bool below, above;
};

// The planes of the domain boxes for a substitution: fn(plane, walk), rows IY and the cells of a
// row along IX. A backward walk starts at the far corner and takes the planes downwards.
template <class Fn>
void for_box_planes(bool backward, Fn fn) {
  for (int32_t d = 1; d <= NUMDOM; ++d) {
    const int32_t* box = DOMBOX_MB[d];
    if (box[1] <= 0) continue;
    const int32_t x1 = box[1], x2 = box[2], y1 = box[3], y2 = box[4], z1 = box[5], z2 = box[6];
    if (x2 < x1 || y2 < y1) continue;
    const int32_t ny = y2 - y1 + 1, nx = x2 - x1 + 1;
    for (int32_t k = 0; k <= z2 - z1; ++k) {
      const int32_t iz = backward ? z2 - k : z1 + k;
      const BoxPlane plane{x1, x2, y1, y2, iz, iz > z1, iz < z2};
      if (!backward) {
        fn(plane, PlaneWalk{cell_index(x1, y1, iz), 1, NY, ny, nx, 1, ny - 1});
      } else {
        fn(plane, PlaneWalk{cell_index(x2, y2, iz), -1, -NY, ny, nx, 1, ny - 1});
      }
    }
  }
}

// The three terms of a plane's cells from the plane next to it, one vectorised pass per column
// before the plane's chain: c(L) = a(L) - f1(L)*v(L + o) - f2(L)*v(L + o + o2) - f3(L)*v(L + o + o3),
// o the offset of the next plane, f2 left out in the column at the box's side where L + o2 leaves
// the box (first = true: the column IX = x1, else IX = x2), f3 at the column's end where L + o3
// leaves it (first = true: its first cell, else its last). The pass also asks for the plane's
// words of the chain's stores (`chain`) column by column, in the order of the store, so that the
// chain, which takes the plane across the columns, finds them in cache.
void neighbour_plane_terms(const BoxPlane& p, float* c, const float* a, const float* f1, const float* f2,
                           const float* f3, const float* v, int32_t o, int32_t o2, int32_t o3, bool first,
                           std::initializer_list<const float*> chain) {
  const int32_t ny = p.y2 - p.y1 + 1;
  for (int32_t ix = p.x1; ix <= p.x2; ++ix) {
    const int32_t l = cell_index(ix, p.y1, p.iz);
    for (const float* q : chain) {
      for (int32_t i = 0; i < ny; i += 16) __builtin_prefetch(q + l + i);
      __builtin_prefetch(q + l + ny - 1);
    }
    const bool two = ix != (first ? p.x1 : p.x2);
    // The cells with all three terms, and the one at the column's end without the third.
    const int32_t k = first ? l + 1 : l, end = first ? l : l + ny - 1;
    if (two) {
      plane_terms<true>(c + k, a + k, f1 + k, v + k + o, f2 + k, v + k + o + o2, f3 + k, v + k + o + o3, ny - 1);
    } else {
      plane_terms<false>(c + k, a + k, f1 + k, v + k + o, f2, v, f3 + k, v + k + o + o3, ny - 1);
    }
    float t = a[end] - f1[end] * v[end + o];
    if (two) t -= f2[end] * v[end + o + o2];
    c[end] = t;
  }
}

}  // namespace

// The forward substitution takes each plane's low, low-east and low-north terms first, for the
// whole plane at once, and leaves the chain along the plane's rows only the west, south and
// south-east terms; the backward one likewise with the high, high-west and high-south terms.
void UNFW3D(int32_t in) {
  const Factors3 f = factors3();
  const float* r = store(in);
  const float* rc = reciprocals_of(LUFAC[7]);
  const int32_t sx = NY, sz = NXNYST;
  for_box_planes(false, [&](const BoxPlane& p, const PlaneWalk& walk) {
    // Row v is IY = y1 + v, position u is IX = x1 + u.
    if (p.below) neighbour_plane_terms(p, f.t, r, f.lb, f.lbe, f.lbn, f.t, -sz, sx, 1, false, {f.ls, f.lse, f.lw, rc});
    substitution_chain<true>(walk, p.below ? f.t : r, f.ls, f.lse, f.lw, rc, f.t);
  });
}

void UNBK3D(int32_t out) {
  const Factors3 f = factors3();
  float* x = store(out);
  const int32_t sx = NY, sz = NXNYST;
  for_box_planes(true, [&](const BoxPlane& p, const PlaneWalk& walk) {
    // Row v is IY = y2 - v, position u is IX = x2 - u.
    if (p.above) neighbour_plane_terms(p, x, f.t, f.ut, f.utw, f.uts, x, sz, -sx, -1, true, {f.un, f.unw, f.ue});
    substitution_chain<false>(walk, p.above ? x : f.t, f.un, f.unw, f.ue, nullptr, x);
  });
}

}  // namespace braxo
