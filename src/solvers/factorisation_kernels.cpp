// Incomplete factorisation and sweep kernels FAC3D, FAC2D, FWD3D, FWD2D, BWD3D, BWD2D.
//
// The pivots of the factorisation are d(P) = A_P - sum over the lower neighbours nb of
// a_nb(P)*a_back(nb)/d(nb), A_P the full diagonal. The kernels carry S(P) = d(P) minus P's upper
// links instead, so that d is built by additions only:
//   S(P) = AP(P) + sum over lower nb of [a_nb(P)/d(nb)] * (d(nb) - a_back(nb)).
// One iteration then applies the inverse of (Dg + L) Dg^-1 (Dg + U) to the residual.
//
// The sweeps within a plane run diagonal by diagonal (cells with i1 + i2 constant): the cells of
// one diagonal do not depend on each other, so the inner loops carry no recurrence, and each
// cell gets exactly the arithmetic of the natural order.
#include "solvers/factorisation_kernels.hpp"

#include <algorithm>

#include "solvers/field_loops.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {

using slab::store;

namespace {

// Forward recursion in one plane of n1 cells per line (unit stride) and n2 lines; r, l2, l1 point
// before the plane's first cell. l2 is the scaled lower link along the lines (stride n1), l1 the
// one along direction 1.
void forward_plane(float* r, const float* l2, const float* l1, int32_t n1, int32_t n2) {
  const int32_t step = n1 - 1;
  for (int32_t q = 1; q <= n1 + n2 - 1; ++q) {
    int32_t lo = std::max(1, q - n1 + 1);
    int32_t hi = std::min(q, n2);
    if (lo == 1) {  // first line: no link to a previous line
      if (q > 1) r[q] = r[q] + l1[q] * r[q - 1];
      lo = 2;
    }
    if (hi >= lo && hi == q) {  // first cell of its line: no link along direction 1
      const int32_t c = 1 + (q - 1) * n1;
      r[c] = r[c] + l2[c] * r[c - n1];
      hi = q - 1;
    }
    for (int32_t i2 = lo; i2 <= hi; ++i2) {
      const int32_t c = q + (i2 - 1) * step;
      r[c] = r[c] + l2[c] * r[c - n1] + l1[c] * r[c - 1];
    }
  }
}

// Backward recursion in one plane; u2 and u1 are the scaled upper links.
void backward_plane(float* r, const float* u2, const float* u1, int32_t n1, int32_t n2) {
  const int32_t step = n1 - 1;
  for (int32_t q = n1 + n2 - 1; q >= 1; --q) {
    int32_t lo = std::max(1, q - n1 + 1);
    int32_t hi = std::min(q, n2);
    if (q >= n1) {  // the cell of this diagonal at the end of its line
      const int32_t c = lo * n1;
      if (lo < n2) r[c] = r[c] + u2[c] * r[c + n1];
      ++lo;
    }
    if (hi >= lo && hi == n2) {  // a cell of the last line: no link to a next line
      const int32_t c = q + (hi - 1) * step;
      r[c] = r[c] + u1[c] * r[c + 1];
      --hi;
    }
    for (int32_t i2 = lo; i2 <= hi; ++i2) {
      const int32_t c = q + (i2 - 1) * step;
      r[c] = r[c] + u2[c] * r[c + n1] + u1[c] * r[c + 1];
    }
  }
}

}  // namespace

void FAC3D() {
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
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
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
      }
    }
  }
}

void FAC2D() {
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

  for (int32_t i2 = 1; i2 <= n2; ++i2) {
    for (int32_t i1 = 1; i1 <= n1; ++i1) {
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
    }
  }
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

void BWD3D() {
  const EquationSet& e = solver_set;
  const int32_t nslab = e.nslab;
  float* r = store(e.r);
  const float* ue = store(e.ue);
  const float* un = store(e.un);
  const float* uh = store(e.uh);
  for (int32_t k = e.nza - 1; k >= 0; --k) {
    const int32_t base = k * nslab;
    if (k < e.nza - 1) {
      float* rk = r + base;
      const float* rh = rk + nslab;
      const float* uhk = uh + base;
      for (int32_t j = 1; j <= nslab; ++j) rk[j] = rk[j] + uhk[j] * rh[j];
    }
    backward_plane(r + base, ue + base, un + base, e.nya, e.nxa);
  }
}

void BWD2D() {
  const EquationSet& e = solver_set;
  backward_plane(store(e.r), store(e.hi2d), store(e.hi1d), e.n1, e.n2);
}

void apply_factorisation() {
  const EquationSet& e = solver_set;
  float* r = store(e.r);
  const float* d = store(e.d);
  if (e.dim == 3) {
    FWD3D();
    for (int32_t c = 1; c <= e.ncell; ++c) r[c] = r[c] * d[c];
    BWD3D();
  } else {
    FWD2D();
    for (int32_t c = 1; c <= e.ncell; ++c) r[c] = r[c] * d[c];
    BWD2D();
  }
}

}  // namespace braxo
