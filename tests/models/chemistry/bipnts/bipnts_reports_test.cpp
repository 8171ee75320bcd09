// The printed reports of the two-point solver on scripted runs: the activity log, the Newton
// and time-step logs, and the timing tables, whose event counts must equal the requests the
// caller served. The caller moves a fixed clock on by 10 ms at every request, so every time in
// the tables is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "models/chemistry/bipnts/activity_reports.hpp"
#include "models/chemistry/bipnts/boundary_value_problems.hpp"
#include "models/chemistry/bipnts/report_texts.hpp"
#include "platform/recio/recio.hpp"
#include "models/chemistry/bipnts/two_point_caller.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::bipnts_test {
namespace {

using testing_support::RecordedUnit;

// The lines from the first one equal to `first` on, `count` of them (fewer at the end).
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& first,
                               size_t count) {
  // A missing heading is reported without stopping the test: the search then yields the end,
  // nothing is left to copy and the result is empty. Callers that index into the block must
  // therefore check its size first.
  auto at = std::find(lines.begin(), lines.end(), first);
  EXPECT_NE(at, lines.end()) << "no line \"" << first << "\"";
  const size_t left = static_cast<size_t>(lines.end() - at);
  return std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(std::min(count, left)));
}

// Sets up Bratu's problem with room for 40 points. With no scalars and one component, unknown k is
// the value at point k, so the bounds -1 and 10 are set for exactly the points in use. The clock
// ticks at each request, which gives the run a known, nonzero duration.
TwoPointCaller bratu_run(double lambda, int32_t points, int32_t level) {
  TwoPointCaller c(bratu_problem(lambda), 0, 1, 40);
  uniform_mesh(c, points);
  for (int32_t k = 0; k < points; ++k) {
    c.lower[k] = -1.0;
    c.upper[k] = 10.0;
  }
  c.a.LEVEL[0] = level;
  c.clock_tick_ms = 10;
  return c;
}

TEST(BipntsReports, ActivityLogOfAFailingSolution) {
  FixedClock clock(12, 0, 0);
  RecordedUnit unit(95);
  TwoPointCaller c = bratu_run(4.0, 9, 1);  // beyond the turning point: no solution
  // Each time integration may take three steps before Newton's method is tried again, hence the 3
  // in the steps column of the TIMSTP lines until the steps themselves fail. A stage that diverges
  // after one completed step still hands over to NEWTON; the one that completes none ends the
  // solution.
  c.a.NSTEP1 = 3;
  c.a.PRUNIT = 95;
  ASSERT_TRUE(c.run());
  EXPECT_EQ(c.a.REASON, 1);
  const std::vector<std::string> lines = unit.records();
  const std::string ten(10, ' ');
  // The 22 lines are five of heading, the START line and eight pairs of NEWTON and TIMSTP.
  const std::vector<std::string> log = block(lines, " BIPNTS:  LOG OF THE BOUNDARY VALUE PROBLEM SOLVER.", 22);
  EXPECT_EQ(log, (std::vector<std::string>{
                     " BIPNTS:  LOG OF THE BOUNDARY VALUE PROBLEM SOLVER.",
                     "",
                     ten + "                LOG10   LOG10 MAX   " + "POINTS                    ",
                     ten + "             MAX NORM   CONDITION   " + "    STEPS                 ",
                     ten + " ACTIVITY    RESIDUAL      NUMBER   " + "     JACOBIANS   REMARK   ",
                     "              START                              9              ",
                     "             NEWTON                    2.98           3    3   DIVERGING",
                     "             TIMSTP        0.61        3.05           3    2    ",
                     "             NEWTON                    4.65           2    2   DIVERGING",
                     "             TIMSTP        0.62        2.80           3    2    ",
                     "             NEWTON                    3.06           2    2   DIVERGING",
                     "             TIMSTP        0.59        2.40           3    2    ",
                     "             NEWTON                    3.00           3    3   DIVERGING",
                     "             TIMSTP        0.45        2.27           3    2    ",
                     "             NEWTON                    3.37           2    3   DIVERGING",
                     "             TIMSTP        0.22        2.14           3    2    ",
                     "             NEWTON                    3.01           1    2   DIVERGING",
                     "             TIMSTP        0.62        5.47           3   14    ",
                     "             NEWTON                    2.77           2    2   DIVERGING",
                     "             TIMSTP        0.90        2.98           1   32   DIVERGING",
                     "             NEWTON                    5.23           5    2   DIVERGING",
                     "             TIMSTP                    2.23           0    3   DIVERGING",
                 }));
  // The Jacobians column counts every JACOBN the caller served.
  int jacobians = 0;
  // Starts behind the five heading lines and the START line, which has no count. The Jacobian
  // count is right-justified in columns 56 to 59, counted from zero; the lines above add up to 78.
  for (size_t i = 6; i < log.size(); ++i) jacobians += std::stoi(log[i].substr(56, 4));
  EXPECT_EQ(jacobians, c.count("JACOBN"));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{" BIPNTS:  FAILURE.  NO SOLUTION WAS FOUND, NOT EVEN ON THE",
                                      "          FIRST GRID."}));
}

TEST(BipntsReports, StartLineShowsNoResidualLeftFromAnEarlierSolution) {
  // The two solutions use separate callers, so a residual could pass from the first to the second
  // only through something the solver itself keeps between solutions. The first must succeed, or
  // there would be no residual to leave behind.
  FixedClock clock(12, 0, 0);
  TwoPointCaller earlier(linear_problem(), 0, 1, 11);  // ends with a successful activity
  uniform_mesh(earlier, 11);
  ASSERT_TRUE(earlier.run());
  ASSERT_TRUE(earlier.a.SOLVED);

  RecordedUnit unit(101);
  TwoPointCaller c(linear_problem(), 0, 1, 11);
  uniform_mesh(c, 11);
  // Logging costs a request: the same problem at level 0 ends with the SAVSOL as its eighth, while
  // here a ninth, FUNCTN, follows it.
  c.a.LEVEL[0] = 1;
  c.a.PRUNIT = 101;
  ASSERT_TRUE(c.run());
  // No residual for the START line; one after the Newton stage, for its line.
  EXPECT_EQ(c.requests, (std::vector<std::string>{"SAVSOL", "FUNCTN", "JACOBN", "FUNCTN", "SOLVE",
                                                  "FUNCTN", "SOLVE", "SAVSOL", "FUNCTN"}));
  // Five heading lines, START and a single stage make seven; the size is asserted because the next
  // lines index into the block.
  const std::vector<std::string> log = block(unit.records(), " BIPNTS:  LOG OF THE BOUNDARY VALUE PROBLEM SOLVER.", 7);
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[5], "              START                             11              ");
  EXPECT_EQ(log[6].substr(0, 22), "             NEWTON   ");
  // Columns 22 to 30 hold the residual. Only its presence is tested, since after an exact solve of
  // a linear problem its digits are rounding noise.
  EXPECT_NE(log[6].substr(22, 9), std::string(9, ' ')) << "the Newton line shows its residual";
}

TEST(BipntsReports, SteadyStateRemark) {
  FixedClock clock(12, 0, 0);
  RecordedUnit unit(96);
  TwoPointCaller c(linear_problem(), 0, 1, 11);
  uniform_mesh(c, 11);
  // A negative NSTEP0 asks for time steps alone, here one, so the log has a TIMSTP line where
  // NEWTON would otherwise stand.
  c.a.NSTEP0 = -1;
  // The change of the solution is of order 1, so divided by a step of 1e20 the time derivative is
  // about 1e-20 and vanishes beside the steady terms.
  c.a.TSINIT = 1.0e20;  // one implicit step of this size lands on the steady solution
  c.a.LEVEL[0] = 1;
  c.a.PRUNIT = 96;
  ASSERT_TRUE(c.run());
  EXPECT_TRUE(c.a.SOLVED);
  const std::vector<std::string> log = block(unit.records(), " BIPNTS:  LOG OF THE BOUNDARY VALUE PROBLEM SOLVER.", 7);
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[6].substr(0, 22), "             TIMSTP   ");
  // Points blank, one step, one Jacobian, the remark.
  EXPECT_EQ(log[6].substr(46), "    " + std::string(" ") + "   1" + " " + "   1" + "   STEADY STATE");
}

TEST(BipntsReports, NewtonAndTimeStepLogs) {
  FixedClock clock(12, 0, 0);
  RecordedUnit unit(97);
  // Level 2 adds the stages' own logs to the activity log, and NSTEP0 = 2 puts two time steps
  // before the Newton solve, so that one run prints both tables.
  TwoPointCaller c = bratu_run(1.0, 5, 2);
  c.a.NSTEP0 = 2;
  c.a.PRUNIT = 97;
  ASSERT_TRUE(c.run());
  EXPECT_TRUE(c.a.SOLVED);
  const std::vector<std::string> lines = unit.records();
  const std::string ten(10, ' ');
  // Sizes are printed as base-10 logarithms: the step of 0.001 shows as -3.00 and the steady
  // residual of about 1 as 0.00. The Jacobian count and condition appear only for step 1, because
  // step 2 reuses that Jacobian.
  EXPECT_EQ(block(lines, " TIMSTP:  PERFORM A TIME INTEGRATION.", 13),
            (std::vector<std::string>{
                " TIMSTP:  PERFORM A TIME INTEGRATION.",
                "",
                ten + "                  LOG10 MAX NORM    " + "NEWTON ALGORITHM         ",
                ten + "          LOG10   ---------------   " + "----------------         ",
                ten + "  TIME     TIME   STEADY   CHANGE   " + "STEPS                    ",
                ten + "  STEP     STEP    STATE   TO THE   " + "   JACOBIANS             ",
                ten + "NUMBER     SIZE   RESIDL   SOLUTN   " + "       CONDITION   REMARK",
                "",
                "               0              0.00                                ",
                "               1    -3.00     0.00    -3.00      1    1   3.01    ",
                "               2    -3.00     0.00    -3.00      1                ",
                "               2            -10.00                               LIMITS",
                "",
            }));
  // The trial value and trial step of an accepted row are the value and step of the next: -2.00
  // and -2.96 in row 0 return at the start of row 1. The condition number stands only in row 0, as
  // one Jacobian serves all the steps. Convergence is therefore linear, each step gaining about
  // 1.8 decimal digits, rather than quadratic.
  EXPECT_EQ(block(lines, " NEWTON:  LOG OF THE DAMPED AND SIMPLIFIED NEWTON ALGORITHM.", 15),
            (std::vector<std::string>{
                " NEWTON:  LOG OF THE DAMPED AND SIMPLIFIED NEWTON ALGORITHM.",
                "",
                ten + "         LOG10 MAX NORM                      " + "          LOG10",
                ten + "         ---------------------------------   " + " LOG10   JACOBN",
                ten + "SOLUTN   FUNCTN     STEP    TRIAL    TRIAL   " + "DAMPNG   CONDTN",
                ten + "NUMBER    VALUE     SIZE    VALUE     STEP   " + " COEFF   NUMBER",
                "",
                "               0     0.00    -0.86    -2.00    -2.96              1.49",
                "               1    -2.00    -2.96    -3.79    -4.77                  ",
                "               2    -3.79    -4.77    -5.60    -6.58                  ",
                "               3    -5.60    -6.58    -7.40    -8.39                  ",
                "               4    -7.40    -8.39                                    ",
                "",
                " NEWTON:  SUCCESS.",
                "",
            }));
}

// The per-grid lines of the average table: points and the three event counts.
struct GridCounts {
  int points, functn, jacobn, solve;
};

TEST(BipntsReports, TimingTablesCountTheRequestsAcrossMidnight) {
  // The time of day falls back to zero during the run. A plain difference of clock readings would
  // then be negative by nearly a day, which the comparison with the request count would expose.
  FixedClock clock(23, 59, 59, 50);  // the solution runs into the next day
  RecordedUnit unit(98);
  Equation e;
  e.diffusion = 1.0e-3;
  e.convection = 1.0;
  e.right = 1.0;
  TwoPointCaller c(make_problem(e), 0, 1, 200);
  uniform_mesh(c, 11);
  // The starting guess is the straight line u = x, which has no trace of the steep layer, so
  // refinement has to find it and the tables get several grids.
  for (int32_t k = 0; k < 11; ++k) c.soln[k] = c.mesh[k];
  c.a.ADAPT = true;
  c.a.TOLER1 = 0.1;
  c.a.TOLER2 = 0.1;
  c.a.NEWLIM = 100;
  c.a.LEVEL[0] = 1;
  c.a.PRUNIT = 98;
  c.clock_tick_ms = 10;
  ASSERT_TRUE(c.run());
  ASSERT_TRUE(c.a.SOLVED);
  const std::vector<std::string> lines = unit.records();
  const int requests = static_cast<int>(c.requests.size());
  // The clock moves only when a request is served, so 150 requests, for example, make exactly 1.50
  // seconds and the solver's own work counts as none.
  const double total = requests * 0.01;
  // From one minute on the time would no longer be a plain number of seconds, and the label
  // expected below would not fit.
  ASSERT_LT(total, 60.0);

  const std::vector<std::string> time = block(lines, " BIPNTS:  TOTAL CPU TIME.", 3);
  ASSERT_EQ(time.size(), 3u);
  std::string clock_text;
  HMSFMT(total, clock_text);
  EXPECT_EQ(time[2], "          " + clock_text.substr(0, 9) + "  SECONDS . FRACTION");

  std::vector<std::string> averages =
      block(lines, " BIPNTS:  AVERAGE CPU TIME.", 100);
  std::vector<GridCounts> grids;
  // Six heading lines come first, and the blank line after the last grid ends the table.
  for (size_t i = 6; i < averages.size() && !averages[i].empty(); ++i) {
    const std::string& l = averages[i];
    // The width is fixed at 72 because the fields below are cut out by column. The three counts
    // take nine columns each from column 45, so their last seven digits start at 47, 56 and 65.
    ASSERT_EQ(l.size(), 10u + 6 + 3 + 7 + 2 + 7 + 2 + 7 + 1 + 27) << l;
    // Every request took 10 ms.
    EXPECT_EQ(l.substr(19, 25), "  0.010     0.01    0.010") << l;
    grids.push_back({std::stoi(l.substr(10, 6)), std::stoi(l.substr(47, 7)),
                     std::stoi(l.substr(56, 7)), std::stoi(l.substr(65, 7))});
  }
  // At least three grids are required, or the sums below would hardly test the bookkeeping across
  // changes of grid.
  ASSERT_GT(grids.size(), 2u);
  // The table's events, summed over the grids, must equal those the caller served. An event lost
  // or counted twice when the mesh changes shows up here.
  GridCounts sum{0, 0, 0, 0};
  for (const GridCounts& g : grids) {
    sum.functn += g.functn;
    sum.jacobn += g.jacobn;
    sum.solve += g.solve;
  }
  EXPECT_EQ(sum.functn, c.count("FUNCTN"));
  EXPECT_EQ(sum.jacobn, c.count("JACOBN"));
  EXPECT_EQ(sum.solve, c.count("SOLVE"));
  EXPECT_EQ(grids.front().points, 11);
  EXPECT_EQ(grids.back().points, c.a.POINTS);

  // The totals line of the percentages: the events' shares of all requests.
  const std::vector<std::string> percent = block(lines, " BIPNTS:  PERCENT OF TOTAL CPU TIME.", 100);
  const auto totals = std::find_if(percent.begin(), percent.end(), [](const std::string& l) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    return l.rfind("           TOTAL", 0) == 0;
  });
  ASSERT_NE(totals, percent.end());
  // As every request lasts equally long, a share of the time equals a share of the count: 30 of
  // 120 requests print as 25.0 in six columns.
  auto share = [&](int count) { return recio::format_text("(F6.1)", {100.0 * count / requests}); };
  // The remainder covers saving, remeshing and the other requests that have no column of their
  // own.
  const int other = requests - c.count("FUNCTN") - c.count("JACOBN") - c.count("SOLVE");
  EXPECT_EQ(totals->substr(46), "  " + share(c.count("FUNCTN")) + " " + share(c.count("JACOBN")) +
                                    " " + share(c.count("SOLVE")) + " " + share(other));
}

TEST(BipntsReports, TablesOnlyWithTimeAndBlankAveragesWithoutEvents) {
  {
    FixedClock clock(8, 0, 0);  // the clock stands still: no time, no tables
    RecordedUnit unit(99);
    TwoPointCaller c(linear_problem(), 0, 1, 11);
    uniform_mesh(c, 11);
    c.a.LEVEL[0] = 1;
    c.a.PRUNIT = 99;
    ASSERT_TRUE(c.run());
    const std::vector<std::string> lines = unit.records();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " BIPNTS:  TOTAL CPU TIME."), 0);
    // With the tables left out, the success message is the last line.
    EXPECT_EQ(lines.back(), " BIPNTS:  SUCCESS.  BOUNDARY VALUE PROBLEM SOLVED.");
  }
  // The table is filled by hand with one grid of 7 points in row 1. Its entry 1 is the grid's
  // whole time, 2.0, entry 5 the function evaluations and entry 8 the remaining requests;
  // everything not set here is expected to be zero.
  bipnts::TimingTables t;
  t.PTS[1] = 7;
  t.TIME[1][1] = 2.0;
  t.TIME[1][5] = 0.5;
  t.COUNT[1][5] = 4;
  t.TIME[1][8] = 0.25;
  t.COUNT[1][8] = 1;
  RecordedUnit unit(100);
  bipnts::put_timing_tables(100, t, 1, 2.0);
  const std::vector<std::string> lines = unit.records();
  ASSERT_GE(lines.size(), 2u);
  // No Jacobian and no solve on the grid: their averages are blank, not a text of NaN.
  const std::string blank7(7, ' ');
  // Average table: 0.5 seconds over 4 evaluations give 0.125. The counts 0 and 0 are still
  // printed, only the averages belonging to them are blank.
  EXPECT_EQ(lines.back(), "          " + std::string("     7") + "   " + "  0.125" + "  " + blank7 +
                              "  " + blank7 + " " + "        4" + "        0" + "        0");
  // Percentage table, relative to the total of 2.0: the grid has 100.0, the evaluations 0.5 / 2.0
  // = 25.0 and the rest 0.25 / 2.0 = 12.5. A time of zero prints as 0.0 here, because the divisor
  // is the total and not a count.
  EXPECT_EQ(lines[11], "          " + std::string("     7") + "  " + " 100.0" + "    0.0" +
                           "    0.0" + "    0.0" + " " + "   25.0" + "    0.0" + "    0.0" +
                           "   12.5");
}

}  // namespace
}  // namespace braxo::bipnts_test
