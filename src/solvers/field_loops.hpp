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

// x[i] := x[i] + w*r[i] (x[i] + r[i] when not `scaled`), i = 1..n, and the sum of |r[i]| with the
// lane rule of sum_abs, in one pass; x and r do not overlap. The choice is made once, outside the
// loop, so that the loop is one straight line of lanes.
template <bool scaled>
inline float add_correction_lanes(float* __restrict x, const float* __restrict r, int32_t n,
                                  float w) {
  float lane[LANES] = {};
  int32_t i = 1;
  for (; i + LANES - 1 <= n; i += LANES) {
    for (int k = 0; k < LANES; ++k) {
      x[i + k] = scaled ? x[i + k] + w * r[i + k] : x[i + k] + r[i + k];
      lane[k] += std::fabs(r[i + k]);
    }
  }
  float s = 0.0f;
  for (int k = 0; k < LANES; ++k) s += lane[k];
  for (; i <= n; ++i) {
    x[i] = scaled ? x[i] + w * r[i] : x[i] + r[i];
    s += std::fabs(r[i]);
  }
  return s;
}
inline float add_correction(float* x, const float* r, int32_t n, bool scaled, float w) {
  return scaled ? add_correction_lanes<true>(x, r, n, w) : add_correction_lanes<false>(x, r, n, w);
}

inline void fill(float* p, int32_t n, float v) {
  for (int32_t i = 1; i <= n; ++i) p[i] = v;
}

inline void copy(float* to, const float* from, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) to[i] = from[i];
}

}  // namespace braxo::solver_loops
