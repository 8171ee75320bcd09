// NEWTON on scripted problems: the test serves residuals and solves of its own (sometimes with
// a deliberately wrong Jacobian) and answers the step test.
#include "models/chemistry/bipnts/newton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

// One search with its vectors; residual and solve are the test's.
struct Search {
  // Sizes the vectors once and hands NEWTON pointers into them. Tests may overwrite the contents,
  // but a list longer than N would move the storage away from those pointers. The bounds of -100
  // and 100 are wide enough to stay out of play unless a test narrows them.
  explicit Search(int32_t n)
      : upper(n, 100.0), lower(n, -100.0), xfer(n), soln(n), s0(n), s1(n), trial(n), r0(n),
        r1(n) {
    a.N = n;
    a.UPPER = upper.data();
    a.LOWER = lower.data();
    a.XFER = xfer.data();
    a.SOLN = soln.data();
    a.STEP0 = s0.data();
    a.STEP1 = s1.data();
    a.TRIAL = trial.data();
    a.RES0 = r0.data();
    a.RES1 = r1.data();
    // Far above the 100 steps of the longest search here, so age alone does not retire a Jacobian.
    a.JAGE = 1000;
    a.CONDTN = 1.0;
  }

  // Runs the search to its end; the requests are recorded by name.
  void run(int limit = 10000) {
    a.RESUME = false;
    for (int i = 0; i < limit; ++i) {
      NEWTON(a);
      if (!a.RESUME) return;
      // Sums the five request flags, so two requests at once or a return without one both fail the
      // test.
      const int set = a.FUNCTN + a.JACOBN + a.SOLVE + a.SHOSOL + a.ASKTST;
      EXPECT_EQ(set, 1) << "one request per return";
      if (a.FUNCTN) {
        requests.push_back("FUNCTN");
        // The point has to be saved first, since the residual overwrites XFER in place.
        points.push_back(xfer);
        residual(xfer.data());
      } else if (a.JACOBN) {
        requests.push_back("JACOBN");
        // No matrix is formed; the Jacobian exists only as what `solve` does. A `solve` may read
        // this count to behave differently once a new one has been requested.
        ++jacobians;
      } else if (a.SOLVE) {
        requests.push_back("SOLVE");
        solve(xfer.data());
      } else if (a.SHOSOL) {
        requests.push_back("SHOSOL");
      } else if (a.ASKTST) {
        requests.push_back("ASKTST");
        bool small = true;
        // STEP0 points at s0, so this is the step NEWTON has just computed. A NaN compares false
        // and so counts as not small.
        for (int32_t k = 0; k < a.N; ++k) small &= std::fabs(s0[k]) <= tolerance;
        a.STPOK = always_small || small;
      }
    }
    ADD_FAILURE() << "the search did not end";
  }

  NewtonArguments a;
  std::vector<double> upper, lower, xfer, soln, s0, s1, trial, r0, r1;
  std::function<void(double*)> residual;  // XFER := F(XFER)
  std::function<void(double*)> solve;     // XFER := J^-1 XFER
  double tolerance = 1.0e-12;
  bool always_small = false;
  int jacobians = 0;
  std::vector<std::string> requests;
  std::vector<std::vector<double>> points;  // XFER of every FUNCTN request
};

TEST(Newton, AtABoundWithAFreshJacobian) {
  RecordedUnit unit(82);
  Search s(2);
  s.a.PRUNIT = 82;
  s.a.LEVELM = 1;
  s.lower = {0.0, 0.0};
  s.upper = {1.0, 1.0};
  s.soln = {1.0, 0.5};  // unknown 1 sits on its upper bound; the step points outwards
  s.residual = [](double* x) {
    x[0] -= 2.0;
    x[1] -= 0.5;
  };
  s.solve = [](double*) {};  // J = I
  s.run();
  EXPECT_FALSE(s.a.ERROR);
  EXPECT_FALSE(s.a.NEWTOK);
  EXPECT_EQ(s.a.NCODE, search_code::AT_BOUNDS);
  EXPECT_EQ(s.a.NSTEPS, 0);
  EXPECT_EQ(s.soln, (std::vector<double>{1.0, 0.5}));
  // The residual is asked for again after JACOBN, before the solve that uses it.
  EXPECT_EQ(s.requests,
            (std::vector<std::string>{"FUNCTN", "JACOBN", "FUNCTN", "SOLVE", "ASKTST"}));
  const std::string ten(10, ' ');
  EXPECT_EQ(unit.records(),
            (std::vector<std::string>{
                "",
                " NEWTON:  LOG OF THE DAMPED AND SIMPLIFIED NEWTON ALGORITHM.",
                "",
                ten + "         LOG10 MAX NORM                                LOG10",
                ten + "         ---------------------------------    LOG10   JACOBN",
                ten + "SOLUTN   FUNCTN     STEP    TRIAL    TRIAL   DAMPNG   CONDTN",
                ten + "NUMBER    VALUE     SIZE    VALUE     STEP    COEFF   NUMBER",
                "",
                // The ZERO damping line: trial columns blank.
                ten + "     0" + "     0.00" + "     0.00" + std::string(9, ' ') + std::string(9, ' ') +
                    "     ZERO" + "     0.00",
                "",
                " NEWTON:  FAILURE.  SOME VARIABLES LIE AT THEIR UPPER OR",
                "          LOWER BOUNDS.  THE NEXT STEP WOULD CARRY THEM OUT OF",
                "          BOUNDS.",
                "",
                "           VARIABLE       LOWER                   UPPER",
                "             NUMBER       BOUND       VALUE       BOUND",
                "                  1    0.00E+00    1.00E+00    1.00E+00",
            }));
}

TEST(Newton, SixTrialsThenDiverging) {
  Search s(1);
  s.soln = {1.0};
  s.residual = [](double*) {};               // F(x) = x
  // The step at 1 is -1, and subtracting it moves away from the root at 0. Each trial 1 + LAMBDA
  // has a larger residual and a larger step than the start, so none of the six can be accepted.
  s.solve = [](double* x) { x[0] = -x[0]; };  // a Jacobian of the wrong sign
  s.run();
  EXPECT_EQ(s.a.NCODE, search_code::DIVERGING);
  EXPECT_FALSE(s.a.NEWTOK);
  // The Jacobian was new when the trials failed, so no second one is requested.
  EXPECT_EQ(s.jacobians, 1);
  // The start, the point after the Jacobian, then X1 = 1 + LAMBDA for LAMBDA = 1, 1/2 .. 1/32.
  std::vector<double> xs;
  for (const auto& p : s.points) xs.push_back(p[0]);
  EXPECT_EQ(xs, (std::vector<double>{1.0, 1.0, 2.0, 1.5, 1.25, 1.125, 1.0625, 1.03125}));
  EXPECT_EQ(s.soln[0], 1.0);
}

TEST(Newton, StepLimitEndsTheSearch) {
  Search s(1);
  s.soln = {1.0};
  s.a.STEPMX = 100;
  s.residual = [](double*) {};
  // The step is x / 100, so each accepted step multiplies x by 0.99, and 100 steps leave about
  // 0.366.
  s.solve = [](double* x) { x[0] /= 100.0; };  // slow: one per cent per step
  // The steps are still near 0.004 at the end, so the step test cannot end the search before the
  // limit does.
  s.tolerance = 1.0e-30;
  s.run();
  EXPECT_EQ(s.a.NCODE, search_code::STEP_LIMIT);
  EXPECT_EQ(s.a.NSTEPS, 100);
  EXPECT_EQ(s.jacobians, 1);
  EXPECT_NEAR(s.soln[0], std::pow(0.99, 100), 1.0e-12);
  // A tolerance of zero asks for equality: F(x) = x, so the norm of the last residual is the
  // solution itself.
  EXPECT_NEAR(s.a.FNORM0, s.soln[0], 0.0);
}

TEST(Newton, InheritedJacobianCountsAsOld) {
  Search s(1);
  s.soln = {1.0};
  s.a.REUSE = true;
  s.residual = [](double* x) { x[0] -= 3.0; };
  // The inherited Jacobian is wrong; a new one is right.
  s.solve = [&s](double* x) {
    // At 1 the residual is -2, and the flipped sign gives a step of 2, away from the root at 3.
    // After the first JACOBN the step is -2 and a single full step lands on 3.
    if (s.jacobians == 0) x[0] = -x[0];
  };
  s.run();
  EXPECT_TRUE(s.a.NEWTOK);
  EXPECT_EQ(s.a.NCODE, search_code::CONVERGED);
  EXPECT_EQ(s.soln[0], 3.0);
  ASSERT_GE(s.requests.size(), 3u);
  EXPECT_EQ(s.requests[0], "FUNCTN");
  EXPECT_EQ(s.requests[1], "SOLVE") << "the first residual is followed directly by a solve";
  EXPECT_EQ(s.jacobians, 1) << "six failed trials retire the inherited Jacobian";
}

TEST(Newton, FirstStepIsNeverConverged) {
  Search s(1);
  s.soln = {2.0};
  // Every step test is answered yes, the one before any step included. The search must still go
  // from 2 to 3 and ask again before it reports convergence.
  s.always_small = true;
  s.residual = [](double* x) { x[0] -= 3.0; };
  s.solve = [](double*) {};
  s.run();
  EXPECT_TRUE(s.a.NEWTOK);
  EXPECT_EQ(s.a.NSTEPS, 1);
  EXPECT_EQ(s.soln[0], 3.0);
  EXPECT_EQ(s.requests, (std::vector<std::string>{"FUNCTN", "JACOBN", "FUNCTN", "SOLVE", "ASKTST",
                                                  "FUNCTN", "SOLVE", "ASKTST"}));
}

TEST(Newton, TiedBoundRatioPutsTheLaterIndexOnItsBound) {
  Search s(2);
  s.soln = {0.1, 0.1};
  s.upper = {0.3, 0.3};
  // Both unknowns reach their bound at the same ratio; 0.1 + r*2.5 rounds a hair below 0.3.
  s.residual = [](double*) {};
  // Subtracting -2.5 would take both unknowns from 0.1 to 2.6. The damping that stops at the bound
  // is (0.1 - 0.3) / -2.5, about 0.08, for each of them.
  s.solve = [](double* x) { x[0] = x[1] = -2.5; };
  s.a.RESUME = false;
  std::vector<double> first_trial;
  // Driven by hand so that it can stop at the first trial point. A FUNCTN request needs no answer,
  // as XFER already holds F(x) = x; the requests at the starting point are passed over because
  // XFER is still 0.1 there.
  for (int i = 0; i < 20 && first_trial.empty(); ++i) {
    NEWTON(s.a);
    ASSERT_TRUE(s.a.RESUME);
    if (s.a.SOLVE) s.solve(s.xfer.data());
    if (s.a.ASKTST) s.a.STPOK = false;
    if (s.a.FUNCTN && s.xfer[0] != 0.1) first_trial = s.xfer;
  }
  ASSERT_EQ(first_trial.size(), 2u);
  // The expected value repeats the same floating-point operations, so the comparison can be exact.
  EXPECT_EQ(first_trial[0], 0.1 - ((0.1 - 0.3) / -2.5) * -2.5);
  EXPECT_LT(first_trial[0], 0.3);
  EXPECT_EQ(first_trial[1], 0.3) << "the later index is set exactly to its bound";
}

TEST(Newton, EntryChecksAndStaleResume) {
  struct Case {
    int32_t n;
    std::vector<double> lower, upper, soln;
    std::vector<std::string> text;
  };
  const std::string ten(10, ' ');
  std::vector<double> low(22, 1.0), high(22, 0.0), mid(22, 0.5);
  std::vector<std::string> crossed = {
      "", " NEWTON:  ERROR.  THE LEFT BOUNDS UPON SOME SOLUTION VALUES",
      "          EQUAL OR EXCEED THE RIGHT BOUNDS.", "",
      ten + "        22  SOLUTION VARIABLES", ten + "        22  VARIABLES WITH INCONSISENT BOUNDS",
      "", ten + "     INDEX  LEFT BOUND       RIGHT"};
  // The table of inconsistent bounds stops after 20 of the 22 variables and closes with a line of
  // dots.
  for (int i = 1; i <= 20; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%10d    1.00E+00    0.00E+00", i);
    crossed.push_back(ten + line);
  }
  crossed.push_back(ten + "       ...");
  const Case cases[] = {
      {0, {0.0}, {1.0}, {0.5},
       {"", " NEWTON:  ERROR.  THE NUMBER OF VARIABLES IS NOT POSITIVE.", "",
        ten + "         0  NUMBER"}},
      {22, low, high, mid, crossed},
      {2, {0.0, 0.0}, {1.0, 1.0}, {2.0, std::nan("")},
       {"", " NEWTON:  ERROR.  SOME INITIAL SOLUTION VALUES LIE OUTSIDE",
        "          THEIR BOUNDS.", "", ten + "         2  VALUES OUT OF BOUNDS"}},
  };
  for (const Case& c : cases) {
    RecordedUnit unit(83);
    // At least one element is allocated, so the case with N = 0 still has storage for the values
    // copied below.
    Search s(std::max<int32_t>(c.n, 1));
    s.a.N = c.n;
    for (size_t i = 0; i < c.lower.size(); ++i) {
      s.lower[i] = c.lower[i];
      s.upper[i] = c.upper[i];
      s.soln[i] = c.soln[i];
    }
    s.a.PRUNIT = 83;
    s.a.RESUME = false;
    NEWTON(s.a);
    EXPECT_TRUE(s.a.ERROR);
    EXPECT_FALSE(s.a.RESUME);
    EXPECT_EQ(unit.records(), c.text);
  }
  RecordedUnit unit(84);
  Search s(1);
  s.a.PRUNIT = 84;
  // Set by hand on arguments that no search has used, so there is no request to go on from.
  s.a.RESUME = true;
  NEWTON(s.a);
  EXPECT_TRUE(s.a.ERROR);
  EXPECT_FALSE(s.a.RESUME);
  EXPECT_FALSE(s.a.FUNCTN);
  EXPECT_EQ(unit.records(),
            (std::vector<std::string>{"", " NEWTON:  ERROR.  NO REQUEST IS PENDING.  START A NEW",
                                      "          SEARCH WITH RESUME FALSE."}));
}

}  // namespace
}  // namespace braxo
