// Incomplete factorisation and sweep kernels FAC3D, FAC2D, FWD3D, FWD2D, BWD3D, BWD2D.
//
// The pivots of the factorisation are d(P) = A_P - sum over the lower neighbours nb of
// a_nb(P)*a_back(nb)/d(nb), A_P the full diagonal. The kernels carry S(P) = d(P) minus P's upper
// links instead, so that d is built by additions only:
//   S(P) = AP(P) + sum over lower nb of [a_nb(P)/d(nb)] * (d(nb) - a_back(nb)).
// One iteration then applies the inverse of (Dg + L) Dg^-1 (Dg + U) to the residual.
//
// The factorisation and the sweeps within a plane run over bands of lines, each band skewed so
// that its lines advance together one cell apart: the cells visited together do not depend on
// each other, so the loops carry several recurrences at once instead of one, every line is still
// read in order, and each cell gets exactly the arithmetic of the natural order.
#include "solvers/factorisation_kernels.hpp"

#include <algorithm>

#include "solvers/field_loops.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {

using slab::store;

namespace {

// Lines that a band advances together: enough independent recurrences to hide the latency of a
// multiply and an add (or a division), few enough that the band's lines stay in the first cache.
constexpr int32_t BAND = 8;

// Calls a cell function for every cell of a plane of n1 cells per line and n2 lines, in an order
// in which a cell comes after its neighbours at i1-1 and at i2-1: the lines in bands of BAND, and
// within a band, at step t, cell t-j of the band's line j (j = 0..BAND-1). The cells of one step
// do not wait for each other. A band of fewer lines, at the end, runs line by line. inner(i1, i2)
// is called for the cells with both neighbours (i1 > 1 and i2 > 1), edge(i1, i2) for the others.
template <typename Edge, typename Inner>
inline void for_plane_bands(int32_t n1, int32_t n2, Edge&& edge, Inner&& inner) {
  auto cell = [&](int32_t i1, int32_t i2) {
    if (i1 > 1 && i2 > 1) {
      inner(i1, i2);
    } else {
      edge(i1, i2);
    }
  };
  int32_t b = 1;
  for (; b + BAND - 1 <= n2; b += BAND) {
    auto step = [&](int32_t t) {  // the lines of the band that have cell t-j
      const int32_t last = std::min(BAND - 1, t - 1);
      for (int32_t j = std::max(0, t - n1); j <= last; ++j) cell(t - j, b + j);
    };
    // The band's lines start one after the other, work together and finish one after the other;
    // while all work, each is past its first cell.
    for (int32_t t = 1; t <= BAND; ++t) step(t);
    if (b == 1) {
      for (int32_t t = BAND + 1; t <= n1; ++t) step(t);
    } else {
      for (int32_t t = BAND + 1; t <= n1; ++t)
        for (int32_t j = 0; j < BAND; ++j) inner(t - j, b + j);
    }
    for (int32_t t = std::max(BAND + 1, n1 + 1); t <= n1 + BAND - 1; ++t) step(t);
  }
  for (; b <= n2; ++b)
    for (int32_t i1 = 1; i1 <= n1; ++i1) cell(i1, b);
}

// The same order seen from the other corner: a cell after its neighbours at i1+1 and i2+1;
// inner is called for the cells with both (i1 < n1 and i2 < n2).
template <typename Edge, typename Inner>
inline void for_plane_bands_backward(int32_t n1, int32_t n2, Edge&& edge, Inner&& inner) {
  for_plane_bands(
      n1, n2, [&](int32_t j1, int32_t j2) { edge(n1 + 1 - j1, n2 + 1 - j2); },
      [&](int32_t j1, int32_t j2) { inner(n1 + 1 - j1, n2 + 1 - j2); });
}

// Forward recursion in one plane of n1 cells per line (unit stride) and n2 lines; r, l2, l1 point
// before the plane's first cell. l2 is the scaled lower link along the lines (stride n1), l1 the
// one along direction 1.
[[gnu::flatten]] void forward_plane(float* r, const float* l2, const float* l1, int32_t n1,
                                   int32_t n2) {
  auto inner = [&](int32_t i1, int32_t i2) {
    const int32_t c = i1 + (i2 - 1) * n1;
    r[c] = r[c] + l2[c] * r[c - n1] + l1[c] * r[c - 1];
  };
  auto edge = [&](int32_t i1, int32_t i2) {
    const int32_t c = i1 + (i2 - 1) * n1;
    if (i2 == 1) {  // first line: no link to a previous line
      if (i1 > 1) r[c] = r[c] + l1[c] * r[c - 1];
    } else {  // first cell of its line: no link along direction 1
      r[c] = r[c] + l2[c] * r[c - n1];
    }
  };
  for_plane_bands(n1, n2, edge, inner);
}

// Backward recursion in one plane; u2 and u1 are the scaled upper links. With `scale`, each cell's
// R is first multiplied by its reciprocal pivot d (the step between the two sweeps), just before
// the cell's own update reads it: the same products as a separate pass over the plane.
template <bool scale>
[[gnu::flatten]] void backward_plane(float* r, const float* d, const float* u2, const float* u1,
                                    int32_t n1, int32_t n2) {
  auto own = [&](int32_t c) { return scale ? r[c] * d[c] : r[c]; };
  auto inner = [&](int32_t i1, int32_t i2) {
    const int32_t c = i1 + (i2 - 1) * n1;
    r[c] = own(c) + u2[c] * r[c + n1] + u1[c] * r[c + 1];
  };
  auto edge = [&](int32_t i1, int32_t i2) {
    const int32_t c = i1 + (i2 - 1) * n1;
    if (i1 == n1) {  // the end of a line: no link along direction 1
      r[c] = i2 < n2 ? own(c) + u2[c] * r[c + n1] : own(c);
    } else {  // a cell of the last line: no link to a next line
      r[c] = own(c) + u1[c] * r[c + 1];
    }
  };
  for_plane_bands_backward(n1, n2, edge, inner);
}

// The back substitution of the three-dimensional set from the last slab to the first: the high
// links of a whole slab at once, then the slab's plane. With `scale` each slab's R is multiplied
// by D in the high-link pass (the top slab, which has none, in a pass of its own).
template <bool scale>
void backward_slabs(const EquationSet& e) {
  const int32_t nslab = e.nslab;
  float* r = store(e.r);
  const float* d = store(e.d);
  const float* ue = store(e.ue);
  const float* un = store(e.un);
  const float* uh = store(e.uh);
  for (int32_t k = e.nza - 1; k >= 0; --k) {
    const int32_t base = k * nslab;
    float* __restrict rk = r + base;
    const float* __restrict dk = d + base;
    if (k < e.nza - 1) {
      const float* __restrict rh = rk + nslab;
      const float* __restrict uhk = uh + base;
      if (scale) {
        for (int32_t j = 1; j <= nslab; ++j) rk[j] = rk[j] * dk[j] + uhk[j] * rh[j];
      } else {
        for (int32_t j = 1; j <= nslab; ++j) rk[j] = rk[j] + uhk[j] * rh[j];
      }
    } else if (scale) {
      for (int32_t j = 1; j <= nslab; ++j) rk[j] = rk[j] * dk[j];
    }
    backward_plane<false>(rk, nullptr, ue + base, un + base, e.nya, e.nxa);
  }
}

}  // namespace

[[gnu::flatten]] void FAC3D() {
  const EquationSet& e = solver_set;
  const int32_t nx = e.nxa, ny = e.nya, nz = e.nza, nslab = e.nslab;
  const float* ap = store(e.ap);
  const float* ae = store(e.ae);
  const float* aw = store(e.aw);
  const float* an = store(e.an);
  const float* as = store(e.as);
  const float* ah = store(e.ah);
  const float* al = store(e.al);
  float* s = store(e.x);
  float* d = store(e.d);
  float* lw = store(e.lw);
  float* ls = store(e.ls);
  float* ll = store(e.ll);

  for (int32_t iz = 1; iz <= nz; ++iz) {
    auto cell = [&](int32_t iy, int32_t ix) {
      const int32_t c = iy + (ix - 1) * ny + (iz - 1) * nslab;
      float sc = c == 1 ? s[1] : ap[c];
      float fs = 0.0f, fw = 0.0f, fl = 0.0f;
      if (iy > 1) {
        fs = as[c] * d[c - 1];
        sc = sc + fs * (s[c - 1] + ah[c - 1] + ae[c - 1]);
      }
      if (ix > 1) {
        fw = aw[c] * d[c - ny];
        sc = sc + fw * (s[c - ny] + ah[c - ny] + an[c - ny]);
      }
      if (iz > 1) {
        fl = al[c] * d[c - nslab];
        sc = sc + fl * (s[c - nslab] + an[c - nslab] + ae[c - nslab]);
      }
      ls[c] = fs;
      lw[c] = fw;
      ll[c] = fl;
      s[c] = sc;
      d[c] = 1.0f / (sc + ah[c] + ae[c] + an[c]);
    };
    for_plane_bands(ny, nx, cell, cell);
  }
}

[[gnu::flatten]] void FAC2D() {
  const EquationSet& e = solver_set;
  const int32_t n1 = e.n1, n2 = e.n2;
  const float* ap = store(e.ap);
  const float* lo1 = store(e.lo1);
  const float* hi1 = store(e.hi1);
  const float* lo2 = store(e.lo2);
  const float* hi2 = store(e.hi2);
  float* s = store(e.x);
  float* d = store(e.d);
  float* l1 = store(e.lo1d);
  float* l2 = store(e.lo2d);

  auto cell = [&](int32_t i1, int32_t i2) {
    const int32_t c = i1 + (i2 - 1) * n1;
    float sc = c == 1 ? s[1] : ap[c];
    float f1 = 0.0f, f2 = 0.0f;
    if (i1 > 1) {
      f1 = lo1[c] * d[c - 1];
      sc = sc + f1 * (s[c - 1] + hi2[c - 1]);
    }
    if (i2 > 1) {
      f2 = lo2[c] * d[c - n1];
      sc = sc + f2 * (s[c - n1] + hi1[c - n1]);
    }
    l1[c] = f1;
    l2[c] = f2;
    s[c] = sc;
    d[c] = 1.0f / (sc + hi2[c] + hi1[c]);
  };
  for_plane_bands(n1, n2, cell, cell);
}

void FWD3D() {
  const EquationSet& e = solver_set;
  const int32_t nslab = e.nslab;
  float* r = store(e.r);
  const float* lw = store(e.lw);
  const float* ls = store(e.ls);
  const float* ll = store(e.ll);
  for (int32_t k = 0; k < e.nza; ++k) {
    const int32_t base = k * nslab;
    if (k > 0) {
      float* rk = r + base;
      const float* rl = rk - nslab;
      const float* llk = ll + base;
      for (int32_t j = 1; j <= nslab; ++j) rk[j] = rk[j] + llk[j] * rl[j];
    }
    forward_plane(r + base, lw + base, ls + base, e.nya, e.nxa);
  }
}

void FWD2D() {
  const EquationSet& e = solver_set;
  forward_plane(store(e.r), store(e.lo2d), store(e.lo1d), e.n1, e.n2);
}

void BWD3D() { backward_slabs<false>(solver_set); }

void BWD2D() {
  const EquationSet& e = solver_set;
  backward_plane<false>(store(e.r), nullptr, store(e.hi2d), store(e.hi1d), e.n1, e.n2);
}

void apply_factorisation() {
  const EquationSet& e = solver_set;
  if (e.dim == 3) {
    FWD3D();
    backward_slabs<true>(e);
  } else {
    FWD2D();
    backward_plane<true>(store(e.r), store(e.d), store(e.hi2d), store(e.hi1d), e.n1, e.n2);
  }
}

}  // namespace braxo
