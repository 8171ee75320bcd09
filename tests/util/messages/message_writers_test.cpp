/*
 * Checks the message writers character by character, because column positions are part of what
 * they promise. A test points a global unit number (LUPRT, LUSCRN or FREFTB[6].LU) at a unit,
 * calls a writer, then compares the records caught there by a RecordedUnit with literal text.
 * Lines meant for the window are also looked up in the shared text_window, whose line count and
 * slots carry on from one call to the next within a test. The fixture resets that global state
 * around every test, so the expected counts start from zero.
 */
#include "util/messages/messages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

constexpr int RESULT_UNIT = 40;

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The printed output goes to a file; the special values are those of a run whose TLPX band
// is -1101 < v < -999.
class MessageWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that the unit and the special values set below it stay in force for
    // the test.
    testing_support::reset_global_state();
    LUPRT = RESULT_UNIT;
    testing_support::set_special_values();
  }
  void TearDown() override { testing_support::reset_global_state(); }
};

TEST_F(MessageWriters, LinesOfTheWritersAsRecordsOfThePrintedOutput) {
  struct Case {
    const char* writer;
    std::function<void()> write;
    std::vector<std::string> records;
  };
  // Names are right-aligned in eight columns and cut to their first eight characters, while a
  // trailing blank in the argument is kept, as in "nphi4 ". A number too wide for its field
  // becomes asterisks: 123456789 has nine digits for the eight of WRNI1, and 1234567 has seven for
  // the six of WRNI4. In WRNR3 a leading ';' changes the third name: its blanks go and it is
  // left-aligned, so ";EN UTC" gives "ENUTC   ". The lambdas read SAME, TLPX3 and the other
  // globals only when called.
  const std::vector<Case> cases = {
      {"WRNI1", [] { WRNI1("nphi4 ", 300); }, {"   nphi4 =     300"}},
      {"WRNI1 too wide", [] { WRNI1("n", 123456789); }, {"        n=********"}},
      {"WRNI2", [] { WRNI2("a", 1, "b", -2); }, {"        a=       1        b=      -2"}},
      {"WRNI3", [] { WRNI3("nx", 10, "ny", 20, "nz", 30); },
       {"       nx=      10       ny=      20       nz=      30"}},
      {"WRNI4", [] { WRNI4("a", 1, "bbbbbbbbbb", -22222, "c", 1234567, "d", 4); },
       {"        a=     1 bbbbbbbb=-22222        c=******        d=     4"}},
      {"WRNL1", [] { WRNL1("inslab  ", true); }, {" inslab  =    T"}},
      {"WRNL4", [] { WRNL4("a", true, "b", false, "longname9", true, "d", false); },
       {"        a=    T         b=    F  longname=    T         d=    F"}},
      {"WRNR1", [] { WRNR1("tiny", 1.0e-10f); }, {"     tiny= 1.000000E-10"}},
      {"WRNR2", [] { WRNR2("same", SAME, "v", -2.5e-12f); },
       {"     same= SAME                v=-2.500000E-12"}},
      {"WRNR3 with ';'", [] { WRNR3("a", 1.0f, "b", 2.0f, ";EN UTC", 3.0f); },
       {"        a= 1.000000E+00        b= 2.000000E+00", " ENUTC   = 3.000000E+00"}},
      {"WRNR3 plain", [] { WRNR3("a", 1.0f, "b", 2.0f, "ENUTC", 3.0f); },
       {"        a= 1.000000E+00        b= 2.000000E+00", "    ENUTC= 3.000000E+00"}},
      {"WRNR4", [] { WRNR4("a", 1.0f, "b", 2.0f, "c", TLPX3, "d", -TLPX3); },
       {"        a= 1.000000E+00        b= 2.000000E+00",
        "        c= TLPX3               d=-TLPX3"}},
      {"WRNR8", [] { WRNR8("x", 1.5f); }, {"        x= 1.50000"}},
      {"WRNR28", [] { WRNR28("x", 1.5f, "yy", HEATBL); }, {"        x= 1.50000       yy= HEATBL"}},
      {"WRNR37", [] { WRNR37("abcdefghi", 1.0f, "b", 2.0f, "c", -3.0f); },
       {" abcdefg= 1.0000       b= 2.0000       c=-3.0000"}},
      {"WRNR4X", [] { WRNR4X("a", 1.0f, "b", FIXVAL, "c", TLPX10, "d", -1234.0f); },
       {"        a= 1.000E+00        b= FIXVAL           c= TLPX10           d=-1.234E+03"}},
      {"WRNTX4", [] { WRNTX4("name", "abcdef"); }, {"     name=abcd"}},
      {"WRNTXH", [] { WRNTXH("n", "ab"); }, {"        n=4H  ab"}},
      {"WRTX4", [] { WRTX4("abcdef"); }, {" abcd"}},
      {"WRTX8", [] { WRTX8("ab"); }, {"       ab"}},
      {"WRTX40", [] { WRTX40("execution aborted"); }, {" " + blanks(23) + "execution aborted"}},
      {"WRTX40 cut", [] { WRTX40("this text is forty-five characters long...."); },
       {" this text is forty-five characters long."}},
      {"WRBLNK", [] { WRBLNK(); }, {" "}},
      {"WRSTAR", [] { WRSTAR(); }, {" " + std::string(60, '*')}},
      {"WRTX80", [] { WRTX80("  indented   "); }, {"  indented"}},
      {"WRTX80 cut", [] { WRTX80(std::string(79, 'a') + "bc"); }, {std::string(79, 'a') + "b"}},
      {"WRLINE blank", [] { WRLINE(blanks(80)); }, {" "}},
      {"WRLINE empty", [] { WRLINE(""); }, {" "}},
      {"WRLINE", [] { WRLINE("  own line   "); }, {"  own line"}},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, in place before the write, so that the records compared are
    // those of one writer alone.
    RecordedUnit result(RESULT_UNIT);
    c.write();
    EXPECT_EQ(result.records(), c.records) << c.writer;
  }
  EXPECT_EQ(text_window.NWLINE, 0);  // nothing went to the window
}

TEST_F(MessageWriters, RealValueTexts) {
  struct Case {
    float value;
    std::string text13, text10;
  };
  // The numbers follow from the rows: TLPX + 1 prints as -10109, so TLPX is -10110, and TLPX10 - 1
  // prints as -10211, so TLPX10 is -10210. Both ends of the band therefore print as plain numbers.
  // -SAME is 20005, an exact tie at three decimals, which goes to the even digit: 2.000E+04. The
  // values are copied here, so the later assignment to SAME does not alter them.
  const std::vector<Case> cases = {
      {HEATBL, " HEATBL", " HEATBL"},
      {READFI, " READFI", " READFI"},
      {ZMOVE, " ZMOVE", " ZMOVE"},
      {OPPVAL, " OPPVAL", " OPPVAL"},
      {SAME, " SAME", " SAME"},
      {FIXFLU, " FIXFLU", " FIXFLU"},
      {FIXVAL, " FIXVAL", " FIXVAL"},
      {FILE, " FILE", " FILE"},
      {CONDFILE, " CONDFILE", " CONDFILE"},
      {TLPX, " TLPX", " TLPX"},
      {-TLPX, "-TLPX", "-TLPX"},
      {TLPX3, " TLPX3", " TLPX3"},
      {-TLPX3, "-TLPX3", "-TLPX3"},
      {TLPX10, " TLPX10", " TLPX10"},
      {-TLPX10, "-TLPX10", "-TLPX10"},
      {TLPX - 0.5f, " TLPX", " TLPX"},              // inside the band, nearest TLPX
      {TLPX + 1.0f, "-1.010900E+04", "-1.011E+04"},  // the band is open at both ends
      {TLPX10 - 1.0f, "-1.021100E+04", "-1.021E+04"},
      {-SAME, " 2.000500E+04", " 2.000E+04"},        // names match exactly, not by magnitude
      {1.0f, " 1.000000E+00", " 1.000E+00"},
      {0.0f, " 0.000000E+00", " 0.000E+00"},
      {-1234.5678f, "-1.234568E+03", "-1.235E+03"},
      {3.4028235e38f, " 3.402823E+38", " 3.403E+38"},
      {1.401298e-45f, " 1.401298E-45", " 1.401E-45"},
  };
  for (const Case& c : cases) {
    const std::string text13 = CVTX13(c.value);
    const std::string text10 = CVTX10(c.value);
    // The full width is checked before trimming, since trim_right would hide a text with too few
    // or too many trailing blanks.
    ASSERT_EQ(text13.size(), 13u);
    ASSERT_EQ(text10.size(), 10u);
    EXPECT_EQ(trim_right(text13), c.text13) << c.value;
    EXPECT_EQ(trim_right(text10), c.text10) << c.value;
  }

  // Two special values with one number: the first in the list names it.
  SAME = HEATBL;
  EXPECT_EQ(trim_right(CVTX13(HEATBL)), " HEATBL");
}

TEST_F(MessageWriters, DirectUnitWritersBypassTheSink) {
  RecordedUnit result(RESULT_UNIT);
  RecordedUnit screen(43);
  RecordedUnit other(45);
  LUSCRN = 43;
  WRTXU6("to the screen unit");
  WRUN40(45, "abc");
  WRUN80(45, "abc");
  WRUN80(45, std::string(85, 'x'));
  // Short text is right-aligned behind one leading blank: 22 blanks and 18 characters fill 40
  // columns, and 77 and 3 fill 80. The 85 x's are cut to 80.
  EXPECT_EQ(screen.records(), std::vector<std::string>{" " + blanks(22) + "to the screen unit"});
  EXPECT_EQ(other.records(), (std::vector<std::string>{" " + blanks(37) + "abc",
                                                       " " + blanks(77) + "abc",
                                                       " " + std::string(80, 'x')}));
  EXPECT_TRUE(result.records().empty());

  // While the screen unit is the window-output unit, WRTXU6 writes into the window.
  RecordedUnit window(44);
  FREFTB[6].LU = 44;
  LUSCRN = 44;
  WRTXU6("abc");
  // Slot 1 is the first one filled, which also shows that the earlier writes to units 43 and 45
  // left the window alone.
  EXPECT_EQ(text_window.WINRNG[1].trimmed(), " " + blanks(37) + "abc");
  // The unit's record has one more leading blank than the line stored in the window.
  EXPECT_EQ(window.records(), std::vector<std::string>{"  " + blanks(37) + "abc"});
}

// A warning reaches the printed output once and the screen unit once as it stands, also when the
// screen unit is the printed output's own file.
TEST_F(MessageWriters, AWarningLineReachesEachUnitOnce) {
  const std::string line = " Ended after one sweep";
  // Two writers times two screen units make four combinations, each with new recorders.
  for (const auto write : {to_print_and_screen, line_to_print_and_screen}) {
    for (const int screen_file : {RESULT_UNIT, 43}) {
      SCOPED_TRACE(screen_file == RESULT_UNIT ? "screen unit = LUPRT" : "a screen file of its own");
      RecordedUnit result(RESULT_UNIT);
      // Unit 43 is recorded even when the screen is unit 40, so a stray line there would be
      // noticed.
      RecordedUnit other(43);
      LUSCRN = screen_file;
      write(line);
      EXPECT_EQ(result.records(), std::vector<std::string>{line});
      EXPECT_EQ(other.records(),
                screen_file == 43 ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
  }
}

TEST_F(MessageWriters, LimitValuesOfTheTableLookUp) {
  // The zeros differ from all three limits, so an argument left unset fails its check.
  float a = 0.0f, b = 0.0f, c = 0.0f;
  GETIU3(a, b, c);
  EXPECT_EQ(a, 1.0E19f);
  EXPECT_EQ(b, 1.0E-20f);
  EXPECT_EQ(c, 1.0E20f);
}

// Before the run data are read, the printed output is the window: unit 6 of the screen,
// connected to standard output.
TEST_F(MessageWriters, WhileThePrintedOutputIsTheWindowLinesReachStandardOutput) {
  FREFTB[6].LU = 6;
  LUPRT = 6;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(recio::connect_standard(6, recio::StandardStream::Output), recio::IO_OK);
  WRNI1("nphi4 ", 300);
  for (int n = 2; n <= 101; ++n) WRNI1("line", n);
  // Text still buffered in the unit would be missing from the capture, so the flush has to precede
  // reading it.
  recio::flush_unit(6);
  const std::string out = ::testing::internal::GetCapturedStdout();
  recio::close_unit(6);

  std::string expected = "    nphi4 =     300\n";
  for (int n = 2; n <= 101; ++n) {
    const std::string number = std::to_string(n);
    // The number is padded to eight columns: seven blanks before 2, five before 101.
    expected += "      line=" + blanks(8 - static_cast<int>(number.size())) + number + "\n";
  }
  EXPECT_EQ(out, expected);
  // NWLINE counts on past the 100 slots: one line for nphi4 and 100 from the loop make 101, and
  // only the slot wraps round to 1.
  EXPECT_EQ(text_window.NWLINE, 101);
  EXPECT_EQ(text_window.WINRNG[1].trimmed(), "     line=     101");  // the 101st replaced the 1st
  EXPECT_EQ(text_window.WINRNG[2].trimmed(), "     line=       2");
}

}  // namespace
}  // namespace braxo
