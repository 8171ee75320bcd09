// Bad input to the two-point solver: the driver's validity checks and the entry checks of the
// routines it calls each end the solution with their exact message and values, ERROR true and
// RESUME false, without writing beyond ILEN or RLEN.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "models/chemistry/bipnts/bipnts.hpp"
#include "models/chemistry/bipnts/boundary_value_problems.hpp"
#include "models/chemistry/bipnts/two_point_caller.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::bipnts_test {
namespace {

using testing_support::RecordedUnit;

// Builds one line of a message's value list: ten blanks, the number right-justified in ten
// columns, then the label, which brings its own leading blanks. The number therefore ends in
// column 20 whatever its length, up to ten digits.
std::string value(long long v, const char* label) {
  char text[128];
  std::snprintf(text, sizeof text, "          %10lld%s", v, label);
  return text;
}

// Each case starts from the same valid setup (no scalars, one component, 11 points, PMAX 11),
// spoils it and compares the whole printed record. LEVEL(1) stays 0 throughout, so the error texts
// are shown to appear without any printing level set.
TEST(BipntsChecks, EachCheckEndsWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(TwoPointCaller&)> spoil;
    std::vector<std::string> text;
    bool requests;  // the check comes after the first SAVSOL
  };
  const std::vector<Case> cases = {
      {"levels", [](TwoPointCaller& c) { c.a.LEVEL[1] = 1; },
       {"", " BIPNTS:  ERROR.  THE PRINTING LEVELS ARE NOT ORDERED.", "",
        value(0, "  LEVEL(1) FOR MESSAGES"), value(1, "  LEVEL(2) FOR THE SOLUTION")},
       false},
      {"passes", [](TwoPointCaller& c) { c.a.PASSES = 0; },
       {"", " BIPNTS:  ERROR.  THE NUMBER OF PASSES MUST BE POSITIVE.", "", value(0, "  PASSES")},
       false},
      {"points beyond PMAX", [](TwoPointCaller& c) { c.a.POINTS = 12; },
       {"", " BIPNTS:  ERROR.  THE NUMBERS OF VARIABLES ARE INCONSISTENT.", "",
        value(0, "  SCALARS"), value(1, "  COMPONENTS"), value(12, "  POINTS"),
        value(11, "  LIMITING NUMBER OF POINTS")},
       false},
      {"components without points", [](TwoPointCaller& c) { c.a.POINTS = 0; },
       {"", " BIPNTS:  ERROR.  THE NUMBERS OF VARIABLES ARE INCONSISTENT.", "",
        value(0, "  SCALARS"), value(1, "  COMPONENTS"), value(0, "  POINTS"),
        value(11, "  LIMITING NUMBER OF POINTS")},
       false},
      {"no components, no points",
       [](TwoPointCaller& c) {
         // Both are zeroed together so that the counts agree and the consistency check passes. The
         // next check then sees 0 + 0 * 11 = 0 unknowns.
         c.a.COMPS = 0;
         c.a.POINTS = 0;
       },
       {"", " BIPNTS:  ERROR.  THE ARRAY DIMENSIONS ARE MUST BE POSITIVE.", "",
        value(0, "  COMPS"), value(11, "  PMAX"), value(0, "  SCALRS + COMPS * PMAX")},
       false},
      {"integer space", [](TwoPointCaller& c) { c.a.ILEN = 32; },
       {"", " BIPNTS:  ERROR.  THE INTEGER WORK SPACE IS TOO SMALL.", "", value(33, "  NEEDED"),
        value(32, "  AVAILABLE")},
       false},
      {"real space", [](TwoPointCaller& c) { c.a.RLEN = 98; },
       {"", " BIPNTS:  ERROR.  THE REAL WORK SPACE IS TOO SMALL.", "", value(99, "  NEEDED"),
        value(98, "  AVAILABLE")},
       false},
      {"sizes beyond the integers",
       [](TwoPointCaller& c) {
         // Integer space needs 3 * PMAX words (33 for PMAX 11), real space 2 * PMAX + 7 * COMPS *
         // PMAX (22 + 77 = 99). Here the real need is 8192 + 7 * 2^32 = 30064779264, eleven
         // digits, so the ten-column field fills with asterisks.
         c.a.COMPS = 1 << 20;
         c.a.PMAX = 1 << 12;
         c.a.POINTS = 11;
         // The integer space grows to exactly what PMAX 4096 asks, so that its check passes and
         // the real one is reached. The assignment can move the buffer, hence connect after it.
         c.iwork.assign(3 * 4096 + GUARD_WORDS, GUARD_INTEGER);
         c.a.ILEN = 3 * 4096;
         c.connect();
       },
       // 2*PMAX + 7*COMPS*PMAX words do not fit 32 bits, nor the ten columns of the value.
       {"", " BIPNTS:  ERROR.  THE REAL WORK SPACE IS TOO SMALL.", "",
        "          **********  NEEDED", value(99, "  AVAILABLE")},
       false},
      {"crossed bounds",
       [](TwoPointCaller& c) {
         // Index 3 is reported as INDEX 4, because the message counts from one.
         c.lower[3] = 2.0;
         c.upper[3] = 1.0;
       },
       {"", " NEWTON:  ERROR.  THE LEFT BOUNDS UPON SOME SOLUTION VALUES",
        "          EQUAL OR EXCEED THE RIGHT BOUNDS.", "", value(11, "  SOLUTION VARIABLES"),
        value(1, "  VARIABLES WITH INCONSISENT BOUNDS"), "",
        "               INDEX  LEFT BOUND       RIGHT",
        "                   4    2.00E+00    1.00E+00", "", " BIPNTS:  ERROR.  NEWTON ERRS."},
       true},
      {"time-step factor",
       [](TwoPointCaller& c) {
         // NSTEP0 brings the time stepping into play. Only the increase factor is below one, yet
         // the message prints both.
         c.a.NSTEP0 = 2;
         c.a.TSINC = 0.5;
       },
       {"", " TIMSTP:  ERROR.  THE FACTORS BY WHICH THE TIME STEP MAY",
        "          CHANGE MUST BE GREATER THAN ONE.", "", "   5.00E-01  INCREASE FACTOR",
        "   3.16E+00  DECREASE FACTOR", "", " BIPNTS:  ERROR.  TIMSTP ERRS."},
       true},
      {"refinement of two points",
       [](TwoPointCaller& c) {
         // Two points satisfy the driver's own checks and fail only in REFINE, whose minimum is 3.
         c.a.ADAPT = true;
         c.a.POINTS = 2;
         c.mesh[1] = 1.0;
       },
       {"", " REFINE:  ERROR.  THERE ARE TOO MANY OR TOO FEW POINTS.", "", value(2, "  POINTS"),
        value(3, "  MINIMUM (SET BY THIS SUBROUTINE)"), value(11, "  MAXIMUM"), "",
        " BIPNTS:  ERROR.  REFINE ERRS."},
       true},
  };
  for (const Case& k : cases) {
    RecordedUnit unit(94);
    TwoPointCaller c(linear_problem(), 0, 1, 11);
    uniform_mesh(c, 11);
    c.a.PRUNIT = 94;
    // The spoiling comes last in the setup, so a case can override anything set above it.
    k.spoil(c);
    // The result is true although the solution failed: it says that the solver came to an end,
    // while ERROR says how.
    const bool finished = c.run();
    EXPECT_TRUE(finished) << k.what;
    EXPECT_TRUE(c.a.ERROR) << k.what;
    EXPECT_FALSE(c.a.RESUME) << k.what;
    EXPECT_FALSE(c.a.SOLVED) << k.what;
    EXPECT_EQ(unit.records(), k.text) << k.what;
    EXPECT_EQ(!c.requests.empty(), k.requests) << k.what;
    c.expect_guards_intact();
  }
}

}  // namespace
}  // namespace braxo::bipnts_test
