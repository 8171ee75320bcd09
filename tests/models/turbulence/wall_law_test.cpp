// The law of the wall as point functions: EW at its ends and its joins, PFUNR, WFSOLV against
// the root of its own law found by bisection in double precision, WFRESI, and the bounds of
// a zero Reynolds number and a missing iteration limit.
#include "models/turbulence/wall_law.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

class WallLaw : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    EWAL = 8.6f;
    AK = 0.41f;
    INDVAR = 14;
    PRNDTL[14] = 0.7f;
  }
  void TearDown() override { testing_support::reset_global_state(); }
};

double ew_double(double k) {
  if (k < 3.7) return 8.6;
  if (k > 100.0) return 29.7 / k;
  const double r = 29.7 / k, a = 0.02248 * (100.0 - k) * std::pow(k, -0.564);
  const double b = 1.0 + (2.0 * a - 3.0) * a * a;
  return r / std::sqrt(b + (1.0 - b) * (r / 8.6) * (r / 8.6));
}

// The root of g in [lo, hi] by bisection, g changing sign across it.
double bisect(const std::function<double(double)>& g, double lo, double hi) {
  double glo = g(lo);
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    const double gm = g(mid);
    if ((gm < 0.0) == (glo < 0.0)) {
      lo = mid;
      glo = gm;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

TEST_F(WallLaw, LogLawConstantOfTheRoughnessReynoldsNumber) {
  EXPECT_EQ(EW(3.69f), 8.6f);
  EXPECT_NEAR(EW(100.0f), 0.297f, 1.0E-6f);
  EXPECT_NEAR(EW(200.0f), 0.1485f, 1.0E-6f);
  // The blend joins the smooth value at 3.7 and the fully rough one at 100.
  EXPECT_NEAR(EW(3.7f), 8.6f, 0.01f);
  EXPECT_NEAR(EW(99.999f), 29.7f / 99.999f, 1.0E-4f);
  EXPECT_EQ(NAMFUN, "ew");
}

TEST_F(WallLaw, RoughPFunction) {
  EXPECT_FLOAT_EQ(PFUNR(8.6f, 2.5f), 2.5f);
  // q = 2: PJ*2^-0.6 + 3.15*0.7^0.695*(1/8.6)^0.359
  const double expected = 2.5 * std::pow(2.0, -0.6) +
                          3.15 * std::pow(0.7, 0.695) * std::pow(1.0 / 8.6, 0.359);
  EXPECT_NEAR(PFUNR(4.3f, 2.5f), expected, 1.0E-5);
}

TEST_F(WallLaw, SkinFrictionIsTheRootOfItsLaw) {
  struct Case {
    float re;
    int law;
    bool rough;
    float rek;
  };
  const Case cases[] = {
      {1.0E4f, 0, false, 0.0f}, {1.0E4f, 1, false, 0.0f}, {5.0E5f, 0, true, 2.0E4f},
      {5.0E5f, 1, true, 2.0E4f}, {200.0f, 1, false, 0.0f}, {200.0f, 1, true, 3.0E3f},
  };
  for (const Case& c : cases) {
    float e = 0.0f;
    const float s = WFSOLV(c.re, 50, c.law, c.rough, c.rek, e);
    const double re = c.re, ak = 0.41;
    double root;
    if (c.law == 0 || c.re > 400.0f) {
      // S = AK/ln(S*E*RE + 1.01), E at k+ = S*REK on a rough wall.
      root = bisect([&](double sv) {
        const double ew = c.rough ? ew_double(sv * c.rek) : 8.6;
        return sv - ak / std::log(sv * ew * re + 1.01);
      }, 1.0E-3, 1.0);
    } else {
      // The fixed point of the single-formula iteration on X = AK/S.
      root = ak / bisect([&](double x) {
        const double ew = c.rough ? ew_double(c.rek / x * ak) : 8.6;
        const double c2 = ak / ew;
        const double a = (std::exp(x) - (1.0 + x + x * x / 2.0 + x * x * x / 6.0)) * c2;
        return x * x + x * a + std::pow(x, 5) * c2 / 24.0 - ak * ak * re;
      }, 0.5, 30.0);
    }
    const double expected = std::max(root * root, 1.0 / re);
    EXPECT_NEAR(s, expected, 2.0E-3 * expected)
        << "RE " << c.re << " law " << c.law << " rough " << c.rough;
    if (c.law == 0) {
      EXPECT_EQ(e, 8.6f) << "law 0 keeps EWAL";
    }
    if (c.law != 0 && c.rough) {
      EXPECT_LT(e, 8.6f) << "the rough wall's E comes back";
    }
  }
}

TEST_F(WallLaw, LaminarBoundAndIterationLimit) {
  float e = 0.0f;
  EXPECT_EQ(WFSOLV(1.0f, 20, 0, false, 0.0f, e), 1.0f) << "S^2 < 1 gives the laminar value";
  // No wall velocity: the laminar bound stays finite.
  const float at_rest = WFSOLV(0.0f, 20, 1, false, 0.0f, e);
  EXPECT_TRUE(std::isfinite(at_rest));
  EXPECT_FLOAT_EQ(at_rest, 1.0E20f);
  // No limit given: the iteration still ends, at the root.
  const float unlimited = WFSOLV(1.0E4f, 0, 0, false, 0.0f, e);
  EXPECT_NEAR(unlimited, WFSOLV(1.0E4f, 50, 0, false, 0.0f, e), 1.0E-7f);
  EXPECT_NEAR(WFSOLV(1.0E4f, -3, 1, false, 0.0f, e), unlimited, 1.0E-5f);
}

TEST_F(WallLaw, StantonNumber) {
  // P = 0 and PRTL = 1: max(S, 1/(RE*PRL)).
  EXPECT_FLOAT_EQ(WFRESI(1.0E4f, 0.003f, 0.7f, 1.0f, 0.0f, false, 8.6f), 0.003f);
  EXPECT_FLOAT_EQ(WFRESI(100.0f, 0.003f, 0.7f, 1.0f, 0.0f, false, 8.6f), 1.0f / 70.0f);
  const float s = 0.003f, pj = 2.0f;
  EXPECT_NEAR(WFRESI(1.0E4f, s, 0.7f, 0.9f, pj, false, 8.6f),
              s / ((1.0f + pj * std::sqrt(s)) * 0.9f), 1.0E-8f);
  // Rough: the P function at the laminar Prandtl number given, which is put back after.
  PRNDTL[14] = 5.0f;
  const float p = 2.0f * std::pow(2.0f, -0.6f) +
                  3.15f * std::pow(0.7f, 0.695f) * std::pow(1.0f / 8.6f, 0.359f);
  EXPECT_NEAR(WFRESI(1.0E4f, s, 0.7f, 0.9f, pj, true, 4.3f),
              s / ((1.0f + p * std::sqrt(s)) * 0.9f), 1.0E-7f);
  EXPECT_EQ(PRNDTL[14], 5.0f);
  EXPECT_TRUE(std::isfinite(WFRESI(0.0f, s, 0.7f, 1.0f, 0.0f, false, 8.6f)));
}

}  // namespace
}  // namespace braxo
