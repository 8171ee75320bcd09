// The run summary: dated lines with a clock the tests set, the run's clock time, the
// distillation check and the grid print.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/env/clocks.hpp"
#include "control/run_summary.hpp"
#include "control/startup_case.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// Year to second go into elements 1 to 6; element 0 and the last two stay zero.
std::array<int32_t, 9> date(int y, int mo, int d, int h, int mi, int s) {
  return {0, y, mo, d, h, mi, s, 0, 0};
}

class RunSummary : public StartupCase {
 protected:
  void TearDown() override {
    // The fixed clock is a global, so without this later tests in the same process would go on
    // reading the time set here.
    fixed_date_time.reset();
    StartupCase::TearDown();
  }
};

TEST_F(RunSummary, DatedLines) {
  // The sign of the unit picks the wording, positive for completed and negative for started. A
  // year of -999 means no clock, and the line then ends after the wording.
  const struct {
    std::array<int32_t, 9> clock;
    int unit_sign;
    const char* line;
  } cases[] = {
      {date(2003, 3, 3, 14, 7, 9), 1, " Run completed at 14:07:09 on Monday, 03 March 2003"},
      {date(2004, 2, 29, 0, 0, 5), -1, " Run started at 00:00:05 on Sunday, 29 February 2004"},
      {date(-999, 0, 0, 0, 0, 0), 1, " Run completed"},
      {date(-999, 0, 0, 0, 0, 0), -1, " Run started"},
  };
  for (const auto& c : cases) {
    fixed_date_time = c.clock;
    RUNDAT(c.unit_sign * kPrintUnit, 0);
  }
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(std::string(trim_right(lines[k])), cases[k].line);
    // Lines are padded with blanks to 79 characters, which is why the text is trimmed before it is
    // compared.
    EXPECT_EQ(lines[k].size(), 79u);
  }
  // The third character is the terminator from the initialiser, which the string comparison below
  // relies on. A number that does not fit in two digits gives XX.
  char two[3] = "..";
  TWODIG(7, two);
  EXPECT_EQ(std::string(two), "07");
  TWODIG(100, two);
  EXPECT_EQ(std::string(two), "XX");
  char four[5] = "....";
  FOURDG(2003, four);
  EXPECT_EQ(std::string(four), "2003");
}

TEST_F(RunSummary, ClockTimeAcrossMidnight) {
  LUPRT = kPrintUnit;
  // The work is 4 variables times 100000 * 1000 * 1 from the call below, times the 10 sweeps from
  // FSWEEP to LSWEEP, or 4E9. The 20 seconds divided by that give the 5.000E-09 expected; a 32-bit
  // product would overflow.
  NSOL = 4;  // the work, 4E9, passes 2^31
  LITHYD = 1;
  LSWEEP = 10;
  FSWEEP = 1;
  STEADY = true;
  fixed_date_time = date(2003, 3, 3, 23, 59, 50);
  RUNTIM(1, 0, 0, 0, 0, 0, 0);
  // Ten seconds before midnight plus ten after make 20. Subtracting the times of day without the
  // date would give 10 - 86390, a negative time.
  fixed_date_time = date(2003, 3, 4, 0, 0, 10);
  RUNTIM(2, 3, 100000, 1000, 1, 30, 1);
  EXPECT_EQ(RUNSEC, 20);
  expect_lines({"QNTREL RUN NUMBER =   3 ; LIBRARY REF.=", "Run completed at 00:00:10",
                "MACHINE-CLOCK TIME OF RUN =      20 SECONDS.",
                "TIME/(VARIABLES*CELLS*TSTEPS*SWEEPS*ITS) = 5.000E-09"});
  fixed_date_time = date(-999, 0, 0, 0, 0, 0);
  RUNTIM(2, 3, 10, 1, 1, 1, 1);
  EXPECT_EQ(RUNSEC, 20) << "without a clock the time stays";
}

TEST_F(RunSummary, DistillationCheck) {
  // Only C1's expected value varies: 3 equals its initial value and passes, 1 does not. C2 starts
  // at 50 with no EX set and another IPRN, yet the first run still ends in OK.
  auto run = [](float ex_c1) {
    BrxdatRun r = startup_run(2, 2, 5);
    r.set("DISTIL", true).set("DSTTOL", 0.5);
    r.variable(7, "W1").set("ISLN", 2).set("IPRN", 2).set("FIINIT", 2.0).set("EX", 2.0);
    r.variable(16, "C1").set("ISLN", 2).set("IPRN", 2).set("FIINIT", 3.0).set("EX", ex_c1);
    r.variable(17, "C2").set("ISLN", 2).set("IPRN", 7).set("FIINIT", 50.0);
    return r;
  };
  start(run(3.0f));
  FREFTB[30].LU = kPrintUnit;
  IRUN = 1;
  // The offset 4 * NFM skips four slabs. Were slab 5 counted, W1's mean would be (4 * 2 + 100) / 5
  // = 21.6 instead of 2, and the check would fail.
  for (int i = 1; i <= NXNY; ++i) F[M0F[7] + 4 * NFM + i] = 100.0f;  // slab 5 of W1 is left out
  DISTPR(2);
  EXPECT_TRUE(has_line(printed(), "run=   1,libref =   0   OK"));
  EXPECT_FALSE(has_line(printed(), "CALCULATED"));

  fresh_state();
  start(run(1.0f));
  FREFTB[30].LU = -kPrintUnit;
  IRUN = 1;
  // The code stays 0 if DISTPR returns normally, so the comparison with 2 also proves that the
  // stop was thrown.
  int32_t code = 0;
  try {
    DISTPR(2);
  } catch (const RunStop& stop) {
    code = stop.code;
  }
  EXPECT_EQ(code, 2) << "a negative unit stops the run after the listing";
  // C1 is 3 against an expected 1, so the error is (3 - 1) / (1 + 1) = 1, above the tolerance of
  // 0.5.
  const std::vector<std::string> check_lines = {
      "IRUN=   1,LIBRARY REF.=   0", "LST SW/I",
      "           CALCULATED  EXPECTED  (C-E)/(1+E) TOLERANCE",
      "EX(C1  )=   3.000E+00  1.000E+00  1.000E+00  5.000E-01   CHECK"};
  // Clearing F[4] damages a guard word. DISTPR then prints the single overwritten line and
  // returns, although the unit is still negative, so this call needs no try block.
  F[4] = 0.0f;
  DISTPR(2);
  fill_guard_words();
  std::vector<std::string> all = check_lines;
  all.push_back("IRUN=   1,LIBRARY REF.=   0   F-ARRAY OVERWRITTEN");
  expect_lines(all);
  EXPECT_FALSE(has_line(printed(), "EX(W1")) << "W1's mean leaves out its last slab";
}

// The distillation file of whole runs: reference 30 with a negative unit in brxcon is written on
// the unit's absolute value, and a check that fails terminates the run (exit status 2) after its
// listing; with a positive unit the listing alone; a check that holds is one "OK" line either way.
TEST(DistillationFile, ANegativeUnitTerminatesTheRunWhoseCheckFails) {
  struct Case {
    const char* what;
    int unit;
    double tolerance;
    int exit_status;
    const char* line;  // in the distillation file
  };
  // The flow is the same in each case and only unit and tolerance change. U1's expected value is
  // 0, so the divisor 1 + E is 1 and the error is the calculated value itself, which lies between
  // the two tolerances.
  const Case cases[] = {{"negative unit, check fails", -30, 1.0e-6, 2, "CHECK"},
                        {"positive unit, check fails", 30, 1.0e-6, 0, "CHECK"},
                        {"negative unit, check holds", -30, 1.0e6, 0, "OK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    dir.set_reference({.iref = 30, .name = "distil", .lu = c.unit, .iopen = 3});
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 5).set("DISTIL", true).set("DSTTOL", c.tolerance);
    file.run(1).variable("U1").set("IPRN", 2).set("EX", 0.0);
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir, 60);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
    ASSERT_TRUE(dir.has_file("distil")) << run.out;
    const std::string distil = dir.read_file("distil");
    EXPECT_NE(distil.find(c.line), std::string::npos) << distil;
    // Finding the heading in the file shows that the listing was written out before the run ended
    // with status 2.
    if (c.exit_status == 2) {
      EXPECT_NE(distil.find("CALCULATED  EXPECTED"), std::string::npos);
    }
  }
}

TEST_F(RunSummary, GridPrintGivesThePrintRangesBack) {
  BrxdatRun r = startup_run(3, 2, 2);
  // Print settings are given explicit values so that a PRGRID which put back defaults instead of
  // the saved ones could be noticed.
  r.set("NXPRIN", 2).set("IXPRF", 2).set("IYPRL", 1);
  r.variable(16, "C1").set("ISLN", 2);
  start(r);
  const int32_t before[9] = {NXPRIN, NYPRIN, NZPRIN, IXPRF, IYPRF, IZPRF, IXPRL, IYPRL, IZPRL};
  PRGRID();
  const int32_t after[9] = {NXPRIN, NYPRIN, NZPRIN, IXPRF, IYPRF, IZPRF, IXPRL, IYPRL, IZPRL};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(after[k], before[k]) << k;
  expect_lines({"*** grid-geometry information ***", "X-coordinates of the cell centres",
                "Y-coordinates of the (higher) cell faces", "Z-coordinates of the (higher) cell faces"});
}

}  // namespace
}  // namespace braxo::testing_support
