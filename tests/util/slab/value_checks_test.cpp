// Value checks (CHKBIG, CHKNEG) and the extreme-value searches (HILOSL, HILOVR).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Checks the guards that stop a run on values that are too big or negative, and the searches for
// highest and lowest values. Each test fills a slab or a whole-field store in F, calls a routine,
// and then reads the stop code, the changed solver settings or the printed lines. The fixture lays
// out two variables, one solved and one only stored, because the size guard acts on solved ones.
// Cells holding SOLID_MARKER must not count as values in the negative check or in the searches.
class ValueChecks : public testing_support::SlabRun {
 protected:
  // Kept apart from stores 10 and 11, so the slab under check is not the store of either variable.
  const int32_t L = store(1);

  void SetUp() override {
    SlabRun::SetUp();
    runs_left();
    // Variable 5 is stored and solved (SOLUTN: stored 2, solved 3, whole-field 5); variable 6
    // is stored only.
    lay_out({{5, "V1", store(10), true}, {6, "V2", store(11), false}});
    // The product 210 carries one prime per property. The factor 7 has to survive when 3 and 5 are
    // divided out, which shows that the rest of the code is left alone.
    ISLN[5] = 2 * 3 * 5 * 7;
    // These three start away from the values a stop sets (1.0E20, 0.0 and 1), so that each change
    // shows.
    RESREF[5] = 1.0f;
    ENDIT[5] = 1.0f;
    LITER[5] = 20;
    NAMSUB = "solve";
    NAMFUN = "fn2";
  }

  // The status of an error stop, -1 when the call returned.
  template <class Call>
  static int32_t stop_code(Call call) {
    // Catches RunStop alone; another kind of exception escapes and fails the test.
    try {
      call();
    } catch (const RunStop& stop) {
      return stop.code;
    }
    return -1;
  }
};

TEST_F(ValueChecks, TooBigReportsTheFirstValueBeyondGreatAndMakesTheVariableUnsolved) {
  fill(L, [](int) { return 1.0f; });
  F[L + 2] = 1.0E10f;  // exactly GREAT: no report
  EXPECT_EQ(stop_code([&] { CHKBIG(L, kNxny, 7, 5, 2, 3); }), -1);

  // Negative on purpose: the limit applies to the absolute value, and the report must keep the
  // sign.
  F[L + 5] = -1.0001E10f;
  F[L + 9] = 5.0E10f;
  EXPECT_EQ(stop_code([&] { CHKBIG(L, kNxny, 7, 5, 2, 3); }), 1);
  EXPECT_EQ(ISLN[5], 2 * 7);  // divided by 3, then by 5
  EXPECT_EQ(RESREF[5], 1.0E20f);
  EXPECT_EQ(ENDIT[5], 0.0f);
  EXPECT_EQ(LITER[5], 1);

  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "    mphi=       5   izstep=       2   isweep=       3"));
  EXPECT_TRUE(has_line(lines, "ABS(F(I)) value too big; F(I)=:"));
  // The float nearest to -1.0001E10 is -10001000448, hence the trailing 4.
  EXPECT_TRUE(has_line(lines, "-1.00010004E+10"));
  EXPECT_TRUE(has_line(lines, "namsub = solve ; namfun = fn2"));
  EXPECT_TRUE(has_line(lines, "where i= "));
  EXPECT_TRUE(has_line(lines, "        " + std::to_string(L + 5) + "  start i=         " + std::to_string(L)));
  EXPECT_TRUE(has_line(lines, "& marker=       7   number=      12"));
  EXPECT_TRUE(has_line(lines, "      iy=       2"));  // MOD(5-1, NYST) + 1
  EXPECT_TRUE(has_line(lines, "calling exitt; liter(mph1) set to 1;etc"));
  EXPECT_FALSE(has_line(lines, "5.00000000E+10"));  // the later cell is not reported
}

TEST_F(ValueChecks, TooBigOfAVariableThatIsNotSolvedPassesSilently) {
  fill(L, [](int) { return 7.0E20f; });
  EXPECT_EQ(stop_code([&] { CHKBIG(L, kNxny, 1, 6, 2, 1); }), -1);
  EXPECT_EQ(stop_code([&] { CHKBIG(L, kNxny, 1, -3, 2, 1); }), -1);  // a property code
  EXPECT_TRUE(printed().empty());
}

TEST_F(ValueChecks, TooBigWithTheVariablesInMemoryListsTheirExtremes) {
  // With this flag set, the stop also lists the extremes of both variables, including V2, which is
  // not solved.
  INCORM = true;
  fill(store(10), [](int i) { return 0.5f * i; });
  fill(L, [](int) { return 1.0E11f; });
  EXPECT_EQ(stop_code([&] { CHKBIG(L, kNxny, 1, 5, 2, 1); }), 1);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "Max and min values & their locations...."));
  EXPECT_TRUE(has_line(lines, "Highest & lowest values of .......  V1"));
  EXPECT_TRUE(has_line(lines, "Highest & lowest values of .......  V2"));
}

TEST_F(ValueChecks, NegativeValueStopsTheRunUnlessConvergenceControlIsOn) {
  // Index 0 names no store, so the call returns without a stop.
  EXPECT_EQ(stop_code([&] { CHKNEG(0); }), -1);
  fill(L, [](int i) { return i == 4 ? SOLID_MARKER : 1.0f; });
  EXPECT_EQ(stop_code([&] { CHKNEG(L); }), -1);  // the marker is not a negative value

  F[L + 7] = -2.5f;
  F[L + 9] = -3.5f;
  ISWEEP = 12;
  ISTEP = 3;
  EXPECT_EQ(stop_code([&] { CHKNEG(L); }), 2);
  // Same negative cells as before, but with the flag on the call returns instead of stopping.
  CCV = true;
  EXPECT_EQ(stop_code([&] { CHKNEG(L); }), -1);

  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "!!!! Negative value predicted for F !!!!"));
  EXPECT_TRUE(has_line(lines, "in: namsub = solve   namfun = fn2"));
  EXPECT_TRUE(has_line(lines, " F value =-2.500000E+00"));
  EXPECT_FALSE(has_line(lines, "-3.500000E+00"));
  EXPECT_TRUE(has_line(lines, "  isweep=      12    istep=       3       iz=       2"));
}

TEST_F(ValueChecks, SlabExtremesSkipTheMarkerAndReportCellsAsColumnAndRow) {
  // Halves the slab: fill writes cells 7 to 12 as well, and their larger values would beat 9.0 if
  // the search went past NXNY.
  NXNY = 6;
  fill(L, [](int i) { return i == 3 ? 9.0f : i == 5 ? -1.0f : static_cast<float>(i); });
  F[L + 6] = SOLID_MARKER;
  float vmax, vmin;
  int32_t imax = -5, imin = -5;
  HILOSL(L, vmax, vmin, imax, imin, true);
  EXPECT_EQ(vmax, 9.0f);
  EXPECT_EQ(vmin, -1.0f);
  EXPECT_EQ(imax, 3);
  EXPECT_EQ(imin, 5);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "highest = 9.000000E+00  lowest =-1.000000E+00"));
  // Cells run down the columns, three rows each: cell 3 is column 1, row 3, and cell 5 is column
  // 2, row 2.
  EXPECT_TRUE(has_line(lines, "  ixhigh=     1   iyhigh=     3    ixlow=     2    iylow=     2"));
}

TEST_F(ValueChecks, EqualValuesGiveTheFirstMaximumAndTheLastMinimum) {
  fill(L, [](int) { return 4.0f; });
  float vmax, vmin;
  int32_t imax = 0, imin = 0;
  HILOSL(L, vmax, vmin, imax, imin, false);
  // The maximum gives way to a larger value alone, while the minimum also gives way to an equal
  // one, so a flat slab yields cells 1 and 12.
  EXPECT_EQ(imax, 1);
  EXPECT_EQ(imin, kNxny);

  // Every cell marked: the start values, and the cell numbers as they were.
  fill(L, [](int) { return SOLID_MARKER; });
  // Numbers outside the slab, so that any write to them would show.
  imax = 17;
  imin = 18;
  HILOSL(L, vmax, vmin, imax, imin, false);
  EXPECT_EQ(vmax, -1.0E20f);
  EXPECT_EQ(vmin, 1.0E20f);
  EXPECT_EQ(imax, 17);
  EXPECT_EQ(imin, 18);
}

TEST_F(ValueChecks, VariableExtremesWalkTheSlabsNfmApart) {
  const int32_t wf = store(10);
  for (int k = 1; k <= kNz; ++k)
    for (int i = 1; i <= kNxny; ++i) F[wf + (k - 1) * kNfm + i] = static_cast<float>(k * 100 + i);
  F[wf + 2 * kNfm + 5] = 999.0f;   // slab 3, cell 5: column 2, row 2
  F[wf + 1 * kNfm + 10] = -4.0f;   // slab 2, cell 10: column 4, row 1
  HILOVR(5);
  EXPECT_EQ(hilovr_highest, 999.0f);
  EXPECT_EQ(hilovr_lowest, -4.0f);
  // The walk ends on slab 3, yet the current slab number must be 2 afterwards.
  EXPECT_EQ(IZSTEP, 2);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " Highest & lowest values of .......  V1"));
  EXPECT_TRUE(has_line(lines, "highest = 9.990000E+02  lowest =-4.000000E+00"));
  EXPECT_TRUE(has_line(lines, "  ixhigh=       2   iyhigh=       2   izhigh=       3"));
  EXPECT_TRUE(has_line(lines, "   ixlow=       4    iylow=       1    izlow=       2"));
}

TEST_F(ValueChecks, VariableExtremesForTheMonitorAreLeftWithoutPrinting) {
  fill(store(10), [](int i) { return static_cast<float>(i); });
  // This caller name silences the report; the results are then read from hilovr_highest and
  // hilovr_lowest.
  NAMSUB = "GXMONI";
  HILOVR(5);
  EXPECT_EQ(hilovr_highest, 12.0f);  // slab 1; slabs 2 and 3 hold 0.0
  EXPECT_EQ(hilovr_lowest, 0.0f);
  EXPECT_TRUE(printed().empty());
}

TEST_F(ValueChecks, VariableWhoseCellsAllHoldTheMarkerReportsNoCell) {
  const int32_t wf = store(10);
  // Marks whole strides of NFM words, which covers the cells of all three slabs and the gaps
  // between them.
  for (int i = 1; i <= 3 * kNfm; ++i) F[wf + i] = SOLID_MARKER;
  HILOVR(5);
  EXPECT_EQ(hilovr_highest, -1.0E20f);
  EXPECT_EQ(hilovr_lowest, 1.0E20f);
  const auto lines = printed();
  // Unlike HILOSL, which leaves the caller's cell numbers as they were, this prints zeros when no
  // cell counts.
  EXPECT_TRUE(has_line(lines, "  ixhigh=       0   iyhigh=       0   izhigh=       0"));
  EXPECT_TRUE(has_line(lines, "   ixlow=       0    iylow=       0    izlow=       0"));
}

TEST_F(ValueChecks, MarkerLineNamesTheCallSite) {
  PRMARK(42);
  EXPECT_TRUE(has_line(printed(), "  MARKER=      42"));
}

}  // namespace
}  // namespace braxo
