// The bracketing zero finder: zeros found within their tolerance, bisection forced where secant
// steps crawl, and every outcome code.
#include "chemlib/numeric/bracketing_zero.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace braxo {
namespace {

struct Search {
  double b = 0.0, c = 0.0;
  int32_t istat = 0;
  std::vector<double> calls;  // the arguments F was called with, in order
};

Search search(const std::function<double(double)>& f, double b, double c, double reltol,
              double abstol) {
  Search s;
  s.b = b;
  s.c = c;
  DROOTB(
      [&](double x) {
        s.calls.push_back(x);
        return f(x);
      },
      s.b, s.c, reltol, abstol, s.istat);
  return s;
}

// A function with a known zero and the interval and relative tolerance of its search.
struct Case {
  const char* what;
  std::function<double(double)> f;
  double b, c, reltol, zero;
};

TEST(BracketingZero, SmoothFunctionsConvergeWithinTheirTolerance) {
  const std::vector<Case> cases = {
      {"cos", [](double x) { return std::cos(x); }, 0.0, 3.0, 1e-10, std::numbers::pi / 2.0},
      {"x^3 - 2x - 5", [](double x) { return x * x * x - 2.0 * x - 5.0; }, 2.0, 3.0, 1e-12,
       2.0945514815423265},
      {"exp(x) - 2", [](double x) { return std::exp(x) - 2.0; }, 0.0, 1.0, 1e-12,
       std::numbers::ln2},
  };
  for (const Case& c : cases) {
    const Search s = search(c.f, c.b, c.c, c.reltol, 0.0);
    EXPECT_EQ(s.istat, 1) << c.what;
    EXPECT_NEAR(s.b, c.zero, 2.0 * c.reltol * std::fabs(c.zero)) << c.what;
    EXPECT_LT(s.calls.size(), 20u) << c.what;
  }
}

TEST(BracketingZero, BisectionIsForcedWhereSecantStepsWouldCrawl) {
  const std::vector<Case> cases = {
      {"(x-1)^3", [](double x) { return (x - 1.0) * (x - 1.0) * (x - 1.0); }, 0.0, 3.0, 1e-12, 1.0},
      {"atan(1e6 (x-0.3))", [](double x) { return std::atan(1e6 * (x - 0.3)); }, 0.0, 1.0, 1e-12,
       0.3},
  };
  for (const Case& c : cases) {
    const Search s = search(c.f, c.b, c.c, c.reltol, 0.0);
    const double tolerance = c.reltol * c.zero;
    EXPECT_TRUE(s.istat == 1 || s.istat == 2) << c.what << ": ISTAT " << s.istat;
    EXPECT_NEAR(s.b, c.zero, 2.0 * tolerance) << c.what;
    const double bound = 2.5 * std::log2(std::fabs(c.c - c.b) / tolerance) + 10.0;
    EXPECT_LE(static_cast<double>(s.calls.size()), bound) << c.what;
  }
}

TEST(BracketingZero, EveryOutcome) {
  // The first secant step lands on the zero: three evaluations, C first.
  Search s = search([](double x) { return x - 1.0; }, 0.0, 3.0, 0.0, 0.0);
  EXPECT_EQ(s.istat, 2);
  EXPECT_EQ(s.b, 1.0);
  EXPECT_EQ(s.c, 3.0);
  EXPECT_EQ(s.calls, (std::vector<double>{3.0, 0.0, 1.0}));

  // A zero at the starting C: it becomes B after the two first evaluations.
  s = search([](double x) { return x - 3.0; }, 0.0, 3.0, 0.0, 0.0);
  EXPECT_EQ(s.istat, 2);
  EXPECT_EQ(s.b, 3.0);
  EXPECT_EQ(s.calls.size(), 2u);

  // No change of sign: the interval closes on the minimum of |F|.
  s = search([](double x) { return x * x + 1.0; }, -1.0, 2.0, 0.0, 1e-10);
  EXPECT_EQ(s.istat, 4);
  EXPECT_NEAR(s.b, 0.0, 1e-4);
  // Without an absolute tolerance the interval never closes around 0: 501 evaluations.
  s = search([](double x) { return x * x + 1.0; }, -1.0, 2.0, 0.0, 0.0);
  EXPECT_EQ(s.istat, 5);
  EXPECT_EQ(s.calls.size(), 501u);

  // A pole: a change of sign, but |F(B)| larger than at both ends.
  s = search([](double x) { return 1.0 / (x - 1.1); }, 0.0, 3.0, 1e-12, 0.0);
  EXPECT_EQ(s.istat, 3);
  EXPECT_NEAR(s.b, 1.1, 1e-11);
}

}  // namespace
}  // namespace braxo
