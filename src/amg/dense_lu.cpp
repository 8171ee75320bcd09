// LUFACT_DENSE, LUSOLV_DENSE.
#include "amg/dense_lu.hpp"
#include "util/per_run.hpp"

#include <algorithm>
#include <cmath>

namespace braxo {

namespace {

// The library-wide scale vector of the row pivoting.
float scale[10];
const PerRun per_run{scale};

}  // namespace

void LUFACT_DENSE(float* A, int32_t N, int32_t NP, int32_t* INDX, float& D) {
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

void LUSOLV_DENSE(const float* A, int32_t N, int32_t NP, const int32_t* INDX, float* B) {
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

}  // namespace braxo
