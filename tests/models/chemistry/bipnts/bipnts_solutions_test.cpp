// The two-point solver on problems with known answers, served by the test's own residuals,
// Jacobians and solves: the order of requests, the stages, the print levels' requests, fresh
// starts and refused resumptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "models/chemistry/bipnts/bipnts.hpp"
#include "models/chemistry/bipnts/boundary_value_problems.hpp"
#include "models/chemistry/bipnts/two_point_caller.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::bipnts_test {
namespace {

using testing_support::RecordedUnit;

// The mesh fills PMAX completely, so these tests also run at the exact limit on points.
TwoPointCaller linear_caller() {
  TwoPointCaller c(linear_problem(), 0, 1, 11);
  uniform_mesh(c, 11);
  return c;
}

TEST(BipntsLinear, OneNewtonStepInExactlyTheseRequests) {
  TwoPointCaller c = linear_caller();
  // A copy is taken before the run, because SOLN is overwritten with the answer.
  std::vector<double> start(c.soln.begin(), c.soln.begin() + 11);
  std::vector<double> first_xfer;
  c.before_service = [&](TwoPointCaller& k, const std::string&) {
    // The hook runs before each request is served, and the emptiness test keeps only the vector of
    // the first one.
    if (first_xfer.empty()) first_xfer.assign(k.xfer.begin(), k.xfer.begin() + 11);
  };
  ASSERT_TRUE(c.run());
  EXPECT_EQ(c.requests, (std::vector<std::string>{"SAVSOL", "FUNCTN", "JACOBN", "FUNCTN", "SOLVE",
                                                  "FUNCTN", "SOLVE", "SAVSOL"}));
  EXPECT_EQ(first_xfer, start) << "the first SAVSOL carries SOLN unchanged";
  EXPECT_TRUE(c.a.SOLVED);
  EXPECT_FALSE(c.a.ERROR);
  EXPECT_EQ(c.a.REASON, 0);
  EXPECT_FALSE(c.a.RESUME);
  for (int32_t k = 0; k < 11; ++k) {
    const double x = c.mesh[k];
    // The three-point second difference has no truncation error for a cubic, ((x+h)^3 - 2x^3 +
    // (x-h)^3) / h^2 = 6x, so a tolerance at rounding level holds even with 11 points.
    EXPECT_NEAR(c.soln[k], x * x * x, 1.0e-12) << "point " << k;
  }
  // The closing SAVSOL must carry the final solution: a change to SOLN after that request would
  // make the two differ.
  EXPECT_EQ(c.saved, std::vector<double>(c.soln.begin(), c.soln.begin() + 11));
  c.expect_guards_intact();
}

TEST(BipntsLinear, NegativeNstep0TimeStepsOnly) {
  TwoPointCaller c = linear_caller();
  // The sign selects time steps alone and the magnitude their number, which gives the 1 + 5 = 6
  // STOSOL requests below.
  c.a.NSTEP0 = -5;
  std::vector<bool> trans;
  // One entry is recorded for each request, so trans[i] belongs to requests[i].
  c.before_service = [&](TwoPointCaller& k, const std::string&) { trans.push_back(k.a.TRANS); };
  ASSERT_TRUE(c.run());
  EXPECT_TRUE(c.a.SOLVED);
  EXPECT_EQ(c.count("STOSOL"), 6) << "the start and five completed steps";
  int steady_jacobians = 0;
  for (size_t i = 0; i < c.requests.size(); ++i) {
    // Counts the JACOBN requests made with TRANS off, that is for the steady problem.
    steady_jacobians += c.requests[i] == "JACOBN" && !trans[i] ? 1 : 0;
  }
  EXPECT_EQ(steady_jacobians, 0) << "no Newton solve of the steady problem";
  EXPECT_EQ(c.requests.back(), "SAVSOL");
  EXPECT_EQ(c.saved, std::vector<double>(c.soln.begin(), c.soln.begin() + 11));
}

TEST(BipntsLinear, SecondPassStartsFromTheFirst) {
  TwoPointCaller c = linear_caller();
  // Each pass solves the linear problem with one Jacobian. SAVSOL comes once for the start and
  // once at the end of each pass, hence 2 and 3 below.
  c.a.PASSES = 2;
  std::vector<int32_t> passes;
  c.before_service = [&](TwoPointCaller& k, const std::string&) { passes.push_back(k.a.PASS); };
  ASSERT_TRUE(c.run());
  EXPECT_TRUE(c.a.SOLVED);
  EXPECT_EQ(c.count("JACOBN"), 2);
  EXPECT_EQ(c.count("SAVSOL"), 3);
  // The second pass's requests come after the first pass's SAVSOL.
  const size_t second_save = 4 + 3;  // SAVSOL, FUNCTN, JACOBN, FUNCTN, SOLVE, FUNCTN, SOLVE, SAVSOL
  // Guards the index second_save + 1 used below.
  ASSERT_GT(passes.size(), second_save + 1);
  // Request 7, counted from zero, is the SAVSOL that closes the first pass. Its two neighbours, 6
  // and 8, are checked and must lie in different passes.
  EXPECT_EQ(passes[second_save - 1], 1);
  EXPECT_EQ(passes[second_save + 1], 2);
  // At the end PASS is back at 1 and does not stay at the last pass.
  EXPECT_EQ(c.a.PASS, 1);
}

TEST(BipntsLinear, PrintLevelsDecideTheShowRequests) {
  struct Case {
    int32_t level1, level2, unit;
    int shows;
  };
  // LEVEL(2) never exceeds LEVEL(1) in these rows, because the driver refuses such a pair with an
  // error.
  const Case cases[] = {
      {0, 0, 0, 0},   // nothing shown
      {1, 1, 0, 2},   // the initial guess and the final solution, even without a print unit
      {2, 2, 0, 1},   // the initial guess only; NEWTON shows only with a print unit
      {2, 2, 71, 2},  // the initial guess and NEWTON's solution, not the final one
      {3, 1, 71, 2},  // the initial guess and the final solution
  };
  for (const Case& k : cases) {
    RecordedUnit unit(71);
    TwoPointCaller c = linear_caller();
    c.a.LEVEL[0] = k.level1;
    c.a.LEVEL[1] = k.level2;
    c.a.PRUNIT = k.unit;
    ASSERT_TRUE(c.run());
    EXPECT_TRUE(c.a.SOLVED);
    EXPECT_EQ(c.count("SHOSOL"), k.shows) << "LEVEL " << k.level1 << "," << k.level2 << " unit "
                                          << k.unit;
    if (k.shows > 0) {
      // Whatever else is shown, the first vector is the initial guess, which is zero at all 11
      // points.
      EXPECT_EQ(c.shown.front(), std::vector<double>(11, 0.0));
    }
  }
}

TEST(BipntsLinear, FreshStartInMidSolutionAndStaleResume) {
  TwoPointCaller bratu(bratu_problem(1.0), 0, 1, 33);
  uniform_mesh(bratu, 33);
  bratu.a.RESUME = false;
  // Single steps leave the solution suspended between two requests, which run would not do.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(bratu.step());

  // Another problem starts afresh while the first waits for its sixth request.
  TwoPointCaller c = linear_caller();
  // A start with RESUME false discards the pending solution. The request list must be that of an
  // undisturbed run, with nothing left over from the 33-point problem.
  ASSERT_TRUE(c.run());
  EXPECT_EQ(c.requests, (std::vector<std::string>{"SAVSOL", "FUNCTN", "JACOBN", "FUNCTN", "SOLVE",
                                                  "FUNCTN", "SOLVE", "SAVSOL"}));
  EXPECT_TRUE(c.a.SOLVED);

  // The abandoned solution cannot go on: nothing is pending any more.
  RecordedUnit unit(72);
  bratu.a.PRUNIT = 72;
  const std::vector<double> before = bratu.soln;
  // The solver is called directly with the old arguments, which still ask for a resumption. It
  // must refuse, set no request and leave the caller's solution alone.
  BIPNTS(bratu.a);
  EXPECT_TRUE(bratu.a.ERROR);
  EXPECT_FALSE(bratu.a.RESUME);
  EXPECT_EQ(request_name(bratu.a), "");
  EXPECT_EQ(bratu.soln, before);
  EXPECT_EQ(unit.records(),
            (std::vector<std::string>{"", " BIPNTS:  ERROR.  NO REQUEST IS PENDING.  START A NEW",
                                      "          SOLUTION WITH RESUME FALSE."}));
}

// ---- Bratu's problem -------------------------------------------------------------------------------

struct BratuRun {
  TwoPointCaller caller;
  int newton_steps = 0;
};

// The starting guess is a parabola that is zero at both ends and equals peak in the middle: peak 4
// gives 16x(1-x), which is 4 at x = 0.5. The peak decides which of the two solutions Newton's
// method reaches.
TwoPointCaller bratu_caller(double lambda, double peak) {
  TwoPointCaller c(bratu_problem(lambda), 0, 1, 33);
  uniform_mesh(c, 33);
  for (int32_t k = 0; k < 33; ++k) {
    const double x = c.mesh[k];
    c.soln[k] = peak * 4.0 * x * (1.0 - x);
    c.lower[k] = -1.0;
    c.upper[k] = 10.0;
  }
  return c;
}

TEST(BipntsBratu, BothBranchesAndLambdaTwo) {
  struct Case {
    double lambda, peak, theta0, tolerance;
  };
  // Where two solutions exist for one lambda, theta0 selects the one that bratu_midpoint returns.
  // The tolerances leave room for the discretization error of 32 intervals, which is larger on the
  // steep upper branch.
  const Case cases[] = {
      {1.0, 0.0, 1.0, 5.0e-5},   // lower branch from u = 0
      {1.0, 4.0, 10.0, 1.0e-3},  // upper branch from 16x(1-x)
      {2.0, 0.0, 1.0, 2.0e-4},
  };
  for (const Case& k : cases) {
    TwoPointCaller c = bratu_caller(k.lambda, k.peak);
    ASSERT_TRUE(c.run());
    EXPECT_TRUE(c.a.SOLVED) << "lambda " << k.lambda;
    // Point 16 of 0 to 32 is the middle of the mesh, x = 0.5.
    EXPECT_NEAR(c.soln[16], bratu_midpoint(k.lambda, k.theta0), k.tolerance)
        << "lambda " << k.lambda << " from peak " << k.peak;
    c.expect_guards_intact();
  }
  // The reference values are themselves checked against known numbers, so an error in
  // bratu_midpoint cannot hide behind a matching one in the solver.
  EXPECT_NEAR(bratu_midpoint(1.0, 1.0), 0.140539, 1.0e-6);
  EXPECT_NEAR(bratu_midpoint(1.0, 10.0), 4.09147, 1.0e-5);
  EXPECT_NEAR(bratu_midpoint(2.0, 1.0), 0.328952, 1.0e-6);
}

// The NEWTON line of the activity log: its step and Jacobian counts.
std::pair<int, int> newton_counts(const std::vector<std::string>& lines) {
  // Only the first NEWTON line is read. The long run of leading blanks keeps the headings that
  // begin with " NEWTON:" from matching, and a log without such a line gives -1 for both counts,
  // which no real line can.
  for (const std::string& line : lines) {
    if (line.rfind("             NEWTON", 0) == 0) {
      return {std::stoi(line.substr(51, 4)), std::stoi(line.substr(56, 4))};
    }
  }
  return {-1, -1};
}

TEST(BipntsBratu, JacobianAgeTradesJacobiansForSteps) {
  std::vector<double> answers;
  std::vector<std::pair<int, int>> counts;
  // Age 1 renews the Jacobian at each step; age 20 lets one serve for many steps.
  for (int32_t age : {1, 20}) {
    RecordedUnit unit(73);
    TwoPointCaller c = bratu_caller(1.0, 0.0);
    c.a.SSJAGE = age;
    c.a.LEVEL[0] = 1;
    c.a.PRUNIT = 73;
    ASSERT_TRUE(c.run());
    EXPECT_TRUE(c.a.SOLVED);
    answers.push_back(c.soln[16]);
    counts.push_back(newton_counts(unit.records()));
    EXPECT_EQ(counts.back().second, c.count("JACOBN")) << "the log counts every Jacobian";
  }
  // With a fresh Jacobian each time the convergence is quadratic, so a few steps suffice from u =
  // 0.
  EXPECT_GE(counts[0].first, 1);
  EXPECT_LE(counts[0].first, 4) << "full Newton steps";
  EXPECT_GT(counts[1].first, counts[0].first) << "one old Jacobian needs more steps";
  EXPECT_LT(counts[1].second, counts[0].second);
  // The age affects only the path: both runs must end at the same solution.
  EXPECT_NEAR(answers[0], answers[1], 1.0e-6);
}

TEST(BipntsBratu, BeyondTheTurningPointNoSolution) {
  TwoPointCaller c = bratu_caller(4.0, 0.0);
  // Without time steps to fall back on, the first Newton failure ends the solution.
  c.a.NSTEP1 = 0;
  const std::vector<double> start = c.soln;
  ASSERT_TRUE(c.run());
  // Finding no solution is a regular outcome, told by SOLVED and REASON. ERROR is kept for bad
  // input and misuse.
  EXPECT_FALSE(c.a.ERROR);
  EXPECT_FALSE(c.a.SOLVED);
  EXPECT_EQ(c.a.REASON, 1);
  EXPECT_EQ(c.soln, start) << "a failed Newton solve restores the vector it started from";
}

// ---- Refinement ----------------------------------------------------------------------------------------

constexpr double EPSILON = 1.0e-3;

// Solves EPSILON * u'' + u' = 0 with u(0) = 0 and u(1) = 1. Nearly the whole rise happens within a
// few EPSILON of x = 0, and the denominator makes the value at 1 exactly 1.
double layer(double x) { return (1.0 - std::exp(-x / EPSILON)) / (1.0 - std::exp(-1.0 / EPSILON)); }

// The starting mesh has intervals of 0.1, a hundred times the layer's width, and the starting
// guess is the line u = x. The larger pmax is above 11, the more points refinement may add; pmax
// 11 leaves none.
TwoPointCaller layer_caller(int32_t pmax) {
  Equation e;
  e.diffusion = EPSILON;
  e.convection = 1.0;
  e.right = 1.0;
  TwoPointCaller c(make_problem(e), 0, 1, pmax);
  uniform_mesh(c, 11);
  for (int32_t k = 0; k < 11; ++k) c.soln[k] = c.mesh[k];
  c.a.ADAPT = true;
  c.a.TOLER0 = 0.0;
  c.a.TOLER1 = 0.1;
  c.a.TOLER2 = 0.1;
  c.a.NEWLIM = 100;
  return c;
}

TEST(BipntsRefinement, BoundaryLayerIsResolved) {
  TwoPointCaller c = layer_caller(200);
  ASSERT_TRUE(c.run());
  EXPECT_FALSE(c.a.ERROR);
  ASSERT_TRUE(c.a.SOLVED);
  const int32_t points = c.a.POINTS;
  EXPECT_GE(points, 80);
  EXPECT_LE(points, 100);
  int inside = 0;
  double worst = 0.0;
  for (int32_t k = 0; k < points; ++k) {
    // Counts the points left of x = 0.01, where the layer is complete up to exp(-10). Of the even
    // starting mesh only x = 0 lies there, so the others come from refinement.
    inside += c.mesh[k] < 10.0 * EPSILON ? 1 : 0;
    worst = std::max(worst, std::fabs(c.soln[k] - layer(c.mesh[k])));
    if (k > 0) {
      EXPECT_LT(c.mesh[k - 1], c.mesh[k]);
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_LT(worst, 0.02);
  // The value and slope tests hold on the final mesh.
  const double range = c.soln[points - 1] - c.soln[0];
  // The extremes start out of reach on the wrong side, so that the first slope replaces both.
  double smin = 1e300, smax = -1e300;
  auto slope = [&](int32_t k) { return (c.soln[k + 1] - c.soln[k]) / (c.mesh[k + 1] - c.mesh[k]); };
  for (int32_t k = 0; k + 1 < points; ++k) {
    // TOLER1 = 0.1 bounds the change over an interval by a tenth of the whole range. The solution
    // rises steadily, so the difference of its end values serves as the range.
    EXPECT_LE(std::fabs(c.soln[k + 1] - c.soln[k]), 0.1 * range) << "interval " << k;
    smin = std::min(smin, slope(k));
    smax = std::max(smax, slope(k));
  }
  for (int32_t k = 1; k + 1 < points; ++k) {
    // TOLER2 bounds the jump of the slope at an inner point by a tenth of the spread of all
    // slopes, which is why the first loop must finish before this one.
    EXPECT_LE(std::fabs(slope(k) - slope(k - 1)), 0.1 * (smax - smin)) << "point " << k;
  }
  EXPECT_EQ(c.remeshes, c.count("REMESH"));
  EXPECT_GT(c.remeshes, 2);
  c.expect_guards_intact();
}

TEST(BipntsRefinement, NoRoomForPointsEndsWithReasonTwo) {
  RecordedUnit unit(74);
  // PMAX equals the 11 starting points, so the unresolved layer is noticed but no point can be
  // added, and REMESH is never requested.
  TwoPointCaller c = layer_caller(11);
  c.a.PRUNIT = 74;
  c.a.LEVEL[0] = 2;
  ASSERT_TRUE(c.run());
  EXPECT_FALSE(c.a.ERROR);
  EXPECT_FALSE(c.a.SOLVED);
  EXPECT_EQ(c.a.REASON, 2);
  EXPECT_EQ(c.count("REMESH"), 0);
  const std::vector<std::string> lines = unit.records();
  const std::vector<std::string> warning = {
      "          WARNING.  MORE POINTS WOULD BE ADDED TO THE MESH WERE",
      "          IT NOT FOR THE LIMIT ON NEW POINTS OR THE LIMIT ON", "          TOTAL POINTS."};
  // The three lines must stand together and in this order, but anywhere in the output.
  EXPECT_NE(std::search(lines.begin(), lines.end(), warning.begin(), warning.end()), lines.end());
  const std::vector<std::string> closing = {
      " BIPNTS:  FAILURE.  THE SOLUTION IS NOT RESOLVED TO THE EXTENT",
      "          DESIRED BECAUSE THERE IS NO SPACE FOR MORE POINTS."};
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), closing);
}

// Scalars ride along: every request of the refinement carries them in XFER.
TEST(BipntsRefinement, ScalarsStayInTheExchangeVector) {
  // One scalar s with s - 2 = 0 and the boundary-layer equation for the components.
  Equation e;
  e.diffusion = EPSILON;
  e.convection = 1.0;
  e.upwind = true;
  e.right = 1.0;
  const Problem layer_part = make_problem(e);
  Problem p;
  p.residual = [layer_part](const double* m, int32_t points, const double* x, double* f) {
    // Unknown 0 is the scalar. The components follow from index 1, so the layer's functions get
    // pointers moved on by one and work as if there were no scalar.
    f[0] = x[0] - 2.0;
    layer_part.residual(m, points, x + 1, f + 1);
  };
  p.jacobian = [layer_part](const double* m, int32_t points, const double* x, double* jac) {
    const int32_t n = points + 1;
    // The layer's matrix is computed on its own, points by points, and copied one row down and one
    // column right: inner entry (0, 0) lands at (1, 1) of the full matrix.
    std::vector<double> inner(static_cast<size_t>(points) * points, 0.0);
    layer_part.jacobian(m, points, x + 1, inner.data());
    // The derivative of s - 2. The rest of row 0 and column 0 is not written, so jac has to arrive
    // filled with zeros.
    jac[0] = 1.0;
    for (int32_t i = 0; i < points; ++i) {
      for (int32_t j = 0; j < points; ++j) jac[(i + 1) * n + j + 1] = inner[i * points + j];
    }
  };
  // Row 0 is the scalar's equation and rows 1 and n - 1 are the boundary conditions; none has a
  // time derivative. With 11 points n is 12, and rows 2 to 10 are transient.
  p.transient = [](int32_t row, int32_t n) { return row > 1 && row < n - 1; };
  TwoPointCaller c(p, 1, 1, 60);
  uniform_mesh(c, 11);
  // Starts away from its answer 2, so the value carried along changes during the solution and a
  // stale copy would be noticed.
  c.soln[0] = 0.5;
  for (int32_t k = 0; k < 11; ++k) c.soln[k + 1] = c.mesh[k];
  c.a.ADAPT = true;
  c.a.TOLER1 = 0.2;
  c.a.TOLER2 = 0.2;
  c.a.NEWLIM = 20;
  c.a.LEVEL[0] = 2;
  // Level 2 together with a print unit makes the solver ask for SHOSOL too, so the hook below
  // meets that request as well.
  c.a.LEVEL[1] = 2;
  RecordedUnit unit(75);
  c.a.PRUNIT = 75;
  int checked = 0;
  c.before_service = [&](TwoPointCaller& k, const std::string& name) {
    // Requests that carry the solution (a trial point of a search differs from it).
    if (name != "REMESH" && name != "SAVSOL" && name != "SHOSOL") return;
    EXPECT_EQ(k.xfer[0], k.soln[0]) << name << " request " << k.requests.size();
    // Counts the remesh requests seen, so that the test cannot pass without having compared the
    // scalar during a refinement.
    checked += name == "REMESH" ? 1 : 0;
  };
  ASSERT_TRUE(c.run());
  EXPECT_GT(checked, 0);
  EXPECT_NEAR(c.soln[0], 2.0, 1.0e-12);
  // The mesh must have grown, which moves the components about in the vector while the scalar
  // keeps its place.
  EXPECT_GT(c.a.POINTS, 11);
}

}  // namespace
}  // namespace braxo::bipnts_test
