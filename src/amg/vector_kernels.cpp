// VAXPY, VDOT and the norm sums.
#include "amg/vector_kernels.hpp"

#include <cmath>

namespace braxo {

namespace {

// Updates and sums float vectors. VDOT and axpy_then_dot pass lane_sum a term to add, while
// norm_sums keeps two sets of lanes itself.
constexpr int32_t LANES = NormLanes::LANES;

// Calls term once per index in increasing order, so a term may also write. For n = 19 the lanes
// take words 0 to 15 and s takes 16 to 18.
template <class Term>
double lane_sum(int32_t n, Term&& term) {
  double lane[LANES] = {};
  int32_t i = 0;
  for (; i + LANES <= n; i += LANES) {
    for (int32_t k = 0; k < LANES; ++k) lane[k] += term(i + k);
  }
  double s = 0.0;
  for (; i < n; ++i) s += term(i);
  for (double v : lane) s += v;
  return s;
}

}  // namespace

void VAXPY(int32_t n, float a, const float* x, float* y) {
  for (int32_t i = 0; i < n; ++i) y[i] = a * x[i] + y[i];
}

float VDOT(int32_t n, const float* x, const float* y) {
  return static_cast<float>(
      lane_sum(n, [&](int32_t i) { return static_cast<double>(x[i]) * static_cast<double>(y[i]); }));
}

float axpy_then_dot(int32_t n, float a, const float* x, float* y, const float* z) {
  return static_cast<float>(lane_sum(n, [&](int32_t i) {
    // Stored first, so the product sees the new y even when z is y.
    y[i] = a * x[i] + y[i];
    return static_cast<double>(z[i]) * static_cast<double>(y[i]);
  }));
}

NormSums norm_sums(const float* x, int32_t n) {
  double abs[LANES] = {}, squares[LANES] = {};
  int32_t i = 0;
  for (; i + LANES <= n; i += LANES) {
    for (int32_t k = 0; k < LANES; ++k) {
      const double v = x[i + k];
      abs[k] += std::fabs(v);
      squares[k] += v * v;
    }
  }
  NormSums s{0.0, 0.0};
  for (; i < n; ++i) {
    const double v = x[i];
    s.abs += std::fabs(v);
    s.squares += v * v;
  }
  // Tail first, then lanes upward, as NormLanes::sums does; another order could round differently.
  for (int32_t k = 0; k < LANES; ++k) s.abs += abs[k], s.squares += squares[k];
  return s;
}

}  // namespace braxo
