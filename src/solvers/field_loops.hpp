// Plain loops over runs of F words that the solvers share: an array is known by its location L0
// and its n words are F[L0+1]..F[L0+n], reached through slab::store(L0)[1..n].
//
// The sums keep sixteen partial sums so that the loop carries no single dependency chain; the
// order of summation differs from a plain serial loop only in rounding.
#pragma once

#include <cmath>
#include <cstdint>

#include "util/slab/slab_words.hpp"

namespace braxo::solver_loops {

inline constexpr int LANES = 16;

// Sum of |p[i]|, i = 1..n.
inline float sum_abs(const float* p, int32_t n) {
  float lane[LANES] = {};
  int32_t i = 1;
  for (; i + LANES - 1 <= n; i += LANES) {
    for (int k = 0; k < LANES; ++k) lane[k] += std::fabs(p[i + k]);
  }
  float s = 0.0f;
  for (int k = 0; k < LANES; ++k) s += lane[k];
  for (; i <= n; ++i) s += std::fabs(p[i]);
  return s;
}

// Sum of p[i]*q[i], i = 1..n, with the lane rule of sum_abs.
inline float sum_products(const float* p, const float* q, int32_t n) {
  float lane[LANES] = {};
  int32_t i = 1;
  for (; i + LANES - 1 <= n; i += LANES) {
    for (int k = 0; k < LANES; ++k) lane[k] += p[i + k] * q[i + k];
  }
  float s = 0.0f;
  for (int k = 0; k < LANES; ++k) s += lane[k];
  for (; i <= n; ++i) s += p[i] * q[i];
  return s;
}

inline void fill(float* p, int32_t n, float v) {
  for (int32_t i = 1; i <= n; ++i) p[i] = v;
}

inline void copy(float* to, const float* from, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) to[i] = from[i];
}

}  // namespace braxo::solver_loops
