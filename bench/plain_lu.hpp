// Gaussian elimination with partial pivoting and its substitution, written as plainly as they
// go, on a column-major n x n array: the yardstick of the library's LU and of the integrators
// that use it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace braxo::bench {

// Multipliers l(i,k) below the diagonal, the pivot rows exchanged in columns k..n.
inline void plain_elimination(double* a, int32_t n, int32_t* piv) {
  auto at = [a, n](int32_t i, int32_t j) -> double& { return a[i + static_cast<size_t>(j) * n]; };
  for (int32_t k = 0; k < n; ++k) {
    int32_t p = k;
    for (int32_t i = k + 1; i < n; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
    piv[k] = p;
    if (at(p, k) == 0.0) continue;
    if (p != k)
      for (int32_t j = k; j < n; ++j) std::swap(at(p, j), at(k, j));
    for (int32_t i = k + 1; i < n; ++i) at(i, k) /= at(k, k);
    for (int32_t j = k + 1; j < n; ++j) {
      const double t = at(k, j);
      for (int32_t i = k + 1; i < n; ++i) at(i, j) -= at(i, k) * t;
    }
  }
}

inline void plain_substitution(const double* a, int32_t n, const int32_t* piv, double* b) {
  auto at = [a, n](int32_t i, int32_t j) { return a[i + static_cast<size_t>(j) * n]; };
  for (int32_t k = 0; k < n; ++k) {
    std::swap(b[k], b[piv[k]]);
    for (int32_t i = k + 1; i < n; ++i) b[i] -= at(i, k) * b[k];
  }
  for (int32_t k = n - 1; k >= 0; --k) {
    b[k] /= at(k, k);
    for (int32_t i = 0; i < k; ++i) b[i] -= at(i, k) * b[k];
  }
}

}  // namespace braxo::bench
