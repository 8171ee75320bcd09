// TIMSTP on a scalar problem: steady residual F(x) = 2(1 - x), pseudo-time residual
// F(x) - (x - x_prev)/TSTEP. The test decides per step size whether the search may succeed
// (a failing search gets a Jacobian of the wrong sign and diverges).
#include "models/chemistry/bipnts/time_stepping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "models/chemistry/bipnts/newton.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

// Plays the caller of TIMSTP with one unknown, so plain doubles stand in for the vectors. The
// arguments hold the addresses of the struct's own members, which means an Integration must not be
// copied or moved.
struct Integration {
  Integration() {
    a.N = 1;
    a.UPPER = &upper;
    a.LOWER = &lower;
    a.XFER = &xfer;
    a.SOLN = &soln;
    a.STEP0 = &s0;
    a.STEP1 = &s1;
    a.VPREV = &vprev;
    a.TRIAL = &trial;
    a.RES0 = &r0;
    a.RES1 = &r1;
    // Three steps are wanted, and a step size may grow by TSINC after TSAGE = 2 completed steps.
    a.NSTEPW = 3;
    a.TSAGE = 2;
    a.TSINC = 2.0;
    a.TSDEC = 2.0;
    a.TSMAX = 100.0;
    a.TSMIN = 1.0e-6;
    a.TSTEP = 0.5;
    a.TSJAGE = 20;
    a.NLIMIT = 100;
    // Small enough that the steady-state exit stays out of the way unless a test raises it.
    a.SSLIM = 1.0e-10;
  }

  // Runs one integration to its end (RESUME false).
  void run() {
    // Only RESUME is reset. Step number, step size and its age stay in the arguments, so a second
    // run continues the first, and the counters of this struct keep adding up.
    a.RESUME = false;
    for (int i = 0; i < 100000; ++i) {
      TIMSTP(a);
      if (!a.RESUME) return;
      EXPECT_EQ(a.FUNCTN + a.JACOBN + a.SOLVE + a.SHOSOL + a.STOSOL + a.ASKTST, 1);
      // A new attempt: the first request of a search after a stored step or a change of size.
      const bool searching = a.TRANS || a.SOLVE || a.ASKTST;
      // While no attempt is open, `sizes` may still be empty, so `in_attempt` must be tested
      // before sizes.back() is read. A second search at the same size counts as a new attempt only
      // if a step was stored in between.
      if (searching && (!in_attempt || a.TSTEP != sizes.back())) {
        sizes.push_back(a.TSTEP);
        in_attempt = true;
        first_solve = true;
      }
      if (a.FUNCTN) {
        // The point is needed again for the time term after XFER has been overwritten.
        const double x = xfer;
        xfer = 2.0 * (1.0 - x);
        // Without TRANS the steady residual is wanted. A step size of zero leaves the time term
        // out, which also avoids dividing by zero.
        if (a.TRANS && a.TSTEP != 0.0) xfer -= (x - previous) / a.TSTEP;
      } else if (a.JACOBN) {
        EXPECT_TRUE(a.TRANS);
        // Derivative of the residual above by x. For TSTEP = 0.5 it is -4; with the sign flipped
        // each step leads away from the solution and the search diverges.
        jacobian = -2.0 - (a.TSTEP != 0.0 ? 1.0 / a.TSTEP : 0.0);
        if (fails && fails(a.TSTEP)) jacobian = -jacobian;
        a.CONDTN = 10.0;
        jacobian_sizes.push_back(a.TSTEP);
      } else if (a.SOLVE) {
        xfer /= jacobian;
        // Subtracting 1e-300 from a solution of 1 changes nothing in double precision, and the
        // following zero step lets the search end as converged.
        if (tiny_steps) xfer = first_solve ? 1.0e-300 : 0.0;
        first_solve = false;
      } else if (a.STOSOL) {
        // The stored solution becomes x_prev in the time term, so it has to be taken over before
        // the next search starts.
        previous = xfer;
        ++stores;
        in_attempt = false;
      } else if (a.SHOSOL) {
        ++shows;
      } else if (a.ASKTST) {
        ++questions;
        a.STPOK = std::fabs(s0) <= 1.0e-12;
      }
    }
    ADD_FAILURE() << "the integration did not end";
  }

  // The step size of each attempt, in order.
  const std::vector<double>& attempt_sizes() const { return sizes; }

  TimstpArguments a;
  double upper = 10.0, lower = -10.0, xfer = 0.0, soln = 0.0, s0 = 0.0, s1 = 0.0, vprev = 0.0,
         trial = 0.0, r0 = 0.0, r1 = 0.0;
  double previous = 0.0;
  double jacobian = 1.0;
  std::function<bool(double)> fails;  // the search at this size diverges
  // The search's first step is too small to move the solution, its second is zero: the search
  // succeeds without changing anything (start at the steady solution 1).
  bool tiny_steps = false;
  bool first_solve = true;
  bool in_attempt = false;
  std::vector<double> sizes, jacobian_sizes;
  int stores = 0, shows = 0, questions = 0;
};

// From 0 the two steps of 0.5 give 0.5 and 0.75, and the step of 1.0 gives 2.75 / 3, about 0.917.
TEST(Timstp, StepGrowsAfterTsageCompletedSteps) {
  Integration t;
  t.run();
  EXPECT_FALSE(t.a.ERROR);
  EXPECT_TRUE(t.a.TSOK);
  EXPECT_EQ(t.a.TSCODE, search_code::CONVERGED);
  EXPECT_EQ(t.a.STEPNO, 3);
  EXPECT_EQ(t.attempt_sizes(), (std::vector<double>{0.5, 0.5, 1.0}));
  // The first search forms a Jacobian; the second reuses it; the size change retires it.
  EXPECT_EQ(t.jacobian_sizes, (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(t.stores, 4) << "the start and three completed steps";
  EXPECT_EQ(t.questions, 3) << "tests before any step are answered inside";
  // Backward Euler on x' = 2(1 - x) from 0.
  const double x1 = 2.0 * 0.5 / (1.0 + 2.0 * 0.5);
  const double x2 = (x1 + 2.0 * 0.5) / (1.0 + 2.0 * 0.5);
  const double x3 = (x2 + 2.0 * 1.0) / (1.0 + 2.0 * 1.0);
  EXPECT_NEAR(t.soln, x3, 1.0e-14);
  EXPECT_NEAR(t.a.SSNORM, 2.0 * (1.0 - x3), 1.0e-14);

  // The next integration on the grid goes on with the step size and its age.
  t.sizes.clear();
  t.a.NSTEPW = 2;
  // The size 1.0 had completed one step when the first run ended. One more brings it to TSAGE = 2,
  // and the step after that uses 2.0.
  t.run();
  EXPECT_EQ(t.a.STEPNO, 5);
  EXPECT_EQ(t.attempt_sizes(), (std::vector<double>{1.0, 2.0}));
}

// After a size that worked, a failed increase is replaced by the geometric mean of the good and
// the failed size. Here 1.0 fails, then 0.707, and 0.595 is below the limit of 0.6 and succeeds.
TEST(Timstp, FailedIncreaseBacksOffBySquareRoots) {
  Integration t;
  t.a.TSAGE = 1;
  t.a.NSTEPW = 2;
  t.fails = [](double h) { return h > 0.6; };
  t.run();
  EXPECT_TRUE(t.a.TSOK);
  EXPECT_EQ(t.a.STEPNO, 2);
  const std::vector<double> sizes = t.attempt_sizes();
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[0], 0.5);
  EXPECT_EQ(sizes[1], 1.0);
  EXPECT_DOUBLE_EQ(sizes[2], std::sqrt(0.5 * 1.0));
  EXPECT_DOUBLE_EQ(sizes[3], std::sqrt(0.5 * std::sqrt(0.5)));
}

TEST(Timstp, TenChangesWithoutAStepEndTheIntegration) {
  RecordedUnit unit(85);
  Integration t;
  t.a.PRUNIT = 85;
  t.a.LEVELM = 2;
  t.fails = [](double) { return true; };
  t.run();
  EXPECT_FALSE(t.a.ERROR);
  EXPECT_FALSE(t.a.TSOK);
  EXPECT_EQ(t.a.TSCODE, search_code::DIVERGING);
  EXPECT_EQ(t.a.STEPNO, 0);
  EXPECT_EQ(t.soln, 0.0);
  const std::vector<double> sizes = t.attempt_sizes();
  // The first attempt plus ten halvings. The last size, about 4.9e-4, is still well above TSMIN,
  // so it is the count of changes that ends the integration.
  ASSERT_EQ(sizes.size(), 11u);
  EXPECT_EQ(sizes.back(), 0.5 / 1024.0);
  const std::vector<std::string> lines = unit.records();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"", "          THE TIME STEP WAS NOT COMPLETED DESPITE REPEATED",
                                      "          CHANGES TO THE TIME STEP SIZE."}));
}

TEST(Timstp, FailureAfterACompletedStepKeepsThatStep) {
  Integration t;
  t.a.TSAGE = 1;
  // Each geometric mean of 0.5 and a larger size is again larger than 0.5, so backing off does not
  // find a size that works.
  t.fails = [](double h) { return h > 0.5; };  // every size above the first fails
  t.run();
  EXPECT_TRUE(t.a.TSOK) << "one completed step makes the integration a success";
  EXPECT_EQ(t.a.TSCODE, search_code::DIVERGING);
  EXPECT_EQ(t.a.STEPNO, 1);
  EXPECT_EQ(t.soln, 2.0 * 0.5 / (1.0 + 2.0 * 0.5)) << "SOLN is back at the completed step";
}

TEST(Timstp, SteadyStateLimitEndsEarly) {
  struct Case {
    int32_t wanted;
    int32_t code;
  };
  // The same single step ends both runs. The code tells them apart: CONVERGED when more steps had
  // been wanted, STEADY_STATE when this was the last one.
  for (const Case& c : {Case{5, search_code::CONVERGED}, Case{1, search_code::STEADY_STATE}}) {
    Integration t;
    t.a.TSTEP = 1.0;
    t.a.SSLIM = 0.7;  // the first step leaves a steady residual of 2/3
    t.a.NSTEPW = c.wanted;
    t.run();
    EXPECT_TRUE(t.a.TSOK);
    EXPECT_EQ(t.a.STEPNO, 1);
    EXPECT_EQ(t.a.TSCODE, c.code) << c.wanted;
  }
}

TEST(Timstp, FactorsOfOneEndTheIntegrationInsteadOfAnError) {
  struct Case {
    double tsinc, tsdec;
    bool tiny;
    std::string text;
    int32_t code;
  };
  // A factor of exactly 1 passes the entry check but forbids the change. The first case needs a
  // smaller step after a failed search; the second needs a larger one after a search that changed
  // nothing. TSCODE keeps the outcome of that search even though TSOK is false.
  const Case cases[] = {
      {2.0, 1.0, false, "          THE TIME STEP IS NOT ALLOWED TO DECREASE.",
       search_code::DIVERGING},
      {1.0, 2.0, true, "          THE TIME STEP IS NOT ALLOWED TO INCREASE.",
       search_code::CONVERGED},
  };
  for (const Case& c : cases) {
    RecordedUnit unit(86);
    Integration t;
    t.a.PRUNIT = 86;
    t.a.LEVELM = 2;
    t.a.TSINC = c.tsinc;
    t.a.TSDEC = c.tsdec;
    t.tiny_steps = c.tiny;
    // Starting at the steady solution, a search that moves nothing is plausible.
    if (c.tiny) t.soln = 1.0;
    if (!c.tiny) t.fails = [](double) { return true; };
    t.run();
    EXPECT_FALSE(t.a.ERROR);
    EXPECT_FALSE(t.a.TSOK);
    EXPECT_EQ(t.a.TSCODE, c.code);
    EXPECT_EQ(t.attempt_sizes().size(), 1u);
    const std::vector<std::string> lines = unit.records();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), c.text);
  }
}

TEST(Timstp, NoChangeTwiceIsInconsistent) {
  RecordedUnit unit(87);
  Integration t;
  t.a.PRUNIT = 87;
  t.tiny_steps = true;  // every search succeeds without changing the solution
  t.soln = 1.0;
  t.run();
  EXPECT_TRUE(t.a.ERROR);
  EXPECT_FALSE(t.a.RESUME);
  // The first search without a change leads to a doubled step. When the larger step changes
  // nothing either, the integration stops with an error.
  EXPECT_EQ(t.attempt_sizes(), (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(unit.records(),
            (std::vector<std::string>{"", " TIMSTP:  ERROR.  THE BEHAVIOR OF THE NEWTON ALGORITHM IS NOT",
                                      "          CONSISTENT WITH THE SIZE OF THE TIME STEP.", "",
                                      "          0  AGE OF THE PRESENT STEP",
                                      "          2  TRIALS TO FIND A GOOD STEP",
                                      "          6  QMOVE", "          5  QSTAT"}));
}

TEST(Timstp, LevelOneTableWithAStepSizeThatIsNotPositive) {
  RecordedUnit unit(88);
  Integration t;
  t.a.PRUNIT = 88;
  t.a.LEVELM = 1;
  t.a.NSTEPW = 1;
  t.a.TSTEP = -1.0;  // no time term: backward steps are the caller's business
  t.run();
  const std::vector<std::string> lines = unit.records();
  const std::string ten(10, ' ');
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], " TIMSTP:  PERFORM A TIME INTEGRATION.");
  EXPECT_EQ(lines[3], ten + "                  LOG10 MAX NORM    NEWTON ALGORITHM         ");
  EXPECT_EQ(lines[7], ten + "NUMBER     SIZE   RESIDL   SOLUTN          CONDITION   REMARK");
  const std::string six(6, ' ');
  const std::string after_residual = "   " + six + "   " + "    " + " " + "    " + " " + six + "   ";
  // Row 0 describes the start: F(0) = 2, whose log10 is 0.30. The row marked LIMITS shows the
  // wanted step number and the log10 of SSLIM = 1e-10.
  EXPECT_EQ(lines[9], ten + "     0" + "   " + six + "   " + "  0.30" + after_residual + " ");
  // The step size column of a step that is not positive reads "?", never a text of infinity.
  EXPECT_EQ(lines[10].substr(10, 16), "     1        ? ");
  EXPECT_EQ(lines[11], ten + "     1" + "   " + six + "   " + "-10.00" + after_residual + "LIMITS");
  t.a.TSTEP = 0.0;
  RecordedUnit again(89);
  t.a.PRUNIT = 89;
  // Puts the step number back so that the row reads 1 again; otherwise the second run would count
  // on from the first.
  t.a.STEPNO = 0;
  t.run();
  // A step size of zero has no logarithm and appears as NULL, where the negative one gave a
  // question mark.
  EXPECT_EQ(again.records()[10].substr(10, 16), "     1     NULL ");
}

TEST(Timstp, EntryChecks) {
  struct Case {
    int32_t wanted, age, stepno;
    double tsinc, tsdec;
    std::vector<std::string> text;
  };
  const Case cases[] = {
      {0, 1, 0, 2.0, 2.0,
       {"", " TIMSTP:  ERROR.  THE DESIRED NUMBER OF TIME STEPS MUST BE", "          POSITIVE.", "",
        "          0  DESIRED NUMBER"}},
      {1, 1, 0, 0.5, 2.0,
       {"", " TIMSTP:  ERROR.  THE FACTORS BY WHICH THE TIME STEP MAY",
        "          CHANGE MUST BE GREATER THAN ONE.", "", "   5.00E-01  INCREASE FACTOR",
        "   2.00E+00  DECREASE FACTOR"}},
      {1, 0, 0, 2.0, 2.0,
       {"", " TIMSTP:  ERROR.  THE RETIREMENT AGE OF TIME STEP SIZES MUST",
        "          BE POSITIVE.", "", "          0  AGE"}},
      {1, 1, -3, 2.0, 2.0,
       {"", " TIMSTP:  ERROR.  THE STEP NUMBER MUST BE ZERO OR POSITIVE.", "",
        "         -3  NUMBER"}},
  };
  // Each case has one argument out of range, so the text shows which check refused it. A factor of
  // 0.5 is below 1 and is an error, unlike the factors of exactly 1 tested above.
  for (const Case& c : cases) {
    RecordedUnit unit(90);
    Integration t;
    t.a.PRUNIT = 90;
    t.a.NSTEPW = c.wanted;
    t.a.TSAGE = c.age;
    t.a.STEPNO = c.stepno;
    t.a.TSINC = c.tsinc;
    t.a.TSDEC = c.tsdec;
    t.run();
    EXPECT_TRUE(t.a.ERROR);
    EXPECT_FALSE(t.a.RESUME);
    EXPECT_EQ(unit.records(), c.text);
  }
  // Going on where nothing is pending is refused.
  RecordedUnit unit(90);
  Integration t;
  t.a.PRUNIT = 90;
  // TIMSTP is called directly because run() would clear RESUME and start a regular integration.
  t.a.RESUME = true;
  TIMSTP(t.a);
  EXPECT_TRUE(t.a.ERROR);
  EXPECT_FALSE(t.a.RESUME);
  EXPECT_FALSE(t.a.FUNCTN);
  EXPECT_EQ(unit.records(), (std::vector<std::string>{
                                "", " TIMSTP:  ERROR.  NO REQUEST IS PENDING.  START A NEW",
                                "          INTEGRATION WITH RESUME FALSE."}));
}

}  // namespace
}  // namespace braxo
