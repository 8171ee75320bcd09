// The vector steps of CRJLUN's iteration: plain loops over contiguous words, the sums in lanes.
#include "multiblock/cr_vector_steps.hpp"

#include <cmath>

#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

constexpr float kExcluded = 1.0E18f;  // a cell with a larger work value is left out of the sums
constexpr int32_t kLanes = 8;

// Adds term(i) of the n cells to lanes i mod 8 of `lane`.
template <class Term>
inline void lane_sum(double* lane, int32_t n, Term term) {
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
#pragma GCC unroll 8
    for (int32_t k = 0; k < kLanes; ++k) lane[k] += term(i + k);
  }
  for (int32_t k = 0; i + k < n; ++k) lane[k] += term(i + k);
}

inline bool counted(float a, float b, float c) {
  return !(std::fabs(a) > kExcluded || std::fabs(b) > kExcluded || std::fabs(c) > kExcluded);
}

}  // namespace

SLAB_KERNEL void cr_trial_increment(float* __restrict x, float* __restrict rold, const float* __restrict z,
                                    const float* __restrict r, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    x[i] += z[i];
    rold[i] = r[i];
  }
}

SLAB_KERNEL void cr_beta_sums(LaneSums& s, const float* __restrict r, const float* __restrict rold,
                              const float* __restrict mq, const float* __restrict q, int32_t n) {
  double a[kLanes], b[kLanes];
  for (int32_t k = 0; k < kLanes; ++k) a[k] = s.a[k], b[k] = s.b[k];
  lane_sum(a, n, [&](int32_t i) { return counted(mq[i], rold[i], q[i]) ? double{(r[i] - rold[i]) * mq[i]} : 0.0; });
  lane_sum(b, n, [&](int32_t i) { return counted(mq[i], rold[i], q[i]) ? double{q[i] * mq[i]} : 0.0; });
  for (int32_t k = 0; k < kLanes; ++k) s.a[k] = a[k], s.b[k] = b[k];
}

SLAB_KERNEL void cr_directions(float* __restrict p, float* __restrict q, const float* __restrict z,
                               const float* __restrict r, const float* __restrict rold, float beta, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    p[i] = z[i] - beta * p[i];
    q[i] = (r[i] - rold[i]) - beta * q[i];
  }
}

SLAB_KERNEL void cr_alpha_sums(LaneSums& s, const float* __restrict rold, const float* __restrict mq,
                               const float* __restrict q, int32_t n) {
  double a[kLanes], b[kLanes];
  for (int32_t k = 0; k < kLanes; ++k) a[k] = s.a[k], b[k] = s.b[k];
  lane_sum(a, n, [&](int32_t i) { return counted(rold[i], mq[i], q[i]) ? double{rold[i] * mq[i]} : 0.0; });
  lane_sum(b, n, [&](int32_t i) { return counted(rold[i], mq[i], q[i]) ? double{q[i] * mq[i]} : 0.0; });
  for (int32_t k = 0; k < kLanes; ++k) s.a[k] = a[k], s.b[k] = b[k];
}

SLAB_KERNEL void cr_update(LaneSums& s, float* __restrict x, float* __restrict r, const float* __restrict z,
                           const float* __restrict p, const float* __restrict rold, const float* __restrict q,
                           float alpha, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    x[i] = x[i] - z[i] + alpha * p[i];
    r[i] = rold[i] + alpha * q[i];
  }
  double a[kLanes], b[kLanes];
  for (int32_t k = 0; k < kLanes; ++k) a[k] = s.a[k], b[k] = s.b[k];
  lane_sum(a, n, [&](int32_t i) { return double{std::fabs(x[i])}; });
  lane_sum(b, n, [&](int32_t i) { return double{std::fabs(r[i])}; });
  for (int32_t k = 0; k < kLanes; ++k) s.a[k] = a[k], s.b[k] = b[k];
}

}  // namespace braxo
