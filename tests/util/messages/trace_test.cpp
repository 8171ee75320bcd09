// The routine trace, the clocks and the timing table.
#include "util/messages/trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/misc/clocks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kPrintUnit = 44;

class Tracing : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_global_state();
    clear_timing_table();
    LUPRT = kPrintUnit;
  }
  void TearDown() override { reset_global_state(); }
};

TEST_F(Tracing, EntryAndExitLines) {
  RecordedUnit print(kPrintUnit);
  INDVAR = 3;
  IZSTEP = 4;
  ISWEEP = 5;
  ISTEP = 6;
  BANNER(1, "MAIN3 ", 17);
  BANNER(-1, "GR", 2);  // -1 is an entry too
  BANNER(2, "main3 ", 0);
  EXPECT_EQ(print.records(),
            (std::vector<std::string>{" ",
                                      " start of subroutine MAIN3  (    17)",
                                      "  MFI/ITHY=     3  IZSTEP=     4  ISWEEP=     5  ISTEP=     6",
                                      " ",
                                      " start of subroutine GR     (     2)",
                                      "  MFI/ITHY=     3  IZSTEP=     4  ISWEEP=     5  ISTEP=     6",
                                      " end of subroutine main3 "}));
}

TEST_F(Tracing, ElapsedTimeWithFlag) {
  RecordedUnit print(kPrintUnit);
  FLAG = true;
  BANNER(2, "INDX  ", 0);
  const std::vector<std::string> lines = print.records();
  ASSERT_EQ(lines.size(), 1u);
  // The time since the first clock reading: seconds in 7 columns, a point, two digits.
  ASSERT_EQ(lines[0].size(), std::string(" end of subroutine INDX  ").size() + 10) << lines[0];
  EXPECT_EQ(lines[0][lines[0].size() - 3], '.');
}

TEST_F(Tracing, ClocksStartAtZeroAndCount) {
  // The first reading of each clock in this process is its origin.
  int32_t t = -1;
  CLOCKS(t);
  EXPECT_EQ(t, 0);
  CLOCK0(t);
  EXPECT_EQ(t, 0);
  WAITS(0.05f);
  EXPECT_GE(CLOCKS(), 5);
  int32_t v[9] = {};
  DATCLK(v);
  EXPECT_GE(v[1], 2000);
  EXPECT_EQ(v[8] % 10, 0);
  const float s = CLKSEC();
  EXPECT_GE(s, 0.0f);
  EXPECT_LT(s, 86400.0f);
}

TEST_F(Tracing, TimingTableKeepsTenNames) {
  RecordedUnit table(14);
  TIMTAB("MSOLVE", 1);
  TIMTAB("MSOLVE", 2);
  TIMTAB("COMP  ", 2);  // ended without a start: the name is added and its time counted from 0
  for (int k = 0; k < 10; ++k) TIMTAB("R" + std::to_string(k), 1);
  TIMTAB("", 3);
  const std::vector<std::string> lines = table.records();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], " namsub    tottim(% sec)    nvisit");
  EXPECT_TRUE(lines[1].starts_with(" MSOLVE")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("           1")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with(" COMP  ")) << lines[2];
  EXPECT_TRUE(lines[10].starts_with(" R7")) << "an eleventh name is not recorded";
}

}  // namespace
}  // namespace braxo::testing_support
