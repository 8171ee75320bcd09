// POL2S..POL6S, PWL3S, SPL5S with SPLCOF, POWCHK and POWCK2.
#include "formula/scalar_kernels.hpp"

#include <cmath>

#include "formula/statement_parser.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The last argument is the highest coefficient: for x = 2 and coefficients 1, 3, 4, p goes 4, 11,
// 23.
template <class... A>
float horner(float x, float a0, A... rest) {
  const float a[] = {a0, rest...};
  float p = a[sizeof...(A)];
  for (int k = static_cast<int>(sizeof...(A)) - 1; k >= 0; --k) p = p * x + a[k];
  return p;
}

[[noreturn]] void power_overflow() {
  WRTX40("Floating point arithmetic overflow");
  WRTX40("of power operation.");
  FRMERR();
}

// x multiplied n times, or the reciprocal of that for a negative n; long products (whose result
// is 0, 1 or beyond the range of a real anyway) through the library's power.
float integer_power(float x, int32_t n) {
  // Widened first, because the negative of INT32_MIN does not fit in 32 bits.
  const int64_t count = n < 0 ? -int64_t{n} : int64_t{n};
  if (count > 64) return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(n)));
  float r = 1.0f;
  for (int64_t k = 0; k < count; ++k) r *= x;
  return n < 0 ? 1.0f / r : r;
}

}  // namespace

float POL2S(float x, float a0, float a1, float a2) { return horner(x, a0, a1, a2); }
float POL3S(float x, float a0, float a1, float a2, float a3) { return horner(x, a0, a1, a2, a3); }
float POL4S(float x, float a0, float a1, float a2, float a3, float a4) {
  return horner(x, a0, a1, a2, a3, a4);
}
float POL5S(float x, float a0, float a1, float a2, float a3, float a4, float a5) {
  return horner(x, a0, a1, a2, a3, a4, a5);
}
float POL6S(float x, float a0, float a1, float a2, float a3, float a4, float a5, float a6) {
  return horner(x, a0, a1, a2, a3, a4, a5, a6);
}

float PWL3S(float x, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
            float y4) {
  // The strict comparisons keep a segment of zero width from being entered, so equal neighbouring
  // break points never divide by zero.
  if (x1 < x && x < x2) return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
  if (x2 < x && x < x3) return y2 + (x - x2) * (y3 - y2) / (x3 - x2);
  if (x3 < x && x < x4) return y3 + (x - x3) * (y4 - y3) / (x4 - x3);
  if (x <= x1) return y1;
  if (x == x2) return y2;
  if (x == x3) return y3;
  // x >= x4, and whatever break points out of order leave over.
  return y4;
}

// Solves a tridiagonal system for c, with b as its diagonal and d, the interval widths, beside it;
// only afterwards do b and d become coefficients. The x values must differ, since the widths are
// divisors. With n below 3 nothing is written.
void SPLCOF(int32_t n, const float* x, const float* y, float* b, float* c, float* d) {
  if (n < 3) return;
  // 0-based: element i here is element i+1 of the usual 1-based description.
  const int32_t l = n - 1;
  d[0] = x[1] - x[0];
  c[1] = (y[1] - y[0]) / d[0];
  for (int32_t i = 1; i < l; ++i) {
    d[i] = x[i + 1] - x[i];
    b[i] = 2.0f * (d[i - 1] + d[i]);
    c[i + 1] = (y[i + 1] - y[i]) / d[i];
    c[i] = c[i + 1] - c[i];
  }
  // With c[0] and c[l] at zero these end rows make the outer c equal their neighbours, so three
  // points give a parabola. From four points on, the block below replaces the zeros.
  b[0] = -d[0];
  b[l] = -d[l - 1];
  c[0] = 0.0f;
  c[l] = 0.0f;
  if (n > 3) {
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[l] = c[l - 1] / (x[l] - x[l - 2]) - c[l - 2] / (x[l - 1] - x[l - 3]);
    c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
    c[l] = -c[l] * d[l - 1] * d[l - 1] / (x[l] - x[l - 3]);
  }
  for (int32_t i = 1; i <= l; ++i) {
    const float t = d[i - 1] / b[i - 1];
    b[i] = b[i] - t * d[i - 1];
    c[i] = c[i] - t * c[i - 1];
  }
  c[l] = c[l] / b[l];
  for (int32_t i = l - 1; i >= 0; --i) c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
  // Has to come before the loop, which overwrites d[l - 1] and triples c[l - 1].
  b[l] = (y[l] - y[l - 1]) / d[l - 1] + d[l - 1] * (c[l - 1] + 2.0f * c[l]);
  for (int32_t i = 0; i < l; ++i) {
    b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0f * c[i]);
    d[i] = (c[i + 1] - c[i]) / d[i];
    // Tripled only after its last use: step i still needs c[i + 1] unscaled.
    c[i] = 3.0f * c[i];
  }
  c[l] = 3.0f * c[l];
  d[l] = d[l - 1];
}

float SPL5S(float x, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
            float y4, float x5, float y5) {
  const float xs[5] = {x1, x2, x3, x4, x5};
  const float ys[5] = {y1, y2, y3, y4, y5};
  float b[5], c[5], d[5];
  SPLCOF(5, xs, ys, b, c, d);
  constexpr float e = 1.0e-10f;
  if (x < x1) return y1 + e * (b[0] - e * (c[0] + e * d[0]));
  if (x >= x5) return y5 + e * (b[4] + e * (c[4] + e * d[4]));
  // Finds the interval whose right end is the first not below x: with points at 0, 1, 2, 3, 4, x =
  // 2.5 gives i = 2 and s = 0.5.
  int32_t i = 0;
  while (i < 3 && !(x <= xs[i + 1])) ++i;
  const float s = x - xs[i];
  return ys[i] + s * (b[i] + s * (c[i] + s * d[i]));
}

// A real y with an integer value goes to POWCK2, so -2.0 to the power 3.0 is allowed while -2.0 to
// the power 2.5 stops the run.
float POWCHK(float x, float y) {
  if (y - std::round(y) == 0.0f) {
    if (std::fabs(y) < 2.0e9f) return POWCK2(x, static_cast<int32_t>(std::round(y)));
    // An integer exponent beyond the integer range is never converted; the guard is the same.
    if (std::fabs(x) > 1.0e6f && !(std::log(std::fabs(x)) * y < 70.0f)) power_overflow();
    return std::pow(x, y);
  }
  if (x < 0.0f) {
    WRTX40("Negative number raised to non-integer");
    WRTX40("power.");
    FRMERR();
  }
  if (x > 1.0e6f && !(std::log(x) * y < 70.0f)) power_overflow();
  return std::pow(x, y);
}

float POWCK2(float x, int32_t n) {
  const float a = std::fabs(x);
  // For a base of 1.0e10, n = 3 gives about 69.1 and passes, n = 4 gives about 92.1 and stops. A
  // negative n makes the product negative and passes.
  if (a > 1.0e6f && !(std::log(a) * static_cast<float>(n) < 70.0f)) power_overflow();
  return integer_power(x, n);
}

}  // namespace braxo
