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
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

// Cells fixed by a large coefficient: their residuals stay out of ABSRES's sum.
constexpr float FIXED_AP = 1.0e5f;

// The residual of one cell from its coefficients and the values of the cell and its neighbours,
// every term in the order of the residual's definition.
inline float cell_residual(float su, float ap, float an, float as, float ae, float aw, float ah,
                           float al, float xp, float xn, float xs, float xe, float xw, float xh,
                           float xl) {
  return su + an * (xn - xp) + as * (xs - xp) + ae * (xe - xp) + aw * (xw - xp) + ah * (xh - xp) +
         al * (xl - xp) - ap * xp;
}
inline float cell_residual_2d(float su, float ap, float an, float as, float ae, float aw, float xp,
                              float xn, float xs, float xe, float xw) {
  return su + an * (xn - xp) + as * (xs - xp) + ae * (xe - xp) + aw * (xw - xp) - ap * xp;
}

// One column of n cells (an/as the links along it); every pointer is before the column's first
// cell, xe..xl point at the neighbour columns (the column itself where there is none). R is
// written only: it never shares words with the coefficients or the values.
SLAB_KERNEL void residual_column(float* __restrict r, const float* __restrict su,
                                 const float* __restrict ap, const float* __restrict an,
                                 const float* __restrict as, const float* __restrict ae,
                                 const float* __restrict aw, const float* __restrict ah,
                                 const float* __restrict al, const float* __restrict x,
                                 const float* __restrict xe, const float* __restrict xw,
                                 const float* __restrict xh, const float* __restrict xl,
                                 int32_t n) {
  auto cell = [&](int32_t i, float xn, float xs) {
    return cell_residual(su[i], ap[i], an[i], as[i], ae[i], aw[i], ah[i], al[i], x[i], xn, xs,
                         xe[i], xw[i], xh[i], xl[i]);
  };
  if (n == 1) {
    r[1] = cell(1, x[1], x[1]);
    return;
  }
  r[1] = cell(1, x[2], x[1]);
  for (int32_t i = 2; i < n; ++i)
    r[i] = cell_residual(su[i], ap[i], an[i], as[i], ae[i], aw[i], ah[i], al[i], x[i], x[i + 1],
                         x[i - 1], xe[i], xw[i], xh[i], xl[i]);
  r[n] = cell(n, x[n], x[n - 1]);
}

// Same for a plane column without z links.
SLAB_KERNEL void residual_column_2d(float* __restrict r, const float* __restrict su,
                                    const float* __restrict ap, const float* __restrict an,
                                    const float* __restrict as, const float* __restrict ae,
                                    const float* __restrict aw, const float* __restrict x,
                                    const float* __restrict xe, const float* __restrict xw,
                                    int32_t n) {
  auto cell = [&](int32_t i, float xn, float xs) {
    return cell_residual_2d(su[i], ap[i], an[i], as[i], ae[i], aw[i], x[i], xn, xs, xe[i], xw[i]);
  };
  if (n == 1) {
    r[1] = cell(1, x[1], x[1]);
    return;
  }
  r[1] = cell(1, x[2], x[1]);
  for (int32_t i = 2; i < n; ++i)
    r[i] = cell_residual_2d(su[i], ap[i], an[i], as[i], ae[i], aw[i], x[i], x[i + 1], x[i - 1],
                            xe[i], xw[i]);
  r[n] = cell(n, x[n], x[n - 1]);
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
      const float* x = store(e.x) + b;
      residual_column(store(e.r) + b, store(e.su) + b, store(e.ap) + b, store(e.an) + b,
                      store(e.as) + b, store(e.ae) + b, store(e.aw) + b, store(e.ah) + b,
                      store(e.al) + b, x,
                      ix < nx ? x + ny : x, ix > 1 ? x - ny : x, iz < nz ? x + nslab : x,
                      iz > 1 ? x - nslab : x, ny);
    }
  }
}

void RESID2() {
  const EquationSet& e = solver_set;
  const int32_t n1 = e.n1, n2 = e.n2;
  for (int32_t i2 = 1; i2 <= n2; ++i2) {
    const int32_t b = (i2 - 1) * n1;
    const float* x = store(e.x) + b;
    residual_column_2d(store(e.r) + b, store(e.su) + b, store(e.ap) + b, store(e.hi1) + b,
                       store(e.lo1) + b, store(e.hi2) + b, store(e.lo2) + b, x, i2 < n2 ? x + n1 : x,
                       i2 > 1 ? x - n1 : x, n1);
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

SLAB_KERNEL ResidualSums sum_residuals(const float* __restrict r, const float* __restrict ap,
                                       int32_t n) {
  constexpr int LANES = solver_loops::LANES;
  float all[LANES] = {};
  float unfixed[LANES] = {};
  int32_t i = 1;
  for (; i + LANES - 1 <= n; i += LANES) {
    for (int k = 0; k < LANES; ++k) {
      const float a = std::fabs(r[i + k]);
      all[k] += a;
      unfixed[k] += ap[i + k] < FIXED_AP ? a : 0.0f;
    }
  }
  ResidualSums s;
  for (int k = 0; k < LANES; ++k) s.all += all[k];
  for (int k = 0; k < LANES; ++k) s.unfixed += unfixed[k];
  for (; i <= n; ++i) {
    const float a = std::fabs(r[i]);
    s.all += a;
    if (ap[i] < FIXED_AP) s.unfixed += a;
  }
  return s;
}

void ABSRES(float& s, int32_t r_l0, int32_t ap_l0) {
  s = sum_residuals(store(std::abs(r_l0)), store(ap_l0), NXNYNZ).unfixed;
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
