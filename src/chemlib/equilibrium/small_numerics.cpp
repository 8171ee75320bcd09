// SJUEXP, SJLSOL, SJAMAX, SJZERO.
#include "chemlib/equilibrium/small_numerics.hpp"

#include <cmath>
#include <utility>

#include "chemlib/equilibrium/saved_values.hpp"

namespace braxo {

using equilibrium::saved;

// A NaN argument fails both limit tests and comes back as NaN from exp.
double SJUEXP(double X) {
  // SJEQLB makes this call with HUGE itself. An ordinary argument arriving first would become HUGE
  // for the rest of the run.
  if (!saved.huge_fixed) {
    saved.huge_fixed = true;
    saved.HUGE = X;
    saved.XMAX = std::log(X);
    saved.XMIN = -saved.XMAX;
    return X;
  }
  if (X > saved.XMAX) return saved.HUGE;
  if (X < saved.XMIN) return 0.0;
  return std::exp(X);
}

namespace {

constexpr double NEGLIGIBLE = 1.0E-15;

// new := old - q*pivot_value, or 0 when the result is negligible beside old.
double eliminated(double old, double q, double pivot_value) {
  // An old value of 0 keeps its new entry, since |v| < 0 cannot hold. Clearing rounding residue
  // lets the exact zero tests of SJLSOL detect a singular matrix.
  const double v = old - q * pivot_value;
  return std::fabs(v) < NEGLIGIBLE * std::fabs(old) ? 0.0 : v;
}

}  // namespace

void SJLSOL(int32_t LDIM, double* A, double* B, int32_t N, int32_t& IERR) {
  IERR = 1;
  if (N < 1) {
    IERR = 0;
    return;
  }
  if (LDIM < N) return;
  auto a = [&](int32_t i, int32_t j) -> double& {
    return A[(i - 1) + static_cast<int64_t>(LDIM) * (j - 1)];
  };
  // For rows (2, 1) and (1, 3) with B = (3, 5), scaling gives (1, 0.5 | 1.5) and (1/3, 1 | 5/3).
  // Then q = 0.5 leaves 5/6 and 2/3 in row 1, so x1 = 0.8 and x2 = 1.4.
  for (int32_t i = N - 1; i >= 1; --i) {
    const int32_t col = i + 1;
    // Rows 1..col scaled by their largest entry over the columns still in play.
    for (int32_t r = 1; r <= col; ++r) {
      double largest = 0.0;
      for (int32_t j = 1; j <= col; ++j) largest = std::fmax(largest, std::fabs(a(r, j)));
      if (largest == 0.0) return;
      const double scale = 1.0 / largest;
      for (int32_t j = 1; j <= col; ++j) a(r, j) *= scale;
      B[r - 1] *= scale;
    }
    int32_t pivot = 1;
    for (int32_t r = 2; r <= col; ++r)
      if (std::fabs(a(r, col)) > std::fabs(a(pivot, col))) pivot = r;
    if (a(pivot, col) == 0.0) return;
    if (pivot != col) {
      // Entries of these rows beyond col are stale and not read again, so they stay behind.
      // Swapping rows leaves the order of the unknowns unchanged.
      for (int32_t j = 1; j <= col; ++j) std::swap(a(pivot, j), a(col, j));
      std::swap(B[pivot - 1], B[col - 1]);
    }
    for (int32_t k = 1; k <= i; ++k) {
      if (a(k, col) == 0.0) continue;
      const double q = a(k, col) / a(col, col);
      for (int32_t j = 1; j <= i; ++j) a(k, j) = eliminated(a(k, j), q, a(col, j));
      B[k - 1] = eliminated(B[k - 1], q, B[col - 1]);
    }
  }
  // Forward substitution on the lower triangle left.
  if (a(1, 1) == 0.0) return;
  B[0] = B[0] / a(1, 1);
  for (int32_t i = 2; i <= N; ++i) {
    double numerator = B[i - 1];
    double largest = std::fabs(B[i - 1]);
    for (int32_t k = 1; k < i; ++k) {
      const double term = a(i, k) * B[k - 1];
      numerator -= term;
      largest = std::fmax(largest, std::fabs(term));
    }
    if (std::fabs(numerator) < NEGLIGIBLE * largest) numerator = 0.0;
    // a(i, i) was the pivot of its own elimination step, tested non-zero there and untouched
    // since.
    B[i - 1] = numerator / a(i, i);
  }
  IERR = 0;
}

void SJAMAX(double V, double& VMAX) { VMAX = std::fmax(std::fabs(V), VMAX); }

// The comparison is strict, so VREF = 0 clears nothing. SJAMAX run over a sum's terms from VMAX =
// 0 yields a suitable VREF: terms 3, -5 and 2 give 5, and a sum below 5.0E-13 in magnitude becomes
// 0.
void SJZERO(double& V, double VREF) {
  if (VREF * 1.0E-13 > std::fabs(V)) V = 0.0;
}

}  // namespace braxo
