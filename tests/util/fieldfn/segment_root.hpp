// The half-angle of a circular segment from its area fraction, solved in double precision: the
// root of θ - 0.5*sin(2θ) = π*X in 0..π, by bisection (the left side grows monotonically).
#pragma once

#include <numbers>

#include <cmath>

namespace braxo::testing_support {

inline double segment_half_angle(double fraction) {
  double lo = 0.0;
  double hi = std::numbers::pi;
  const double target = std::numbers::pi * fraction;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (mid - 0.5 * std::sin(2.0 * mid) < target ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace braxo::testing_support
