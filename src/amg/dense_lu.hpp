// Dense LU factorisation of the multigrid library's small blocks: Crout's decomposition with
// implicit partial pivoting (each row scaled by its largest magnitude when the pivot is chosen)
// and the matching substitutions. Not the block-correction pair LUFACT/LUSOLV of the solvers.
//
// A is N x N, column-major with leading dimension NP: element (i, j) (1-based) at word
// (i-1) + NP*(j-1). N is at most 10 (the library's scale vector).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace braxo {

// The magnitude below which a pivot counts as 1.0E-20.
inline constexpr float PIVOT_FLOOR = 1.0e-20f;

// The arithmetic of LUFACT_DENSE and LUSOLV_DENSE for an order N and leading dimension NP that
// are int32_t or, where they are known when compiling (the DILU set-up of the compressed arrangements), a
// std::integral_constant, so that the loops unroll; either way every word is formed by the same
// operations in the same order. `scale` holds N words of scratch.
template <class Order, class Lead>
inline void lu_factor(float* A, Order N, Lead NP, int32_t* INDX, float& D, float* scale) {
  auto a = [&](int32_t i, int32_t j) -> float& { return A[(i - 1) + NP * (j - 1)]; };
  D = 1.0f;
  for (int32_t i = 1; i <= N; ++i) {
    float big = 0.0f;
    for (int32_t j = 1; j <= N; ++j) big = std::max(big, std::fabs(a(i, j)));
    // An all-zero row would give the reciprocal of zero and no pivot candidate at all.
    scale[i - 1] = 1.0f / std::max(big, PIVOT_FLOOR);
  }
  for (int32_t j = 1; j <= N; ++j) {
    for (int32_t i = 1; i < j; ++i) {
      float sum = a(i, j);
      for (int32_t k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    float big = 0.0f;
    int32_t imax = j;
    for (int32_t i = j; i <= N; ++i) {
      float sum = a(i, j);
      for (int32_t k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      const float candidate = scale[i - 1] * std::fabs(sum);
      if (candidate >= big) {
        big = candidate;
        imax = i;
      }
    }
    if (imax != j) {
      for (int32_t k = 1; k <= N; ++k) std::swap(a(imax, k), a(j, k));
      D = -D;
      scale[imax - 1] = scale[j - 1];
    }
    INDX[j - 1] = imax;
    if (std::fabs(a(j, j)) < PIVOT_FLOOR) a(j, j) = PIVOT_FLOOR;
    if (j < N) {
      const float r = 1.0f / a(j, j);
      for (int32_t i = j + 1; i <= N; ++i) a(i, j) *= r;
    }
  }
}

template <class Order, class Lead>
inline void lu_solve(const float* A, Order N, Lead NP, const int32_t* INDX, float* B) {
  auto a = [&](int32_t i, int32_t j) { return A[(i - 1) + NP * (j - 1)]; };
  int32_t first = 0;
  for (int32_t i = 1; i <= N; ++i) {
    const int32_t p = INDX[i - 1];
    float sum = B[p - 1];
    B[p - 1] = B[i - 1];
    if (first != 0) {
      for (int32_t j = first; j < i; ++j) sum -= a(i, j) * B[j - 1];
    } else if (std::fabs(sum) > 0.0f) {
      first = i;
    }
    B[i - 1] = sum;
  }
  for (int32_t i = N; i >= 1; --i) {
    float sum = B[i - 1];
    for (int32_t j = i + 1; j <= N; ++j) sum -= a(i, j) * B[j - 1];
    B[i - 1] = sum / a(i, i);
  }
}

// Factorises A in place: the unit lower triangle below the diagonal (its unit diagonal not
// stored), the upper triangle with the diagonal. INDX[j-1]: the row exchanged with row j at step
// j. D: +1.0 or -1.0 after an even or odd number of exchanges. Among equal pivot candidates the
// last row wins; a pivot below 1.0E-20 in magnitude becomes +1.0E-20, and a row whose largest
// magnitude is below that floor (an all-zero row) is scaled as if it were the floor, so that no
// singular block breaks the factorisation.
void LUFACT_DENSE(float* A, int32_t N, int32_t NP, int32_t* INDX, float& D);

// Solves A x = B with the factors of LUFACT_DENSE; B (N words) receives x. The leading zeros of
// the permuted right-hand side are passed over.
void LUSOLV_DENSE(const float* A, int32_t N, int32_t NP, const int32_t* INDX, float* B);

}  // namespace braxo
