// The machine constants and the message package: what is printed, how often, what the summary
// table holds, and when the run ends.
#include "chemlib/numeric/error_messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chemlib/numeric/machine_constants.hpp"
#include "chemlib/numeric/message_unit.hpp"

namespace braxo {
namespace {

using testing_support::MessagePackageTest;
using testing_support::summary_lines;
using Lines = std::vector<std::string>;

// Pins down the machine constants and the message package by comparing printed lines exactly,
// leading blanks included. Most message tests pass a callable to lines_of, or to lines_of_stop
// where the call has to end the run, and compare the captured text with a literal list, joined to
// summary_lines where a summary is due. The package keeps state between calls: a table of counted
// messages, the last error number and a control flag. The order of calls within a test therefore
// matters, and loops over fatal cases clear that state before each pass.
TEST(MachineConstants, DoublePrecisionTable) {
  EXPECT_EQ(D1MACH(1), 2.2250738585072014e-308);
  EXPECT_TRUE(std::isnormal(D1MACH(1)));
  // Half the smallest normalized double is still above zero but subnormal, which shows that no
  // smaller normal number exists.
  EXPECT_FALSE(std::isnormal(D1MACH(1) / 2.0));
  EXPECT_EQ(D1MACH(2), 1.7976931348623157e308);
  EXPECT_TRUE(std::isfinite(D1MACH(2)));
  EXPECT_EQ(D1MACH(4), std::nextafter(1.0, 2.0) - 1.0);  // the spacing of doubles at 1
  // Half the spacing at 1, so 2^-53 where D1MACH(4) is 2^-52.
  EXPECT_EQ(D1MACH(3), D1MACH(4) / 2.0);
  EXPECT_EQ(D1MACH(5), std::log10(2.0));
  EXPECT_EQ(relative_machine_precision(), D1MACH(4));
}

TEST(MachineConstants, IntegerTable) {
  const std::vector<int32_t> expected = {5,          6, 6,  6,    32,  4,  2,     31,
                                         2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  // The index counts from 1 as in Fortran, so entry i sits at expected[i - 1].
  for (int32_t i = 1; i <= 16; ++i) EXPECT_EQ(I1MACH(i), expected[i - 1]) << "I1MACH(" << i << ")";
}

TEST_F(MessagePackageTest, AnIndexOutsideTheDoubleTableIsAFatalError) {
  // The valid indices are 1 to 5; 0 and 6 are the nearest ones outside.
  for (int32_t i : {0, 6}) {
    // Each pass expects a summary with a single row and a count of 1, so nothing from the previous
    // index may remain.
    clear_package();
    const Lines lines = lines_of_stop([i] { D1MACH(i); });
    // A summary row holds the text, error number, level and count, here number 1, level 2, seen
    // once.
    EXPECT_EQ(lines, (Lines{"  ", " FATAL ERROR IN...", " D1MACH -- I OUT OF BOUNDS",
                            " ERROR NUMBER =         1", " JOB ABORT DUE TO FATAL ERROR."} +
                      summary_lines({{"D1MACH -- I OUT OF BOUNDS", 1, 2, 1}})))
        << "D1MACH(" << i << ")";
  }
}

TEST_F(MessagePackageTest, AnIndexOutsideTheIntegerTableStopsWithoutThePackage) {
  for (int32_t i : {0, 17}) {
    // One line is the whole output: no heading, no error number line and no summary, unlike the
    // D1MACH case.
    EXPECT_EQ(lines_of_stop([i] { I1MACH(i); }), Lines{"1ERROR    1 IN I1MACH - I OUT OF BOUNDS"})
        << "I1MACH(" << i << ")";
  }
}

TEST_F(MessagePackageTest, AWarningIsPrintedTenTimesAndCountedEveryTime) {
  // Nineteen characters, short enough for the summary table to show the text uncut.
  const std::string text = "SOLVER WARNING TEXT";
  const Lines once = {"  ", " WARNING IN...", " " + text, " ERROR NUMBER =         7"};
  Lines expected;
  for (int k = 0; k < 10; ++k) expected = expected + once;
  // Twelve calls are made but ten blocks of four lines are expected, so the last two calls print
  // nothing.
  EXPECT_EQ(lines_of([&] {
              for (int k = 0; k < 12; ++k) XERROR(text, 19, 7, 0);
            }),
            expected);
  EXPECT_EQ(XERPAR(1, 0, false), 7);  // the last error number reported
  int32_t unused = 0;
  // A negative NMESSG asks for the summary instead of counting a message. The row shows 12, so the
  // two silent calls were counted as well.
  EXPECT_EQ(lines_of([&] { XERTAB(" ", -1, 0, 0, unused); }), summary_lines({{text, 7, 0, 12}}));
}

TEST_F(MessagePackageTest, AWarningOfLevelMinusOneIsPrintedOnlyOnce) {
  EXPECT_EQ(lines_of([] {
              for (int k = 0; k < 3; ++k) XERROR("ONCE ONLY", 9, 3, -1);
            }),
            (Lines{"  ", " WARNING MESSAGE...THIS MESSAGE WILL ONLY BE PRINTED ONCE.", " ONCE ONLY",
                   " ERROR NUMBER =         3"}));
}

TEST_F(MessagePackageTest, TheEleventhDistinctWarningFindsNoEntryAndIsPrintedEveryTime) {
  std::vector<testing_support::SummaryRow> rows;
  // The printed lines are dropped here; this block serves to fill the ten table entries, each with
  // its own text and number.
  lines_of([&] {
    for (int k = 1; k <= 10; ++k) {
      XERROR("WARNING NUMBER " + std::to_string(k), 17, k, 0);
      rows.push_back({"WARNING NUMBER " + std::to_string(k), k, 0, 1});
    }
  });
  const Lines eleventh = {"  ", " WARNING IN...", " THE ELEVENTH", " ERROR NUMBER =        11"};
  // Its count stays 1, so it is printed on every occurrence, however often.
  EXPECT_EQ(lines_of([] {
              for (int k = 0; k < 12; ++k) XERROR("THE ELEVENTH", 12, 11, 0);
            }),
            [&] {
              Lines all;
              for (int k = 0; k < 12; ++k) all = all + eleventh;
              return all;
            }());
  int32_t unused = 0;
  // The twelve calls that found no entry have no row of their own and appear as the separate total
  // of 12.
  EXPECT_EQ(lines_of([&] { XERTAB(" ", 0, 0, 0, unused); }), summary_lines(rows, 12));
  // NMESSG = 0 cleared the table: a later summary prints nothing.
  EXPECT_EQ(lines_of([&] { XERTAB(" ", -1, 0, 0, unused); }), Lines{});
}

TEST_F(MessagePackageTest, MessagesAlikeInTheirFirstTwentyCharactersShareAnEntry) {
  int32_t count = 0;
  // The letter A is the 21st character, just beyond the part that is compared. The last argument
  // returns the count of the matching entry.
  XERTAB("TWENTY CHARACTERS ..A", 21, 4, 0, count);
  EXPECT_EQ(count, 1);
  XERTAB("TWENTY CHARACTERS ..B", 21, 4, 0, count);
  EXPECT_EQ(count, 2);
  XERTAB("TWENTY CHARACTERS ..B", 21, 5, 0, count);  // another error number: another entry
  EXPECT_EQ(count, 1);
  XERTAB("TWENTY", 6, 4, 0, count);  // a short text is padded: another entry
  EXPECT_EQ(count, 1);
  int32_t unused = 0;
  // Rows come out in the order in which the entries were made, with the text cut to twenty
  // characters.
  EXPECT_EQ(lines_of([&] { XERTAB(" ", -1, 0, 0, unused); }),
            summary_lines({{"TWENTY CHARACTERS ..", 4, 0, 2},
                           {"TWENTY CHARACTERS ..", 5, 0, 1},
                           {"TWENTY", 4, 0, 1}}));
}

TEST_F(MessagePackageTest, ALongMessageIsWrittenInLinesOfSeventyTwoCharacters) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += static_cast<char>('A' + k % 26);
  // 100 characters give one line of 72 and one of 28, each with a blank in front.
  EXPECT_EQ(lines_of([&] { XERLIN(text, 100); }),
            (Lines{" " + text.substr(0, 72), " " + text.substr(72)}));
  EXPECT_EQ(lines_of([] { XERLIN("", 1); }), Lines{});
  // The text is one blank and the line gets another in front, hence two; an empty text gives no
  // line at all.
  EXPECT_EQ(lines_of([] { XERLIN(" ", 1); }), Lines{"  "});
  // The whole literal is printed, whatever count comes with it.
  EXPECT_EQ(lines_of([] { XERROR("WHOLE TEXT   ", 4, 2, 0); })[2], " WHOLE TEXT   ");
}

TEST_F(MessagePackageTest, ValuesArePrintedOnLinesOfTheirOwn) {
  // After the level come NI and its two integers, then NR and its two reals. The reals are single
  // precision: -2.5e-3f is stored slightly closer to zero than -0.0025, so eight digits show
  // 0.24999999 and not 0.25000000.
  EXPECT_EQ(
      lines_of([] { XERVAL("WITH VALUES", 11, 6, 0, 2, -42, 7, 2, 1.5f, -2.5e-3f); }),
      (Lines{"  ", " WARNING IN...", " WITH VALUES", "           IN ABOVE MESSAGE, I1=       -42",
             "           IN ABOVE MESSAGE, I2=         7",
             "           IN ABOVE MESSAGE, R1=    0.15000000E+01",
             "           IN ABOVE MESSAGE, R2=   -0.24999999E-02", " ERROR NUMBER =         6"}));
  // Only the first NI and NR values.
  EXPECT_EQ(lines_of([] { XERVAL("ONE VALUE", 9, 6, 0, 1, 3, 4, 0, 1.0f, 2.0f); }).size(), 5u);
}

TEST_F(MessagePackageTest, AFatalErrorPrintsItsLongFormAndTheSummaryAndEndsTheRun) {
  // The fatal message is counted before the summary is printed, so it appears there with count 1.
  EXPECT_EQ(lines_of_stop([] { XERROR("SOMETHING FATAL", 15, 9, 2); }),
            (Lines{"  ", " FATAL ERROR IN...", " SOMETHING FATAL", " ERROR NUMBER =         9",
                   " JOB ABORT DUE TO FATAL ERROR."} +
             summary_lines({{"SOMETHING FATAL", 9, 2, 1}})));
}

TEST_F(MessagePackageTest, ARecoverableErrorEndsTheRunUnderTheFixedControlFlag) {
  // Recorded first so that the summary at the stop has an earlier row to list ahead of the fatal
  // one.
  lines_of([] { XERROR("EARLIER WARNING", 15, 1, 0); });
  EXPECT_EQ(lines_of_stop([] { XERROR("RECOVERABLE", 11, 2, 1); }),
            (Lines{"  ", " RECOVERABLE ERROR IN...", " RECOVERABLE", " ERROR NUMBER =         2",
                   " JOB ABORT DUE TO UNRECOVERED ERROR."} +
             summary_lines({{"EARLIER WARNING", 1, 0, 1}, {"RECOVERABLE", 2, 1, 1}})));
}

TEST_F(MessagePackageTest, OtherControlFlagsLetRecoverableErrorsReturn) {
  // Passing true stores the value; false, as in the other tests, just reads the parameter.
  XERPAR(2, 1, true);  // long form, recoverable errors recoverable
  EXPECT_EQ(lines_of([] { XERROR("RETURNS", 7, 2, 1); }),
            (Lines{"  ", " RECOVERABLE ERROR IN...", " RETURNS", " ERROR NUMBER =         2"}));
  XERPAR(2, -1, true);  // short form: the message and its values only
  EXPECT_EQ(lines_of([] { XERVAL("SHORT", 5, 2, 1, 1, 8, 0, 0, 0.0f, 0.0f); }),
            (Lines{" SHORT", "           IN ABOVE MESSAGE, I1=         8"}));
  XERPAR(2, 0, true);  // only fatal errors are printed
  EXPECT_EQ(lines_of([] { XERROR("SILENT", 6, 2, 1); }), Lines{});
  // With the flag at 0 a fatal error still ends the run, but prints its bare text: no heading,
  // number, abort line or summary.
  EXPECT_EQ(lines_of_stop([] { XERROR("FATAL IN SHORT FORM", 19, 3, 2); }),
            Lines{" FATAL IN SHORT FORM"});
}

TEST_F(MessagePackageTest, InvalidInputIsItselfAFatalError) {
  struct Case {
    const char* what;
    int32_t nmessg, nerr, level;
  };
  // Each case spoils one argument and keeps the other two valid, so a stop can be traced to that
  // argument.
  for (const Case& c : {Case{"NERR 0", 6, 0, 1}, Case{"NMESSG 0", 0, 1, 1},
                        Case{"LEVEL 3", 7, 1, 3}, Case{"LEVEL -2", 8, 1, -2}}) {
    clear_package();
    // This form has no blank line in front and no error number line, unlike an ordinary fatal
    // error.
    EXPECT_EQ(
        lines_of_stop([&] { XERROR(c.what, c.nmessg, c.nerr, c.level); }),
        (Lines{" FATAL ERROR IN...", " XERROR -- INVALID INPUT", " JOB ABORT DUE TO FATAL ERROR."}))
        << c.what;
  }
  // With messages recorded before, their summary follows and the table is cleared.
  lines_of([] { XERROR("RECORDED BEFORE", 15, 4, 0); });
  // NERR is 0 here. The rejected message gets no row; the summary lists just the earlier one.
  EXPECT_EQ(
      lines_of_stop([] { XERROR("NOT RECORDED", 12, 0, 0); }),
      (Lines{" FATAL ERROR IN...", " XERROR -- INVALID INPUT", " JOB ABORT DUE TO FATAL ERROR."} +
       summary_lines({{"RECORDED BEFORE", 4, 0, 1}})));
  int32_t unused = 0;
  EXPECT_EQ(lines_of([&] { XERTAB(" ", -1, 0, 0, unused); }), Lines{});
  EXPECT_EQ(XERPAR(1, 0, false), 4);  // the invalid message set no error number
}

}  // namespace
}  // namespace braxo
