// Slip laws, face solver and cell update of the algebraic-slip model.
#include "models/two_phase/slip_laws.hpp"

#include <algorithm>
#include <cmath>

namespace braxo::slip_laws {

Constants constants(float nu, float rho_c) {
  Constants c;
  c.c1 = 0.42f / (432.0f * nu * nu);
  c.c2 = 1.0f / (18.0f * nu);
  c.c3 = 1.0f / rho_c;
  return c;
}

float slip(float r, float d, float a, float component, const Constants& c) {
  // The test compares a dimensionless number with 1: at a*|r|*c1*d^3 = 1 the Stokes speed
  // d^2*r*a/(18 nu) equals the constant-drag speed sqrt(4/3 * |r| a d / 0.42).
  if (a * std::fabs(r) * c.c1 * d * d * d >= 1.0f) {
    const float speed = std::sqrt(4.0f / 3.0f * std::fabs(r * a * c.c4 * d));
    return std::copysign(speed, r) * component / a;
  }
  return d * d * r * c.c2 * component;
}

std::optional<float> continuous_face_velocity(std::span<const float> slips,
                                              std::span<const float> r_first,
                                              std::span<const float> r_second, float target,
                                              std::span<int32_t> order) {
  const size_t n = slips.size();
  auto flux = [&](float uc) {
    float sum = 0.0f;
    for (size_t k = 0; k < n; ++k) {
      const float v = uc + slips[k];
      sum += v * (v > 0.0f ? r_first[k] : r_second[k]);
    }
    return sum;
  };
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<int32_t>(k);
  // Breakpoints -s_k in increasing order: largest slip first.
  std::sort(order.begin(), order.begin() + n,
            [&](int32_t a, int32_t b) { return slips[a] > slips[b]; });
  float lo = -slips[order[0]];
  float f_lo = flux(lo);
  // F grows with slope sum R (about 1) outside the breakpoints.
  if (target <= f_lo) return lo + (target - f_lo);
  for (size_t j = 1; j < n; ++j) {
    const float hi = -slips[order[j]];
    const float f_hi = flux(hi);
    if (target <= f_hi) {
      if (f_hi == f_lo) return lo;
      return lo + (hi - lo) * (target - f_lo) / (f_hi - f_lo);
    }
    lo = hi;
    f_lo = f_hi;
  }
  if (target >= f_lo) return lo + (target - f_lo);
  return std::nullopt;  // a NaN in the data: no bracket
}

float update_cell_fractions(std::span<float> r, std::span<const float> start,
                            std::span<const float> change, float divisor, float rlx, float tiny) {
  float sum = 0.0f;
  for (size_t k = 0; k < r.size(); ++k) {
    r[k] = std::clamp(r[k] - rlx * change[k] / (divisor - tiny), 0.0f, 1.0f);
    sum += r[k];
  }
  float moved = 0.0f;
  for (size_t k = 0; k < r.size(); ++k) {
    // All fractions clipped away: there is nothing to renormalise, keep the iteration's start.
    r[k] = sum > 0.0f ? r[k] / sum : start[k];
    moved += std::fabs(r[k] - start[k]);
  }
  return moved;
}

}  // namespace braxo::slip_laws
