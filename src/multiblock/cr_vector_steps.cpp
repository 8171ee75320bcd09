// The vector steps of CRJLUN's iteration: plain loops over contiguous words, the sums in lanes.
// An inner product first forms its run's terms (0 at an excluded cell) in a buffer, then adds
// them to the lanes, so that both loops vectorise.
#include "multiblock/cr_vector_steps.hpp"

#include <bit>
#include <cmath>
#include <vector>

#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

constexpr int32_t kLanes = 8;
// A cell with a larger work value is left out of the inner products; tested on the value's bits,
// so that the test needs no branch: a magnitude above the bound, infinity included, but not a NaN
// (which is summed, and stops the iteration through the residual sums).
constexpr uint32_t kExcludedBits = std::bit_cast<uint32_t>(1.0E18f);
inline uint32_t beyond(float v) {
  const uint32_t m = std::bit_cast<uint32_t>(v) & 0x7fffffffu;
  return (m > kExcludedBits) & (m <= 0x7f800000u);
}
// x where mask is all ones, +0 where it is zero.
inline float kept(float x, uint32_t mask) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & mask); }

// The terms of a run: ta = (r - rold)*mq (with r) or rold*mq (without), tb = q*mq, 0 at a cell
// where |mq|, |rold| or |q| exceeds the bound.
template <bool WithR>
SLAB_KERNEL void excluded_products(float* __restrict ta, float* __restrict tb, const float* __restrict r,
                                   const float* __restrict rold, const float* __restrict mq,
                                   const float* __restrict q, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t mask = (beyond(mq[i]) | beyond(rold[i]) | beyond(q[i])) - 1u;
    ta[i] = kept((WithR ? r[i] - rold[i] : rold[i]) * mq[i], mask);
    tb[i] = kept(q[i] * mq[i], mask);
  }
}

// lane[i mod 8] += t[i] (abs: |t[i]|), i = 0..n-1.
template <bool Abs>
SLAB_KERNEL void add_lanes(double* __restrict lane, const float* __restrict t, int32_t n) {
  double a[kLanes];
  for (int32_t k = 0; k < kLanes; ++k) a[k] = lane[k];
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (int32_t k = 0; k < kLanes; ++k) a[k] += Abs ? std::fabs(t[i + k]) : t[i + k];
  }
  for (int32_t k = 0; i + k < n; ++k) a[k] += Abs ? std::fabs(t[i + k]) : t[i + k];
  for (int32_t k = 0; k < kLanes; ++k) lane[k] = a[k];
}

// Two terms of a run's cells, kept for the process (grows with the longest run).
float* terms(int32_t n) {
  static std::vector<float> buffer;
  if (buffer.size() < 2 * static_cast<size_t>(n)) buffer.resize(2 * static_cast<size_t>(n));
  return buffer.data();
}

void inner_products(LaneSums& s, const float* r, const float* rold, const float* mq, const float* q, int32_t n) {
  float* t = terms(n);
  if (r) {
    excluded_products<true>(t, t + n, r, rold, mq, q, n);
  } else {
    excluded_products<false>(t, t + n, r, rold, mq, q, n);
  }
  add_lanes<false>(s.a, t, n);
  add_lanes<false>(s.b, t + n, n);
}

}  // namespace

SLAB_KERNEL void cr_trial_increment(float* __restrict x, const float* __restrict z, int32_t n) {
  for (int32_t i = 0; i < n; ++i) x[i] += z[i];
}

void cr_beta_sums(LaneSums& s, const float* r, const float* rold, const float* mq, const float* q, int32_t n) {
  inner_products(s, r, rold, mq, q, n);
}

SLAB_KERNEL void cr_directions(float* __restrict p, float* __restrict q, const float* __restrict z,
                               const float* __restrict r, const float* __restrict rold, float beta, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    p[i] = z[i] - beta * p[i];
    q[i] = (r[i] - rold[i]) - beta * q[i];
  }
}

void cr_alpha_sums(LaneSums& s, const float* rold, const float* mq, const float* q, int32_t n) {
  inner_products(s, nullptr, rold, mq, q, n);
}

namespace {
SLAB_KERNEL void update_values(float* __restrict x, float* __restrict r, float* __restrict z,
                               const float* __restrict p, float* __restrict rold_then_x, const float* __restrict q,
                               const float* __restrict mq, float alpha, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float step = x[i] - z[i] + alpha * p[i];
    r[i] = rold_then_x[i] + alpha * q[i];
    z[i] = z[i] + alpha * mq[i];
    x[i] = step + z[i];
    rold_then_x[i] = step;
  }
}
}  // namespace

void cr_update(LaneSums& s, float* x, float* r, float* z, const float* p, float* rold_then_x, const float* q,
               const float* mq, float alpha, int32_t n) {
  update_values(x, r, z, p, rold_then_x, q, mq, alpha, n);
  add_lanes<true>(s.a, rold_then_x, n);
  add_lanes<true>(s.b, r, n);
}

}  // namespace braxo
