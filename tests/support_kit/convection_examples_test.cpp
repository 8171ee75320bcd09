// The convection examples run by the solver: the observed order of the higher-order schemes
// along a row of cells whose exact face values are known, and the bounded schemes on a step
// carried across the square at 45 degrees and at atan(1/2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "support/case_result.hpp"
#include "support/convection_cases.hpp"

namespace braxo::testing_support {
namespace {

// L1 error of H1 against the profile at the cell centres.
double row_error(int n, int scheme, bool mirrored) {
  const CaseResult r = run_case(advection_row(n, scheme, mirrored), 60);
  const std::vector<float>& h = r.fields.at("H1");
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double x = (i - 0.5) / n;
    const double exact = mirrored ? advection_profile(1.0 - x) : advection_profile(x);
    sum += std::fabs(h[static_cast<std::size_t>(i - 1)] - exact) / n;
  }
  return sum;
}

TEST(ConvectionExamples, ObservedOrderAlongARow) {
  struct Case {
    int scheme;
    double least, most;  // bounds of the order observed from 40 to 80 cells
  };
  const Case cases[] = {{0, 0.9, 1.1},  {1, 1.8, 9.0}, {2, 1.8, 9.0}, {3, 1.8, 9.0},
                        {4, 1.8, 9.0},  {7, 1.5, 9.0}, {8, 1.5, 9.0}, {11, 1.5, 9.0}};
  for (const Case& c : cases) {
    const double e20 = row_error(20, c.scheme, false);
    const double e40 = row_error(40, c.scheme, false);
    const double e80 = row_error(80, c.scheme, false);
    const double order = std::log2(e40 / e80);
    std::printf("scheme %2d: L1 %.4e %.4e %.4e, order %.2f %.2f\n", c.scheme, e20, e40, e80,
                std::log2(e20 / e40), order);
    EXPECT_GE(order, c.least) << "scheme " << c.scheme;
    EXPECT_LE(order, c.most) << "scheme " << c.scheme;
    // The flow the other way sees the mirrored profile: the same errors. A scheme whose limiter
    // swings the row between two states (its residual stops changing above its floor) stops in
    // either; their errors differ by some 0.3 %.
    EXPECT_NEAR(row_error(40, c.scheme, true), e40, 5.0E-3 * e40 + 1.0E-7) << c.scheme;
  }
}

struct StepResult {
  double low, high;  // extremes of H1
  int smeared;       // cells strictly between 0.05 and 0.95
  double swing;      // the largest change of H1 in one more sweep
};

// The field of `sweeps` sweeps, whatever the residuals.
std::vector<float> step_field(int scheme, int run_x, int rise_y, int sweeps) {
  BrxdatFile file = skewed_advection(40, scheme, run_x, rise_y);
  file.run(1).set("RESFAC", 1.0e-9).set("LSWEEP", sweeps);
  return run_case(file, 60).fields.at("H1");
}

StepResult step(int scheme, int run_x, int rise_y) {
  const std::vector<float> h = step_field(scheme, run_x, rise_y, 400);
  const std::vector<float> next = step_field(scheme, run_x, rise_y, 401);
  StepResult s{1.0E30, -1.0E30, 0, 0.0};
  for (std::size_t k = 0; k < h.size(); ++k) {
    const double v = h[k];
    s.low = std::min(s.low, v);
    s.high = std::max(s.high, v);
    if (v > 0.05 && v < 0.95) ++s.smeared;
    s.swing = std::max(s.swing, std::fabs(static_cast<double>(next[k]) - v));
  }
  return s;
}

// A steady field of a limiter with 0 <= psi <= 2r is bounded in 2-D as in 1-D: the net flux of
// each direction is (1 + psi(r_e)/2 - psi(r_w)/(2 r_w)) times its upwind difference, a
// non-negative factor, so each cell's value is a weighted mean of its upstream neighbours'.
// Over- and undershoots can only come from sweeps that have not settled: without the false time
// step of the case, SMART, Koren, SUPERBEE (and MC at atan(1/2)) swing by up to 2E-2 from sweep
// to sweep, outside 0..1 by up to 3E-3; the one-sweep swing is checked with the bounds.
TEST(ConvectionExamples, BoundedSchemesKeepTheSteadyStepBoundedAndSharp) {
  for (auto [run_x, rise_y] : {std::pair{1, 1}, std::pair{2, 1}}) {
    const StepResult upwind = step(0, run_x, rise_y);
    const StepResult quick = step(4, run_x, rise_y);
    std::printf("angle %d:%d upwind smeared %d; QUICK %.4f..%.4f smeared %d\n", run_x, rise_y,
                upwind.smeared, quick.low, quick.high, quick.smeared);
    EXPECT_LT(quick.low, -1.0E-3) << "QUICK undershoots";
    EXPECT_GT(quick.high, 1.0 + 1.0E-3) << "QUICK overshoots";
    for (int scheme : {6, 7, 8, 9, 11, 13, 14, 15, 16, 17}) {
      const StepResult s = step(scheme, run_x, rise_y);
      std::printf("  scheme %2d: %.7f..%.7f smeared %d, swing %.1e\n", scheme, s.low, s.high,
                  s.smeared, s.swing);
      EXPECT_LT(s.swing, 1.0E-5) << "scheme " << scheme << " steady";
      EXPECT_GE(s.low, -1.0E-5) << "scheme " << scheme;
      EXPECT_LE(s.high, 1.0 + 1.0E-5) << "scheme " << scheme;
      EXPECT_LT(s.smeared, upwind.smeared) << "scheme " << scheme;
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

// A/A* of isentropic flow at Mach m, gamma 1.4.
double area_ratio(double m) {
  return std::pow((1.0 + 0.2 * m * m) / 1.2, 3.0) / m;
}
// The subsonic Mach number of an area ratio (bisection).
double subsonic_mach(double ratio) {
  double lo = 1.0E-6, hi = 1.0;
  for (int k = 0; k < 100; ++k) {
    const double mid = 0.5 * (lo + hi);
    (area_ratio(mid) > ratio ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Mach 0.25 at the outer radius 1: the Mach number at radius r follows A/A* = r A(0.25)/A*.
// GXMACH's speed is that of each cell's upwind face, the north face r_n for the inward flow.
TEST(ConvectionExamples, RadialNozzleFollowsTheAreaMachRelation) {
  const int n = 40;
  const CaseResult r = run_case(radial_nozzle(n), 60);
  EXPECT_LT(r.last_sweep, 2000) << "converged";
  const std::vector<float>& mach = r.fields.at("MACH");
  const std::vector<float>& ptot = r.fields.at("PTOT");
  const double r0 = 0.4945, dr = (1.0 - r0) / n;
  double worst = 0.0, pmin = 1.0E30, pmax = -1.0E30;
  for (int iy = 1; iy < n; ++iy) {  // the last cell's north face is the inflow boundary
    const double radius = r0 + iy * dr;
    const double expected = subsonic_mach(radius * area_ratio(0.25));
    const double m = mach[static_cast<std::size_t>(iy - 1)];
    worst = std::max(worst, std::fabs(m - expected) / expected);
    EXPECT_NEAR(m, expected, 0.02 * expected) << "iy " << iy;
  }
  for (float p : ptot) pmin = std::min<double>(pmin, p), pmax = std::max<double>(pmax, p);
  std::printf("Mach %.4f (inner) .. %.4f (outer), worst %.2f %%; PTOT %.1f .. %.1f Pa\n",
              mach[0], mach[static_cast<std::size_t>(n - 2)], 100.0 * worst, pmin, pmax);
  EXPECT_LT((pmax - pmin) / pmax, 0.01) << "total pressure constant";
}

}  // namespace
}  // namespace braxo::testing_support
