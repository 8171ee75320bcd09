// The work-array check point: the guard words, the range watch and the watch print.
#include "util/access/work_array_guard.hpp"

#include <gtest/gtest.h>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/constant_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/time_step_words.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

class WorkArrayGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    IMAIN = 1;
    NRUN = 2;  // runs remain: a stop ends only this run
  }
  void TearDown() override { testing_support::reset_global_state(); }
  // The stop code of a check point, or 0 when it passes.
  int32_t stop_code(int32_t loc, std::string_view name) {
    try {
      CHKF1(loc, name);
    } catch (const RunStop& stop) {
      return stop.code;
    }
    return 0;
  }
};

TEST_F(WorkArrayGuard, GuardHoldsWhileTheSumTruncatesToItsValue) {
  EXPECT_EQ(stop_code(1, "MAIN2 "), 0);
  EXPECT_EQ(text_window.NWLINE, 0);
  F[3] -= 0.5f;  // S = -90909.5: still -90909 after the truncation
  EXPECT_EQ(stop_code(1, "MAIN2 "), 0);
  F[3] += 1.0f;  // S = -90908.5
  INDVAR = 5;
  ISWEEP = 7;
  EXPECT_EQ(stop_code(2, "l0pvar"), 1);
  ASSERT_GE(text_window.NWLINE, 3);
  EXPECT_NE(text_window.WINRNG[1].view().find("stop because F(1) over-written in l0pvar"),
            std::string_view::npos);
  EXPECT_EQ(text_window.WINRNG[2].trimmed(), " location=       2   indvar=       5");
  EXPECT_EQ(text_window.WINRNG[3].trimmed(),
            "   izstep=     0   isweep=     7    istep=     0    ithyd=     0");
}

TEST_F(WorkArrayGuard, RangeWatchStopsOnlyOutsideItsBounds) {
  INCHCK = 100;
  BGCHCK = 10.0f;
  SMCHCK = -10.0f;
  RDAT[60] = 1.0e19f;
  F[100] = 5.0f;
  EXPECT_EQ(stop_code(1, "COMP  "), 0);
  F[100] = 1.0e19f;  // the run data's real fill is never out of range
  EXPECT_EQ(stop_code(1, "COMP  "), 0);
  F[100] = 11.0f;
  EXPECT_EQ(stop_code(4, "COMP  "), 1);
  EXPECT_NE(text_window.WINRNG[1].view().find("F INCHCK"), std::string_view::npos);
  // A watched word outside F is not read.
  for (int32_t k : {0, -4, NFDIM + 1}) {
    INCHCK = k;
    EXPECT_EQ(stop_code(1, "COMP  "), 0) << k;
  }
}

TEST_F(WorkArrayGuard, WatchPrintOnlyWithDebugAndSearchAndWithinItsArray) {
  testing_support::RecordedUnit print(44);
  LUPRT = 44;
  DEBUG = true;
  SEARCH = true;
  IDBCMN = 2;
  IDBF0 = 27;
  NHDEB[1] = "LSWE";
  NHDEB[2] = "EP  ";
  LSWEEP = 13;
  CHKF1(5, "banner  ");  // the trace's own check point never prints the watch
  EXPECT_EQ(stop_code(5, "MAIN2 "), 0);
  IDBF0 = NIDAT + 1;     // past the end of IDAT: nothing is shown
  EXPECT_EQ(stop_code(6, "MAIN2 "), 0);
  IDBCMN = 0;
  IDBF0 = NFDIM;         // F(IDBF0+1) would lie past the array
  EXPECT_EQ(stop_code(7, "MAIN2 "), 0);
  IDBF0 = 3;
  EXPECT_EQ(stop_code(8, "MAIN2 "), 0);
  const std::vector<std::string> lines = print.records();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " MAIN2   =       5");
  EXPECT_EQ(lines[1], " LSWEEP  =      13");
  EXPECT_EQ(lines[2], " MAIN2   =       6");
  EXPECT_EQ(lines[3], " In MAIN2  ,at location           7  ,izstep=           0");
  EXPECT_EQ(lines[4], " In MAIN2  ,at location           8  ,izstep=           0");
  EXPECT_EQ(lines[5], " F(           4 )=  -10101.0000    ");
}

// Rows 5, 12 and 13 of the watch table: the main loop's logical words from the first-slab word on,
// the real time words (DT the third, TIM the fourth) and LB; an element past each shows nothing.
TEST_F(WorkArrayGuard, WatchShowsTheSlabWordsTheTimeWordsAndLb) {
  testing_support::RecordedUnit print(44);
  LUPRT = 44;
  DEBUG = true;
  SEARCH = true;
  NHDEB[1] = "WATC";
  NHDEB[2] = "HED ";
  NZ = 4;
  IZSTEP = 4;
  IZEQNZ = true;
  NOSOLV = true;
  output_sweep = false;
  TFIRST = 0.0f;
  TLAST = 8.0f;
  DT = 2.0f;
  TIM = 1.5f;
  LB[17] = 29;
  struct Row {
    int32_t row, element;
    const char* shown;  // nullptr: nothing
  };
  const Row rows[] = {{5, 1, " WATCHED =    F"}, {5, 2, " WATCHED =    T"},
                      {5, 3, " WATCHED =    T"}, {5, 4, " WATCHED =    F"},
                      {5, 5, nullptr},           {12, 2, " WATCHED = 8.000000E+00"},
                      {12, 3, " WATCHED = 2.000000E+00"}, {12, 4, " WATCHED = 1.500000E+00"},
                      {12, 5, nullptr},          {13, 17, " WATCHED =      29"},
                      {13, NLB + 1, nullptr}};
  std::vector<std::string> expected;
  for (const Row& r : rows) {
    IDBCMN = r.row;
    IDBF0 = r.element;
    EXPECT_EQ(stop_code(r.row, "MAIN2 "), 0);
    expected.push_back(" MAIN2   =" + std::string(8 - std::to_string(r.row).size(), ' ') +
                       std::to_string(r.row));
    if (r.shown != nullptr) expected.push_back(r.shown);
  }
  EXPECT_EQ(print.records(), expected);
}

}  // namespace
}  // namespace braxo
