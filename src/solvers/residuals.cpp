// Residuals and residual sums: RESID3, RESID2, XCYRES, ABSRES, BOXSUM.
//
// A neighbour beyond the range stands for the cell itself, so that its link multiplies an exact
// zero difference: the links at the edges of the range contribute nothing and no word outside
// the range is read.
#include "solvers/residuals.hpp"

#include <cmath>
#include <cstdlib>

#include "rundata/blocks.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {

using slab::store;

namespace {

struct Column {
  float* r;
  const float *su, *ap, *an, *as, *ae, *aw, *ah, *al;
  const float *x, *xe, *xw, *xh, *xl;  // neighbour columns (the column itself when absent)
};

// One column of n cells (n1 links along it: an/as), every term in the order of the residual's
// definition.
inline void residual_column(const Column& k, int32_t n) {
  const float* x = k.x;
  auto cell = [&](int32_t i, float xn, float xs) {
    const float xp = x[i];
    k.r[i] = k.su[i] + k.an[i] * (xn - xp) + k.as[i] * (xs - xp) + k.ae[i] * (k.xe[i] - xp) +
             k.aw[i] * (k.xw[i] - xp) + k.ah[i] * (k.xh[i] - xp) + k.al[i] * (k.xl[i] - xp) -
             k.ap[i] * xp;
  };
  if (n == 1) {
    cell(1, x[1], x[1]);
    return;
  }
  cell(1, x[2], x[1]);
  for (int32_t i = 2; i < n; ++i) cell(i, x[i + 1], x[i - 1]);
  cell(n, x[n], x[n - 1]);
}

// Same for a plane column without z links.
inline void residual_column_2d(const Column& k, int32_t n) {
  const float* x = k.x;
  auto cell = [&](int32_t i, float xn, float xs) {
    const float xp = x[i];
    k.r[i] = k.su[i] + k.an[i] * (xn - xp) + k.as[i] * (xs - xp) + k.ae[i] * (k.xe[i] - xp) +
             k.aw[i] * (k.xw[i] - xp) - k.ap[i] * xp;
  };
  if (n == 1) {
    cell(1, x[1], x[1]);
    return;
  }
  cell(1, x[2], x[1]);
  for (int32_t i = 2; i < n; ++i) cell(i, x[i + 1], x[i - 1]);
  cell(n, x[n], x[n - 1]);
}

}  // namespace

void RESID3() {
  EquationSet& e = solver_set;
  const bool cyclic_columns_only = e.r < 0;
  if (cyclic_columns_only) e.r = -e.r;
  const int32_t nx = e.nxa, ny = e.nya, nz = e.nza, nslab = e.nslab;
  for (int32_t iz = 1; iz <= nz; ++iz) {
    for (int32_t ix = 1; ix <= nx; ++ix) {
      if (cyclic_columns_only && ix != 1 && ix != nx) continue;
      const int32_t b = (ix - 1) * ny + (iz - 1) * nslab;  // before the column's first cell
      Column k;
      k.r = store(e.r) + b;
      k.su = store(e.su) + b;
      k.ap = store(e.ap) + b;
      k.an = store(e.an) + b;
      k.as = store(e.as) + b;
      k.ae = store(e.ae) + b;
      k.aw = store(e.aw) + b;
      k.ah = store(e.ah) + b;
      k.al = store(e.al) + b;
      k.x = store(e.x) + b;
      k.xe = ix < nx ? k.x + ny : k.x;
      k.xw = ix > 1 ? k.x - ny : k.x;
      k.xh = iz < nz ? k.x + nslab : k.x;
      k.xl = iz > 1 ? k.x - nslab : k.x;
      residual_column(k, ny);
    }
  }
}

void RESID2() {
  const EquationSet& e = solver_set;
  const int32_t n1 = e.n1, n2 = e.n2;
  for (int32_t i2 = 1; i2 <= n2; ++i2) {
    const int32_t b = (i2 - 1) * n1;
    Column k;
    k.r = store(e.r) + b;
    k.su = store(e.su) + b;
    k.ap = store(e.ap) + b;
    k.an = store(e.hi1) + b;
    k.as = store(e.lo1) + b;
    k.ae = store(e.hi2) + b;
    k.aw = store(e.lo2) + b;
    k.ah = k.al = nullptr;
    k.x = store(e.x) + b;
    k.xe = i2 < n2 ? k.x + n1 : k.x;
    k.xw = i2 > 1 ? k.x - n1 : k.x;
    k.xh = k.xl = nullptr;
    residual_column_2d(k, n1);
  }
}

void XCYRES() {
  const EquationSet& e = solver_set;
  if (KYZAW <= 0 || KYZAE <= 0 || e.nxa < 2) return;
  const int32_t ny = e.nya, nslab = e.nslab;
  const int32_t last = (e.nxa - 1) * ny;
  for (int32_t k = 0; k < e.nza; ++k) {
    const int32_t b = k * nslab;
    const int32_t part = (e.iz0 + k) * ny;  // the slab's part of the periodic-link stores
    float* r = store(e.r) + b;
    const float* x = store(e.x) + b;
    const float* zw = store(KYZAW) + part;
    const float* ze = store(KYZAE) + part;
    for (int32_t iy = 1; iy <= ny; ++iy) {
      r[iy] = r[iy] + zw[iy] * x[last + iy];
      r[last + iy] = r[last + iy] + ze[iy] * x[iy];
    }
  }
}

void ABSRES(float& s, int32_t r_l0, int32_t ap_l0) {
  const float* r = store(std::abs(r_l0));
  const float* ap = store(ap_l0);
  const int32_t n = NXNYNZ;
  float lane[solver_loops::LANES] = {};
  int32_t i = 1;
  for (; i + solver_loops::LANES - 1 <= n; i += solver_loops::LANES) {
    for (int k = 0; k < solver_loops::LANES; ++k) {
      lane[k] += ap[i + k] < 1.0e5f ? std::fabs(r[i + k]) : 0.0f;
    }
  }
  float sum = 0.0f;
  for (float v : lane) sum += v;
  for (; i <= n; ++i) {
    if (ap[i] < 1.0e5f) sum += std::fabs(r[i]);
  }
  s = sum;
}

void BOXSUM(float& s, int32_t l, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl, int32_t izf,
            int32_t izl) {
  for (int32_t iz = izf; iz <= izl; ++iz) {
    for (int32_t ix = ixf; ix <= ixl; ++ix) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        s += F[static_cast<int64_t>(l) + static_cast<int64_t>(iz - 1) * NXNYST +
               static_cast<int64_t>(ix - 1) * NYST + iy];
      }
    }
  }
}

}  // namespace braxo
