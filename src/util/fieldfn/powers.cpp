// Power, exponential, logarithmic and trigonometric field functions over the patch range.
#include "util/fieldfn/powers.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/fieldfn/quotients.hpp"

namespace braxo {

using fieldfn::cells;

namespace {

// x**n by repeated squaring; a negative n gives the reciprocal of x**-n, n = 0 gives 1.
float integer_power(float x, int32_t n) {
  // Negating in unsigned arithmetic keeps the most negative n from overflowing.
  uint32_t k = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  float p = (k & 1u) != 0 ? x : 1.0f;
  // x holds successive squares, and p takes those whose bit is set in k. For x = 2 and n = 5, p
  // starts at 2, x becomes 4 (bit clear) and then 16 (bit set), so p = 32; n = -5 returns 1/32.
  while ((k >>= 1) != 0) {
    x = x * x;
    if ((k & 1u) != 0) p = p * x;
  }
  return n < 0 ? 1.0f / p : p;
}

float positive_part(float v) { return v < 0.0f ? 0.0f : v; }

// Whether the REAL exponent a counts as a whole number, and which. Exponents beyond the range
// of an integer take the real power.
bool whole_exponent(float a, int32_t& n) {
  const float m = std::fabs(a);
  // Written as a negated comparison so that a NaN exponent is refused too. The limit keeps the
  // rounded value within int32_t.
  if (!(m < 2.0e9f)) return false;
  // The tolerance is relative: 2.001 counts as 2, while 2.01 does not. From 500 upwards it reaches
  // one half, so every such exponent counts as whole.
  if (std::fabs(m - std::round(m)) > 0.001f * m) return false;
  n = static_cast<int32_t>(std::lround(a));
  return true;
}

constexpr float SMALLEST_BASE = 1.0e-20f;  // added to the clipped bases of the real powers
constexpr float FN52_LARGEST_X = 1.0e6f;
constexpr int FN52_REPORT_UNIT = 14;

// Reports the offending value, the storage number of X and NAMFUN before ending the run.
[[gnu::cold, gnu::noinline, noreturn]] void stop_fn52(float x, int32_t k2) {
  recio::write_list(FN52_REPORT_UNIT,
                    {"f(k2+i)=", x, " k2=", k2, " namfun=", NAMFUN.view()});
  error_stop(1, StopScope::program);
}

}  // namespace

void FN8(int32_t y, int32_t x, float a, float b, float c, float d) {
  // A negative X + b counts as 0 before the power is taken. With a = 2, b = -1, c = 2 and d = 3, X
  // = 4 gives 3 + 2*9 = 21 and X = 0 gives 3.
  cells("FN8", {y, x}, [=](float& Y, float& X) { Y = d + a * std::pow(positive_part(X + b), c); });
}

void FN9(int32_t y, int32_t x, float a, float b, float c, float d) {
  cells("FN9", {y, x}, [=](float& Y, float& X) {
    // The absolute value keeps the power real for a fractional c. The divisor uses X with its
    // sign, so 1 + d*X must not be zero.
    Y = a * std::pow(std::fabs(X + b), c) / (1.0f + d * X);
  });
}

void FN19(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b, float c) {
  const float tiny = TINY;
  cells("FN19", {y, x1, x2, x3, x4},
        [=](float& Y, float& X1, float& X2, float& X3, float& X4) {
          const float v = X4 + c;
          // The test keeps a zero or negative divisor out of the exponential; such cells are set
          // to 0.0.
          Y = v > tiny ? a * X1 * X2 * X3 * std::exp(b / v) : 0.0f;
        });
}

void FN30(int32_t y) {
  // The absolute value keeps the root real for negative cells.
  cells("FN30", {y}, [](float& Y) { Y = std::sqrt(std::fabs(Y)); });
}

void FN31(int32_t y, int32_t x1, int32_t x2, float a, float b, float c) {
  const auto f = fieldfn::frame("FN31", {y, x1, x2});
  using fieldfn::apply;
  // b is tested first, so the special cases of c apply only when b is 1. They use X1 with its
  // sign, whereas this general form clips both bases at 0.
  if (b != 1.0f) {
    apply(f, [=](float& Y, float& X1, float& X2) {
      Y = a * std::pow(positive_part(X1) + SMALLEST_BASE, b) *
          std::pow(positive_part(X2) + SMALLEST_BASE, c);
    });
  } else if (c == -2.0f) {
    apply(f, [=](float& Y, float& X1, float& X2) {
      // The added 1.0e-10 keeps the result finite for X2 = 0: its square is 1.0e-20 and the
      // reciprocal 1.0e20. SMALLEST_BASE squared would have a reciprocal beyond the float range.
      Y = a * X1 * integer_power(positive_part(X2) + 1.0e-10f, -2);
    });
  } else if (c == -1.0f) {
    apply(f, [=](float& Y, float& X1, float& X2) {
      // At X2 = 0 the divisor is SMALLEST_BASE, so the quotient is a*X1*1.0e20 and not a division
      // by zero.
      Y = a * X1 / (positive_part(X2) + SMALLEST_BASE);
    });
  } else if (c == 1.0f) {
    apply(f, [=](float& Y, float& X1, float& X2) { Y = a * X1 * X2; });
  } else if (c == 2.0f) {
    apply(f, [=](float& Y, float& X1, float& X2) { Y = a * X1 * X2 * X2; });
  } else {
    apply(f, [=](float& Y, float& X1, float& X2) {
      Y = a * X1 * std::pow(positive_part(X2) + SMALLEST_BASE, c);
    });
  }
}

void FN32(int32_t y, int32_t x, float a, float b) {
  const float tiny = TINY;
  cells("FN32", {y, x}, [=](float& Y, float& X) {
    const float v = X + b;
    // The old Y is scaled, but where X + b does not exceed TINY it is lost and becomes 0.0.
    Y = v > tiny ? Y * std::exp(a / v) : 0.0f;
  });
}

void FN35(int32_t y, int32_t x, float a, float b) {
  // X is not clipped here, so a negative X needs a whole b to give a number.
  cells("FN35", {y, x}, [=](float& Y, float& X) { Y = Y + a * std::pow(X, b); });
}

void FN36(int32_t y, int32_t x, float a, float b) {
  cells("FN36", {y, x}, [=](float& Y, float& X) { Y = Y + a * std::exp(b * X); });
}

void FN37(int32_t y, int32_t x, float a) {
  int32_t n = 0;
  // The route decides which X are accepted: a negative whole exponent goes to FN52, which stops
  // the run for X outside its limits, while std::pow takes X as it is. An exponent of 0 also goes
  // to FN52 and leaves Y unchanged.
  if (a == 1.0f) {
    FN26(y, x);
  } else if (whole_exponent(a, n)) {
    FN52(y, x, n);
  } else {
    cells("FN37", {y, x}, [a](float& Y, float& X) { Y = Y * std::pow(X, a); });
  }
}

void FN38(int32_t y, int32_t x, float a, float b) {
  cells("FN38", {y, x}, [=](float& Y, float& X) { Y = a * Y * std::exp(b * X); });
}

void FN40(int32_t y) {
  cells("FN40", {y}, [](float& Y) { Y = std::fabs(Y); });
}

void FN41(int32_t y, int32_t x, float a, float b) {
  cells("FN41", {y, x}, [=](float& Y, float& X) { Y = std::sin(a * X + b); });
}

void FN42(int32_t y, int32_t x, float a, float b) {
  cells("FN42", {y, x}, [=](float& Y, float& X) { Y = std::cos(a * X + b); });
}

void FN43(int32_t y, int32_t x, float a, float b) {
  // a*X + b must be positive in every cell for a finite logarithm.
  cells("FN43", {y, x}, [=](float& Y, float& X) { Y = std::log(a * X + b); });
}

void FN44(int32_t y, int32_t x, float a, float b, float c) {
  cells("FN44", {y, x},
        [=](float& Y, float& X) { Y = a * X / (1.0f + b * std::pow(X, c)); });
}

void FN45(int32_t y, int32_t x, float a) {
  cells("FN45", {y, x}, [a](float& Y, float& X) { Y = Y * std::sin(X + a); });
}

void FN50(int32_t y, int32_t n) {
  cells("FN50", {y}, [n](float& Y) { Y = integer_power(Y, n); });
}

void FN51(int32_t y, float a) {
  int32_t n = 0;
  if (a == 1.0f) {
    // Y**1 changes no cell, but the set-up still records the name and checks the range.
    fieldfn::frame("FN51", {y});
  } else if (whole_exponent(a, n)) {
    FN50(y, n);
  } else {
    cells("FN51", {y}, [a](float& Y) { Y = std::pow(Y, a); });
  }
}

void FN52(int32_t y, int32_t x, int32_t n) {
  if (n == 1) {
    FN26(y, x);
    return;
  }
  // For n = 0 this set-up is all that happens, since X**0 = 1 leaves Y as it is.
  const auto f = fieldfn::frame("FN52", {y, x});
  if (n > 1) {
    fieldfn::apply(f, [n](float& Y, float& X) { Y = Y * integer_power(X, n); });
  } else if (n < 0) {
    // A negative exponent requires 0 < X <= FN52_LARGEST_X. FN72 and FN73 make no such test for
    // theirs.
    fieldfn::apply(f, [n, x](float& Y, float& X) {
      // Cells already done keep their new values when a later cell stops the run.
      if (X <= 0.0f || X > FN52_LARGEST_X) stop_fn52(X, x);
      Y = Y * integer_power(std::fabs(X), n);
    });
  }
}

void FN71(int32_t y, int32_t x, float a, float b) {
  if (b == 1.0f) {
    FN2(y, x, 0.0f, a);
  } else if (b == -1.0f) {
    FN6(y, x, 0.0f, a);
  } else {
    cells("FN71", {y, x}, [=](float& Y, float& X) { Y = a * std::pow(std::fabs(X), b); });
  }
}

void FN72(int32_t y, int32_t x, float a, int32_t n) {
  if (n == 1) {
    FN2(y, x, 0.0f, a);
  } else if (n == -1) {
    FN6(y, x, 0.0f, a);
  } else {
    // n = 0 fills Y with a. For a = 8, X = 4 and n = -2 the result is 8/16 = 0.5.
    cells("FN72", {y, x}, [=](float& Y, float& X) { Y = a * integer_power(X, n); });
  }
}

void FN73(int32_t y, int32_t x, float a, int32_t n) {
  cells("FN73", {y, x}, [=](float& Y, float& X) { Y = a * Y * integer_power(X, n); });
}

// In these three, the set-up runs inside the called function, so NAMFUN does not show their own
// names. FNYDX3 with a = 1, Y = 16 and X = 2 gives 16/8 = 2.
void FNCUBE(int32_t y, int32_t x, float a) { FN72(y, x, a, 3); }
void FNQUAR(int32_t y, int32_t x, float a) { FN72(y, x, a, 4); }
void FNYDX3(int32_t y, int32_t x, float a) { FN73(y, x, a, -3); }

void FN75(int32_t y, int32_t x, float a, float b, float c) {
  const float tiny = TINY;
  // TINY is added inside the absolute value, so where X equals b the base is TINY and not 0.
  cells("FN75", {y, x},
        [=](float& Y, float& X) { Y = a * std::pow(std::fabs(X - b + tiny), c); });
}

void FN95(int32_t y, int32_t x, float a, float b, float c) {
  NAMFUN = "FN95";
  if (c == 1.0f) {
    cells("FN95", {y, x}, [=](float& Y, float& X) { Y = a * (X - b); });
  } else {
    // X - b is not clipped, so cells with X below b need a whole c.
    cells("FN95", {y, x}, [=](float& Y, float& X) { Y = a * std::pow(X - b, c); });
  }
  // The lower-case name is stored only after the walk, so the upper-case one stands while cells
  // are being computed.
  NAMFUN = "fn95";
}

void FN96(int32_t y, int32_t x1, int32_t x2, float a) {
  NAMFUN = "FN96";
  // X1*X2 must not be zero for a positive a, nor negative for a fractional one. Y = 12, X1 = 2, X2
  // = 8 and a = 0.5 give 12/4 = 3.
  cells("FN96", {y, x1, x2},
        [a](float& Y, float& X1, float& X2) { Y = Y / std::pow(X1 * X2, a); });
  NAMFUN = "fn96";
}

void FN97(int32_t y, int32_t x1, int32_t x2, float a, float b, float c) {
  NAMFUN = "FN97";
  if (c == 1.0f) {
    cells("FN97", {y, x1, x2}, [=](float& Y, float& X1, float& X2) { Y = a * X1 * (X2 - b); });
  } else {
    // Only X2 - b is raised to c; X1 enters as a plain factor in both branches.
    cells("FN97", {y, x1, x2},
          [=](float& Y, float& X1, float& X2) { Y = a * X1 * std::pow(X2 - b, c); });
  }
  NAMFUN = "fn97";
}

}  // namespace braxo
