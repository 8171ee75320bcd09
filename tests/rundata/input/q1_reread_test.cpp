// The run-time re-read of Q1: the block's lines echoed and applied, conversions that fail,
// indices outside their arrays, and Q1 files without the block.
#include "rundata/input/q1_reread.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/input/input_fixture.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/run_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using Lines = std::vector<std::string>;
constexpr int kResultUnit = 46;

// Runs GXRDQ1 on a Q1 made by the test and keeps its two outputs apart: what goes to the result
// file is returned by reread(), and what goes to the screen is read with window_lines().
class Q1Reread : public testing_support::InputFiles {
 protected:
  void SetUp() override {
    InputFiles::SetUp();
    // Three variables fix the range of the arrays that have one entry per variable: index 3 is the
    // last one accepted, and DTFALS 4 is refused further down.
    lay_out_variables({{"P1", true, true}, {"U1", true, true}, {"V1", true, true}});
    FREFTB[14].LU = kResultUnit;
  }
  // Runs the re-read with the result file recorded; its lines are returned.
  Lines reread() {
    // A recorder made for the one call keeps the lines of one re-read apart from those of the
    // next. Its unit must be the one SetUp put in FREFTB[14].
    testing_support::RecordedUnit result(kResultUnit);
    GXRDQ1();
    return result.records();
  }
  static std::string echoed(std::string_view line) {
    // An echoed line is a blank followed by the text padded to 68 columns: "lsweep 200" has 10
    // characters and gets 58 blanks. The line must not be longer than 68, or the unsigned
    // subtraction wraps round.
    return " " + std::string(line) + std::string(68 - line.size(), ' ');
  }
  static const std::string kFailed;
  static const std::string kEnd;
};
const std::string Q1Reread::kFailed = " !!! DORE3 failed to read data from Q1 !!";
const std::string Q1Reread::kEnd = " >>>>>> End of data reading from Q1 <<<<<";

TEST_F(Q1Reread, LinesOfTheBlockAreEchoedAndSet) {
  // The second LSWEEP stands after the block's end, so 200 must survive it. The line without a
  // keyword is echoed but sets nothing.
  use_q1({"TEXT(re-read test)", "READQ1_BEGIN", "lsweep 200", "dtfals 3 0.5", "steady f",
          "a comment line", "READQ1_END", "LSWEEP 300"});
  LSWEEP = 10;
  STEADY = true;
  EXPECT_EQ(reread(), (Lines{echoed("lsweep 200"), echoed("dtfals 3 0.5"), echoed("steady f"),
                             echoed("a comment line")}));
  EXPECT_EQ(LSWEEP, 200);
  EXPECT_FLOAT_EQ(DTFALS[3], 0.5f);
  EXPECT_FALSE(STEADY);
  EXPECT_EQ(window_lines(),
            (Lines{message_line("Q1 opened for reading of data"), "",
                   " >>> Data read in from the Q1BRX file <<<", "", "lsweep 200", "dtfals 3 0.5",
                   "steady f", "a comment line", kEnd}));
  EXPECT_EQ(NAMSUB, "gxrdq1");
}

TEST_F(Q1Reread, EveryKindOfKeywordSetsItsSetting) {
  use_q1({"READQ1_BEGIN", "ISOLX 3", "ITERMS 2 30", "IDAT 119 4", "IG 200 -5", "CMU 0.09",
          "EWAL 9.0", "RHO1 1.2", "CMDOT 0.25", "VARMAX 1 5.0", "RDAT 85 2.5", "RG 7 1.5",
          "CARTES F", "DBGPHI 2 T", "LDEB 45 T", "LG 100 T", "STORWD 6 T", "NAME(U2) UX2ABC",
          "NAME 1 P1X", "CG 2 ABCD", "READQ1_END"});
  // Set to true first, because the block's F is visible only as a change.
  CARTES = true;
  reread();
  EXPECT_EQ(ISOLX, 3);
  EXPECT_EQ(ITERMS[2], 30);
  EXPECT_EQ(IDAT[119], 4);
  EXPECT_EQ(IG[200], -5);
  EXPECT_FLOAT_EQ(CMU, 0.09f);
  EXPECT_FLOAT_EQ(EWAL, 9.0f);
  EXPECT_FLOAT_EQ(RHO1, 1.2f);
  EXPECT_FLOAT_EQ(CMDOT, 0.25f);
  EXPECT_FLOAT_EQ(VARMAX[1], 5.0f);
  EXPECT_FLOAT_EQ(RDAT[85], 2.5f);
  EXPECT_FLOAT_EQ(RG[7], 1.5f);
  EXPECT_FALSE(CARTES);
  EXPECT_TRUE(DBGPHI[2]);
  EXPECT_TRUE(LDEB[45]);
  EXPECT_TRUE(LG[100]);
  EXPECT_TRUE(STORWD[6]);
  // The six letters are cut to the four a name holds. NAME(U2) goes to slot 4, beyond the three
  // variables laid out, and must not add a variable: NPHI is still 3 at the end.
  EXPECT_EQ(NAME[4], "UX2A");
  EXPECT_EQ(NAME[1], "P1X");
  // CG sets the user's text and leaves the variable names alone.
  EXPECT_EQ(CG[2], "ABCD");
  EXPECT_EQ(NAME[2], "U1");
  EXPECT_EQ(NPHI, 3);
}

// A value that does not convert keeps the setting and is reported for its own line only; an index
// outside its array is refused with a line naming it.
TEST_F(Q1Reread, FailedValuesAndIndicesOutsideTheirArraysChangeNothing) {
  // Three kinds of failure are mixed here: values that do not convert (LSWEEP, ISLN), a value that
  // is missing (RHO1), and indices outside 1..120 for IDAT and 1..3 for the variable arrays. The
  // plain line after LSWEEP shows that a failure is not reported a second time.
  use_q1({"READQ1_BEGIN", "LSWEEP = 200", "a line after the failure", "IDAT 500 4", "DTFALS 4 2.0",
          "LITER 0 5", "ISLN x 6", "RHO1", "READQ1_END"});
  LSWEEP = 10;
  RHO1 = 1.0f;
  reread();
  EXPECT_EQ(LSWEEP, 10);
  EXPECT_FLOAT_EQ(RHO1, 1.0f);
  EXPECT_FLOAT_EQ(DTFALS[4], 0.0f);
  EXPECT_EQ(window_lines(),
            (Lines{message_line("Q1 opened for reading of data"), "",
                   " >>> Data read in from the Q1BRX file <<<", "", "LSWEEP = 200", kFailed,
                   "a line after the failure", "IDAT 500 4",
                   message_line("!!! IDAT index 500 outside 1..120"), "DTFALS 4 2.0",
                   message_line("!!! DTFALS index 4 outside 1..3"), "LITER 0 5",
                   message_line("!!! LITER index 0 outside 1..3"), "ISLN x 6", kFailed, "RHO1",
                   kFailed, kEnd}));
}

TEST_F(Q1Reread, WithoutTheBlockOnlyTheClosingLine) {
  use_q1({"TEXT(no re-read)", "LSWEEP 200"});
  LSWEEP = 10;
  EXPECT_EQ(reread(), Lines{});
  EXPECT_EQ(LSWEEP, 10);
  EXPECT_EQ(window_lines(), Lines{kEnd});

  FREFTB[58] = FileReference{};  // no Q1 at all
  NULLPR = true;
  reread();
  // The window still holds the one line of the first call; the second call added none.
  EXPECT_EQ(window_lines(), Lines{kEnd}) << "nothing more with NULLPR";
}

}  // namespace
}  // namespace braxo
