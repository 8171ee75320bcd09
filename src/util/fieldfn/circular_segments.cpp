// Circular-segment field functions.
#include "util/fieldfn/circular_segments.hpp"

#include <cmath>

#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

namespace {

constexpr float PI = 3.14159f;
constexpr float TWOPI = 6.28318f;
constexpr float SMALL_FRACTION = 0.0628318f;   // 2π*X at or below: small-angle asymptote
constexpr float LARGE_FRACTION = 6.220348f;    // 2π*X at or above: its mirror near θ = π
constexpr float LARGEST_ANGLE = 3.138448f;
constexpr float SMALLEST_ANGLE = 0.00314159f;
constexpr int MAX_STEPS = 20;

// θ for the fraction x. Near both ends θ - 0.5*sin 2θ behaves as (2/3)θ³ and π - (2/3)(π - θ)³,
// which give θ = 0.5*(6f)^⅓ and θ = 0.5*(2π - (6(2π - f))^⅓) with f = 2πx.
float half_angle(float x, float tol) {
  const float f = TWOPI * x;
  if (f <= SMALL_FRACTION) return 0.5f * std::pow(6.0f * f, 0.33333f);
  if (f >= LARGE_FRACTION) return 0.5f * (TWOPI - std::pow(6.0f * (TWOPI - f), 0.3333f));
  float theta = f <= PI ? 0.5f * std::sqrt(PI * f) : 0.5f * (TWOPI - std::sqrt(PI * (TWOPI - f)));
  for (int step = 0; step < MAX_STEPS; ++step) {
    const float o = 0.5f * std::sin(2.0f * theta) + (PI * x - theta);
    theta = theta + o;
    if (theta > LARGEST_ANGLE) theta = LARGEST_ANGLE;
    if (theta < SMALLEST_ANGLE) theta = SMALLEST_ANGLE;
    if (std::fabs(o) <= tol) break;
  }
  return theta;
}

}  // namespace

void FN101(int32_t y, int32_t x, float tol) {
  fieldfn::cells("FN101", {y, x}, [tol](float& Y, float& X) { Y = half_angle(X, tol); });
}

void FN102(int32_t y, int32_t x, float a, float b, float c) {
  const float k = (c * c * c) * (a * b);
  fieldfn::cells("FN102", {y, x}, [k](float& Y, float& X) {
    const float s = std::sin(X);
    const float co = std::cos(X);
    Y = k * 0.6666667f * (s * s * s - co * (X - 0.5f * std::sin(2.0f * X)));
  });
}

}  // namespace braxo
