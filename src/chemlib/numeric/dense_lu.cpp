// Dense LU factorisation (SGEFA), condition estimate (DLUCON), solution (DLUSLV), determinant
// and inverse (DLUINV). The factorisation and the solves run down columns with unit increment.
#include "chemlib/numeric/dense_lu.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/lu_steps.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo {

using numeric::address;
using numeric::at;

namespace {

// Factors a dense matrix by columns with partial pivoting, then uses the factors for a condition
// estimate, solves, the determinant and the inverse. SGEFA or DLUCON must run first, because
// DLUSLV and DLUINV read the overwritten matrix together with its IPVT. This shape test guards
// each entry before any element is read.
bool dense_shape_ok(int32_t LDA, int32_t N) { return N >= 1 && LDA >= N; }

}  // namespace

void SGEFA(double* A, int32_t LDA, int32_t N, int32_t* IPVT, int32_t& INFO) {
  if (!dense_shape_ok(LDA, N)) {
    INFO = -1;
    return;
  }
  INFO = 0;
  for (int32_t k = 1; k <= N - 1; ++k) {
    double* column_k = address(A, LDA, 1, k);
    // The first row, counting from k, of largest magnitude.
    const int32_t l = IDVMAX(N - k + 1, column_k + (k - 1), 1) + k - 1;
    IPVT[k - 1] = l;
    if (column_k[l - 1] == 0.0) {
      INFO = k;  // a later zero pivot overwrites an earlier one
      continue;
    }
    if (l != k) std::swap(column_k[l - 1], column_k[k - 1]);
    // Storing the multipliers negated lets the column updates below, and the inverse, add
    // multiples instead of subtracting them.
    DVSCAL(N - k, -1.0 / column_k[k - 1], column_k + k, 1);
    for (int32_t j = k + 1; j <= N; ++j) {
      double* column_j = address(A, LDA, 1, j);
      // t is the pivot row's entry, read before the exchange; the exchange is done here column by
      // column, so columns left of k keep their order.
      const double t = column_j[l - 1];
      if (l != k) {
        column_j[l - 1] = column_j[k - 1];
        column_j[k - 1] = t;
      }
      DVAXPY(N - k, t, column_k + k, 1, column_j + k, 1);
    }
  }
  IPVT[N - 1] = N;
  // The loop stops at N - 1, so the last pivot is tested here; for N = 1 this is the only test.
  if (at(A, LDA, N, N) == 0.0) INFO = N;
}

void DLUCON(double* A, int32_t LDA, int32_t N, int32_t* IPVT, double& RCOND, double* Z) {
  if (!dense_shape_ok(LDA, N)) {
    RCOND = 0.0;
    return;
  }
  double anorm = 0.0;
  for (int32_t j = 1; j <= N; ++j) anorm = std::max(anorm, DVASUM(N, address(A, LDA, 1, j), 1));
  int32_t info = 0;
  // The norm has to be taken before this call, which overwrites A with its factors.
  SGEFA(A, LDA, N, IPVT, info);
  RCOND = numeric::reciprocal_condition(numeric::DenseFactors{A, LDA, N}, IPVT, anorm, Z);
}

void DLUSLV(const double* A, int32_t LDA, int32_t N, const int32_t* IPVT, double* B, int32_t JOB) {
  if (!dense_shape_ok(LDA, N)) return;
  numeric::solve_with_factors(numeric::DenseFactors{A, LDA, N}, IPVT, B, JOB);
}

void DLUINV(double* A, int32_t LDA, int32_t N, const int32_t* IPVT, double* DET, double* WORK,
            int32_t JOB) {
  if (!dense_shape_ok(LDA, N)) return;
  if (JOB / 10 != 0) {
    constexpr double TEN = 10.0;
    DET[0] = 1.0;
    DET[1] = 0.0;
    for (int32_t i = 1; i <= N; ++i) {
      // Each real row exchange flips the sign of the determinant.
      if (IPVT[i - 1] != i) DET[0] = -DET[0];
      DET[0] = at(A, LDA, i, i) * DET[0];
      // Leaving on zero also keeps the scaling loop below from running forever, since zero times
      // ten stays below one. Diagonal 4, 50 without exchanges gives 200, stored as 2 and exponent
      // 2.
      if (DET[0] == 0.0) break;
      while (std::fabs(DET[0]) < 1.0) {
        DET[0] = TEN * DET[0];
        DET[1] = DET[1] - 1.0;
      }
      while (std::fabs(DET[0]) >= TEN) {
        DET[0] = DET[0] / TEN;
        DET[1] = DET[1] + 1.0;
      }
    }
  }
  if (JOB % 10 == 0) return;

  // inverse(U) in place.
  for (int32_t k = 1; k <= N; ++k) {
    double& akk = at(A, LDA, k, k);
    akk = 1.0 / akk;
    DVSCAL(k - 1, -akk, address(A, LDA, 1, k), 1);
    for (int32_t j = k + 1; j <= N; ++j) {
      const double t = at(A, LDA, k, j);
      // Cleared because the update covers row k too, where it must leave just t times the inverted
      // pivot.
      at(A, LDA, k, j) = 0.0;
      DVAXPY(k, t, address(A, LDA, 1, k), 1, address(A, LDA, 1, j), 1);
    }
  }
  // inverse(U) * inverse(L), undoing the exchanges column by column.
  for (int32_t k = N - 1; k >= 1; --k) {
    for (int32_t i = k + 1; i <= N; ++i) {
      // The multipliers move to WORK so that column k can hold the inverse, starting from zeros
      // below the diagonal.
      WORK[i - 1] = at(A, LDA, i, k);
      at(A, LDA, i, k) = 0.0;
    }
    for (int32_t j = k + 1; j <= N; ++j)
      DVAXPY(N, WORK[j - 1], address(A, LDA, 1, j), 1, address(A, LDA, 1, k), 1);
    const int32_t l = IPVT[k - 1];
    // A row exchange in A becomes a column exchange in its inverse.
    if (l != k) DVSWAP(N, address(A, LDA, 1, k), 1, address(A, LDA, 1, l), 1);
  }
}

}  // namespace braxo
