// The steps that the dense and the banded LU families share: the solves with the factors and the
// reciprocal condition estimate. Both run on a view of the factors that says where column k keeps
// its multipliers and the part of U above the diagonal, and how far the row sweep of the estimate
// reaches; the arithmetic is the same for both storage forms.
//
// A view provides, for step k (1-based):
//   diag(k)                U(k, k)
//   upper(k, j)            U(k, j), j > k
//   row_end(k, ipvt, ju)   last column j that U(k, j) can be nonzero in (ju is state of the band
//                          view, starting at 0)
//   below(k)               number of multipliers of step k; multipliers(k) their first position
//   above(k)               number of entries of U above the diagonal in column k, rows
//                          k-above(k)..k-1; upper_column(k) the first of them
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo::numeric {

struct DenseFactors {
  const double* a;
  int32_t lda;
  int32_t n;
  double diag(int32_t k) const { return at(a, lda, k, k); }
  double upper(int32_t k, int32_t j) const { return at(a, lda, k, j); }
  int32_t row_end(int32_t /*k*/, const int32_t* /*ipvt*/, int32_t& /*ju*/) const { return n; }
  int32_t below(int32_t k) const { return n - k; }
  const double* multipliers(int32_t k) const {
    return a + (k + static_cast<std::ptrdiff_t>(k - 1) * lda);
  }
  int32_t above(int32_t k) const { return k - 1; }
  const double* upper_column(int32_t k) const { return address(a, lda, 1, k); }
};

struct BandFactors {
  const double* abd;
  int32_t lda;
  int32_t n;
  int32_t ml;
  int32_t mu;
  int32_t m() const { return ml + mu + 1; }
  double diag(int32_t k) const { return at(abd, lda, m(), k); }
  double upper(int32_t k, int32_t j) const { return at(abd, lda, m() - (j - k), j); }
  int32_t row_end(int32_t k, const int32_t* ipvt, int32_t& ju) const {
    ju = std::min(std::max(ju, mu + ipvt[k - 1]), n);
    return ju;
  }
  int32_t below(int32_t k) const { return std::min(ml, n - k); }
  const double* multipliers(int32_t k) const {
    return abd + (m() + static_cast<std::ptrdiff_t>(k - 1) * lda);
  }
  int32_t above(int32_t k) const { return std::min(k, m()) - 1; }
  const double* upper_column(int32_t k) const { return address(abd, lda, m() - above(k), k); }
};

// Solves with the factors: JOB = 0 A*x = b, otherwise trans(A)*x = b; b (n words) becomes x.
template <class Factors>
void solve_with_factors(const Factors& f, const int32_t* ipvt, double* b, int32_t job) {
  const int32_t n = f.n;
  if (job == 0) {
    for (int32_t k = 1; k <= n - 1; ++k) {
      const int32_t l = ipvt[k - 1];
      const double t = b[l - 1];
      if (l != k) {
        b[l - 1] = b[k - 1];
        b[k - 1] = t;
      }
      DVAXPY(f.below(k), t, f.multipliers(k), 1, b + k, 1);
    }
    for (int32_t k = n; k >= 1; --k) {
      b[k - 1] = b[k - 1] / f.diag(k);
      const int32_t lm = f.above(k);
      DVAXPY(lm, -b[k - 1], f.upper_column(k), 1, b + (k - 1 - lm), 1);
    }
    return;
  }
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t lm = f.above(k);
    const double t = DVDOT(lm, f.upper_column(k), 1, b + (k - 1 - lm), 1);
    b[k - 1] = (b[k - 1] - t) / f.diag(k);
  }
  for (int32_t k = n - 1; k >= 1; --k) {
    b[k - 1] += DVDOT(f.below(k), f.multipliers(k), 1, b + k, 1);
    const int32_t l = ipvt[k - 1];
    if (l != k) std::swap(b[l - 1], b[k - 1]);
  }
}

// 1/(sum of |z(i)|), or 0 for a vector that has vanished (the estimate then says singular).
inline double unit_sum_factor(int32_t n, const double* z) {
  const double sum = DVASUM(n, z, 1);
  return sum != 0.0 ? 1.0 / sum : 0.0;
}

// The reciprocal condition estimate in the 1-norm from the factors and the norm anorm of the
// matrix: ||z||/||y|| with trans(A)*y = e and A*z = y, the signs of e chosen while solving with
// trans(U) so that w grows, the vectors rescaled often against overflow. z: n words, workspace;
// on return the last vector, of unit 1-norm.
template <class Factors>
double reciprocal_condition(const Factors& f, const int32_t* ipvt, double anorm, double* z) {
  const int32_t n = f.n;
  auto Z = [z](int32_t i) -> double& { return z[i - 1]; };

  // trans(U)*w = e.
  double ek = 1.0;
  for (int32_t i = 1; i <= n; ++i) Z(i) = 0.0;
  int32_t ju = 0;
  for (int32_t k = 1; k <= n; ++k) {
    const double ukk = f.diag(k);
    if (Z(k) != 0.0) ek = std::copysign(ek, -Z(k));
    if (std::fabs(ek - Z(k)) > std::fabs(ukk)) {
      const double s = std::fabs(ukk) / std::fabs(ek - Z(k));
      DVSCAL(n, s, z, 1);
      ek = s * ek;
    }
    double wk = ek - Z(k);
    double wkm = -ek - Z(k);
    double s = std::fabs(wk);
    double sm = std::fabs(wkm);
    if (ukk != 0.0) {
      wk = wk / ukk;
      wkm = wkm / ukk;
    } else {
      wk = 1.0;
      wkm = 1.0;
    }
    const int32_t jend = f.row_end(k, ipvt, ju);
    for (int32_t j = k + 1; j <= jend; ++j) {
      sm += std::fabs(Z(j) + wkm * f.upper(k, j));
      Z(j) += wk * f.upper(k, j);
      s += std::fabs(Z(j));
    }
    if (s < sm) {
      const double t = wkm - wk;
      wk = wkm;
      for (int32_t j = k + 1; j <= jend; ++j) Z(j) += t * f.upper(k, j);
    }
    Z(k) = wk;
  }
  DVSCAL(n, unit_sum_factor(n, z), z, 1);

  // trans(L)*y = w.
  for (int32_t k = n; k >= 1; --k) {
    if (k < n) Z(k) += DVDOT(f.below(k), f.multipliers(k), 1, z + k, 1);
    if (std::fabs(Z(k)) > 1.0) DVSCAL(n, 1.0 / std::fabs(Z(k)), z, 1);
    std::swap(Z(k), Z(ipvt[k - 1]));
  }
  DVSCAL(n, unit_sum_factor(n, z), z, 1);
  double ynorm = 1.0;

  // L*v = y.
  for (int32_t k = 1; k <= n; ++k) {
    std::swap(Z(k), Z(ipvt[k - 1]));
    const double t = Z(k);
    if (k < n) DVAXPY(f.below(k), t, f.multipliers(k), 1, z + k, 1);
    if (std::fabs(Z(k)) > 1.0) {
      const double s = 1.0 / std::fabs(Z(k));
      DVSCAL(n, s, z, 1);
      ynorm = s * ynorm;
    }
  }
  double s = unit_sum_factor(n, z);
  DVSCAL(n, s, z, 1);
  ynorm = s * ynorm;

  // U*z = v.
  for (int32_t k = n; k >= 1; --k) {
    const double ukk = f.diag(k);
    if (std::fabs(Z(k)) > std::fabs(ukk)) {
      s = std::fabs(ukk) / std::fabs(Z(k));
      DVSCAL(n, s, z, 1);
      ynorm = s * ynorm;
    }
    Z(k) = ukk != 0.0 ? Z(k) / ukk : 1.0;
    const int32_t lm = f.above(k);
    DVAXPY(lm, -Z(k), f.upper_column(k), 1, z + (k - 1 - lm), 1);
  }
  s = unit_sum_factor(n, z);
  DVSCAL(n, s, z, 1);
  ynorm = s * ynorm;

  return anorm != 0.0 ? ynorm / anorm : 0.0;
}

}  // namespace braxo::numeric
