// The weighted least-squares polynomial fit, its evaluation and its Taylor coefficients.
#include "chemlib/numeric/polynomial_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chemlib/numeric/message_unit.hpp"

namespace braxo {
namespace {

using testing_support::MessagePackageTest;
using testing_support::summary_lines;
using Lines = std::vector<std::string>;

// One DPOLFT call's outputs. maxdeg must be the value given to the call, because the layout of a
// depends on it: with maxdeg 2, c(2) reads a[7]. w is the caller's weight array as the call left
// it.
struct Fit {
  std::vector<double> a, r, w;
  int32_t ndeg = -1, ierr = -1;
  double eps = 0.0;
  int32_t maxdeg = 0;
  int32_t m = 0;
  double c(int32_t j) const { return a[(2 * maxdeg + 1) + j]; }  // A(K2+j+1)
};

// An empty w means unit weights. The work array has the 3M + 3*MAXDEG + 3 words the call needs,
// and -5 in a and r makes a word left unwritten show up in a comparison.
Fit fit(const std::vector<double>& x, const std::vector<double>& y, int32_t maxdeg, double eps,
        std::vector<double> w = {}) {
  Fit f;
  f.m = static_cast<int32_t>(x.size());
  f.maxdeg = maxdeg;
  f.w = w.empty() ? std::vector<double>(f.m, 1.0) : w;
  f.a.assign(3 * f.m + 3 * maxdeg + 3, -5.0);
  f.r.assign(f.m, -5.0);
  // EPS goes in as the selection rule and comes back as the rms error of the fit, so the tests
  // read f.eps after the call.
  f.eps = eps;
  DPOLFT(f.m, x.data(), y.data(), f.w.data(), maxdeg, f.ndeg, f.eps, f.r.data(), f.ierr,
         f.a.data());
  return f;
}

// Exactly y = 1 + 2x, so any degree from 1 up leaves no residual.
const std::vector<double> X3 = {0.0, 1.0, 2.0}, Y3 = {1.0, 3.0, 5.0};

TEST(PolynomialFit, TheThreePointsOfAStraightLineUnderEachRule) {
  // EPS = 0: degree MAXDEG, the quadratic coefficient 0.
  Fit f = fit(X3, Y3, 2, 0.0);
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.ndeg, 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.r[i], Y3[i], 1e-15);
  EXPECT_NEAR(f.c(2), 0.0, 1e-15);
  EXPECT_EQ(f.eps, 0.0);
  EXPECT_EQ(f.a[0], 2.0);

  // EPS = 0.1: degree 0 leaves 8 > 0.03, degree 1 nothing.
  f = fit(X3, Y3, 2, 0.1);
  // The bound is M*EPS**2 = 3*0.01. The mean is 3, so the constant leaves (-2)**2 + 0 + 2**2 = 8.
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.ndeg, 1);

  // EPS < 0: the exact line passes the F test (F is infinite) and ends the fit.
  f = fit(X3, Y3, 1, -0.05);
  // MAXDEG is 1 here because three points leave the F test no degree of freedom at degree 2, which
  // is refused as invalid input.
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.ndeg, 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.r[i], Y3[i], 1e-15);
  EXPECT_EQ(f.eps, 0.0);

  // EPS > 0 never met: IERR 3 at MAXDEG, EPS the rms error of the constant, sqrt(8/3).
  f = fit(X3, Y3, 0, 1e-3);
  EXPECT_EQ(f.ierr, 3);
  EXPECT_EQ(f.ndeg, 0);
  EXPECT_NEAR(f.eps, std::sqrt(8.0 / 3.0), 1e-7);
}

TEST(PolynomialFit, WeightsAndTheWeightedMean) {
  // W(1) < 0: every weight becomes 1 in the caller's array.
  Fit f = fit(X3, Y3, 1, 0.0, {-1.0, 7.0, 9.0});
  EXPECT_EQ(f.w, (std::vector<double>{1.0, 1.0, 1.0}));
  // MAXDEG 0, EPS 0: the weighted mean.
  f = fit(X3, Y3, 0, 0.0, {1.0, 2.0, 1.0});
  EXPECT_EQ(f.ndeg, 0);
  // A constant fit has one value at all points, so r[1] speaks for the others: 12/4 = 3.
  EXPECT_DOUBLE_EQ(f.r[1], (1.0 + 6.0 + 5.0) / 4.0);
}

TEST(PolynomialFit, AFitWithAMultiplierGivenAtThePoints) {
  // y = x*(1 + 2x): g(x) = x times a line. N < 0 takes g from A(K4+1..K4+M).
  const std::vector<double> x = {1.0, 2.0, 3.0, 4.0};
  // The multiplier is input stored in a, so the array is filled before the call and fit(), which
  // overwrites it, cannot be used.
  std::vector<double> y, w(4, 1.0), r(4), a(3 * 4 + 3 * 1 + 3, 0.0);
  // K1 = 2, K2 = 3, K3 = 6 and K4 = 10, so g goes to a[10] through a[13] of the 18 words.
  const int32_t k4 = (1 + 1) + 1 + (1 + 2) + 4;  // K3 + M with MAXDEG 1
  for (int i = 0; i < 4; ++i) {
    y.push_back(x[i] * (1.0 + 2.0 * x[i]));
    a[k4 + i] = x[i];
  }
  int32_t ndeg = 0, ierr = 0;
  double eps = 0.0;
  DPOLFT(-4, x.data(), y.data(), w.data(), 1, ndeg, eps, r.data(), ierr, a.data());
  // The degree counts only the line that g multiplies, although y itself is quadratic in x.
  EXPECT_EQ(ndeg, 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], y[i], 1e-12);
  EXPECT_NEAR(eps, 0.0, 1e-7);
}

// Ten points in [-1, 2] of y = 1 - 2x + 0.5x**3.
struct Cubic {
  std::vector<double> x, y;
  Cubic() {
    for (int i = 0; i < 10; ++i) {
      x.push_back(-1.0 + 3.0 * i / 9.0);
      y.push_back(1.0 - 2.0 * x.back() + 0.5 * x.back() * x.back() * x.back());
    }
  }
};

TEST(PolynomialFit, TheCubicIsRecoveredEvaluatedAndChosenByEachRule) {
  const Cubic cubic;
  // Degree 5 is above the true one, so the two extra Taylor coefficients must come out as zero to
  // rounding.
  Fit f = fit(cubic.x, cubic.y, 5, 0.0);
  EXPECT_EQ(f.ndeg, 5);
  std::vector<double> tc(6);
  DPTAYL(5, 0.0, tc.data(), f.a.data());
  const std::vector<double> expected = {1.0, -2.0, 0.0, 0.5, 0.0, 0.0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(tc[k], expected[k], 1e-10) << "TC(" << k + 1 << ")";

  // Value and derivatives at a point between the data.
  const double x = 0.3;
  double yfit = 0.0;
  // Seven derivatives are asked of a degree 5 fit; the -1 shows that the last two are stored as
  // zeros, not skipped.
  std::vector<double> yp(7, -1.0);
  DP1VLU(5, 7, x, yfit, yp.data(), f.a.data());
  EXPECT_NEAR(yfit, 1.0 - 2.0 * x + 0.5 * x * x * x, 1e-12);
  // The tolerances widen with the order, since each differentiation magnifies the rounding error
  // of the fit.
  EXPECT_NEAR(yp[0], -2.0 + 1.5 * x * x, 1e-11);
  EXPECT_NEAR(yp[1], 3.0 * x, 1e-10);
  EXPECT_NEAR(yp[2], 3.0, 1e-9);
  EXPECT_NEAR(yp[3], 0.0, 1e-8);
  EXPECT_NEAR(yp[4], 0.0, 1e-7);
  EXPECT_EQ(yp[5], 0.0);  // above the degree
  EXPECT_EQ(yp[6], 0.0);

  f = fit(cubic.x, cubic.y, 5, 1e-8);
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.ndeg, 3);

  // A fixed +-0.01 pattern on the data: the F test at 5 % keeps the cubic.
  std::vector<double> noisy = cubic.y;
  for (int i = 0; i < 10; ++i) noisy[i] += i % 2 ? -0.01 : 0.01;
  f = fit(cubic.x, noisy, 5, -0.05);
  EXPECT_EQ(f.ndeg, 3);
  // R holds the fit of the degree returned.
  for (int i = 0; i < 10; ++i) {
    double value = 0.0, unused = 0.0;
    // No derivatives are requested, so unused only supplies an address.
    DP1VLU(3, 0, cubic.x[i], value, &unused, f.a.data());
    EXPECT_NEAR(f.r[i], value, 1e-14);
    // The bound is twice the disturbance of 0.01, measured from the undisturbed cubic.
    EXPECT_NEAR(f.r[i], cubic.y[i], 0.02);
  }
}

TEST(PolynomialFit, TaylorCoefficientsInBothOrders) {
  std::vector<double> x, y;
  for (int i = 0; i < 5; ++i) {
    x.push_back(i - 1.5);
    y.push_back(1.0 + 2.0 * x.back() + 3.0 * x.back() * x.back());
  }
  Fit f = fit(x, y, 2, 0.0);
  std::vector<double> tc(3);
  DPTAYL(2, 0.0, tc.data(), f.a.data());
  // About 0 the coefficients are 1, 2, 3, constant first; a negative degree argument returns them
  // as 3, 2, 1.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(tc[k], 1.0 + k, 1e-12);
  DPTAYL(-2, 0.0, tc.data(), f.a.data());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(tc[k], 3.0 - k, 1e-12);
  // Degree 1 evaluated from a degree-2 fit: the first two terms of the expansion.
  double yfit = 0.0, yp[2] = {-1.0, -1.0};
  // With L = 0 only the constant is evaluated, so both derivatives are zero, and the -1 values
  // must be overwritten.
  DP1VLU(0, 2, 0.5, yfit, yp, f.a.data());
  EXPECT_EQ(yp[0], 0.0);
  EXPECT_EQ(yp[1], 0.0);
}

TEST_F(MessagePackageTest, InvalidFitParametersEndTheRunAfterIerrTwo) {
  const Lines message = {"  ", " RECOVERABLE ERROR IN...", " DPOLFT-INVALID INPUT PARAMETER.",
                         " ERROR NUMBER =         2", " JOB ABORT DUE TO UNRECOVERED ERROR."};
  // Each case breaks one condition; what names it in a failure message.
  struct Case {
    const char* what;
    int32_t n, maxdeg;
    double eps;
    std::vector<double> x, w;
  };
  const std::vector<double> x3 = X3, ones = {1.0, 1.0, 1.0};
  for (const Case& c :
       {Case{"N 0", 0, 0, 0.0, x3, ones}, Case{"MAXDEG < 0", 3, -1, 0.0, x3, ones},
        Case{"too few points", 3, 3, 0.0, x3, ones},
        Case{"no degree of freedom for the F test", 3, 2, -0.05, x3, ones},
        Case{"a zero weight", 3, 1, 0.0, x3, {1.0, 0.0, 1.0}},
        Case{"two distinct abscissae for degree 2", 3, 2, 0.0, {1.0, 1.0, 2.0}, ones}}) {
    // SetUp runs once per test, not per case. Without this, the table would still hold the
    // previous case's message and its count, and the summary would differ.
    clear_package();
    int32_t ierr = 0, ndeg = 0;
    // w is a copy because DPOLFT may write to the weights. The work array is sized for the largest
    // case, M = 3 and MAXDEG = 3.
    std::vector<double> w = c.w, r(3), a(3 * 3 + 3 * 3 + 3);
    double eps = c.eps;
    const Lines lines = lines_of_stop([&] {
      DPOLFT(c.n, c.x.data(), Y3.data(), w.data(), c.maxdeg, ndeg, eps, r.data(), ierr, a.data());
    });
    EXPECT_EQ(lines, message + summary_lines({{"DPOLFT-INVALID INPUT PARAMETER.", 2, 1, 1}}))
        << c.what;
    // ierr is captured by reference, so its value outlives the stop; it must be set before the
    // message is issued.
    EXPECT_EQ(ierr, 2) << c.what;
  }
}

TEST_F(MessagePackageTest, EvaluationBeyondTheFitOrOfNegativeOrderEndsTheRun) {
  Fit f = fit(X3, Y3, 2, 0.1);  // degree 1
  double yfit = 0.0, yp = 0.0;
  // The limit is the degree the fit returned, 1, not its MAXDEG of 2, so L = 2 is refused.
  EXPECT_EQ(lines_of_stop([&] { DP1VLU(2, 0, 0.5, yfit, &yp, f.a.data()); }),
            (Lines{"  ", " FATAL ERROR IN...",
                   " DP1VLU-THE ORDER OF POLYNOMIAL EVALUATION, L(I1), REQUESTED EXCEEDS THE ",
                   " HIGHEST ORDER FIT, NORD(I2), COMPUTED BY POLFIT -- EXECUTION TERMINATED.",
                   "           IN ABOVE MESSAGE, I1=         2",
                   "           IN ABOVE MESSAGE, I2=         1", " ERROR NUMBER =         8",
                   " JOB ABORT DUE TO FATAL ERROR."} +
             summary_lines({{"DP1VLU-THE ORDER OF ", 8, 2, 1}})));
  clear_package();
  const Lines lines = lines_of_stop([&] { DP1VLU(-1, 0, 0.5, yfit, &yp, f.a.data()); });
  // An assertion, because the next lines index the vector. The text breaks inside a word since the
  // package cuts it every 72 characters.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], " DP1VLU-INVALID INPUT PARAMETER.  ORDER OF POLYNOMIAL EVALUATION REQUESTE");
  EXPECT_EQ(lines[3], " D IS NEGATIVE -- EXECUTION TERMINATED.");
}

}  // namespace
}  // namespace braxo
