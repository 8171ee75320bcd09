// Run-time steering scripted through the window's input events and through a keyboard file:
// the USTR report, the unattended rule, the menu and its items, the console answers, the run's
// end and abort. Every wait that the script does not feed fails the test.
#include "window/monitor/run_time_steering.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/print_control.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/text_window.hpp"
#include "window/monitor/monitor_settings.hpp"

namespace braxo::testing_support {
namespace {

using Lines = std::vector<std::string>;
constexpr int kQ1Unit = 58;
constexpr int kKeyboardUnit = 57;
constexpr int kResultUnit = 56;
constexpr int32_t kSlab = 15000;

class Steering : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    steering = SteeringState{};
    NAMPLT = "";
    NAMVAR = "";
    keyboard_unit = kKeyboardUnit;
    FREFTB[6].LU = 6;  // the screen unit: no file, the lines stay in the window's store
    LUPRT = kResultUnit;
    FREFTB[14].LU = kResultUnit;
    LUSCRN = 6;
    lay_out_variables();
    TLPX = -10110.0f;
    for (int n = 1; n <= 10; ++n) TLPXN(n) = TLPX - 10.0f * static_cast<float>(n);
    TSTSWP = 1;
    step_print_words[0] = step_print_words[1] = false;
    step_print_words[2] = true;
  }
  void TearDown() override {
    recio::close_unit(kKeyboardUnit);
    recio::close_unit(kQ1Unit);
    IGRFON = 0;
    keyboard_unit = 5;
    steering = SteeringState{};
    GraphicsTest::TearDown();
  }

  // P1, U1 (point-by-point), H1: stored and solved; a 2 x 3 x 2 grid at slab 1, H1's current
  // slab holding 10 * IX + IY.
  static void lay_out_variables() {
    NPHI = 3;
    NPHI4 = 12;
    NX = 2;
    NY = 3;
    NZ = 2;
    IZ = 1;
    NFM = 6;
    const char* names[] = {"P1", "U1", "H1"};
    L0IST = 14000;
    L0ISL = 14100;
    L0ST = 14200;
    L0SL = 14300;
    for (int32_t v = 1; v <= 3; ++v) {
      NAME[v] = names[v - 1];
      ISLN[v] = v == 2 ? 6 * 7 : 6;
      F[L0IST + v] = F[L0ISL + v] = static_cast<float>(v);
      F[L0ST + v] = F[L0SL + v] = static_cast<float>(v);
      M0F[v] = kSlab + 100 * v;
      LITER[v] = 10 * v;
      ENDIT[v] = 0.1f * static_cast<float>(v);
      RESREF[v] = 1.0e-3f;
      DTFALS[v] = 1.0e10f;
    }
    NSTO = 3;
    NSOL = 3;
    for (int ix = 1; ix <= 2; ++ix)
      for (int iy = 1; iy <= 3; ++iy) F[kSlab + 300 + (ix - 1) * 3 + iy] = 10.0f * ix + iy;
  }
  void use_q1(const Lines& lines) {
    std::ofstream out("q1");
    for (const std::string& l : lines) out << l << '\n';
    FREFTB[58] = {.name = "q1", .LU = kQ1Unit, .IOPEN = 2, .ICLOSE = 1};
  }
  void use_keyboard(const Lines& lines) {
    std::ofstream out("keyboard");
    for (const std::string& l : lines) out << l << '\n';
    out.close();
    recio::close_unit(kKeyboardUnit);
    ASSERT_EQ(recio::open_unit(kKeyboardUnit, {.file = "keyboard", .status = recio::FileStatus::Old}),
              0);
  }
  // Window mode: the window made, the graphics screen open.
  void window_mode() {
    open_graphics();
    ASSERT_GT(IGRFON, 0);
  }
  static void key(char c) { gui::press_key(gui::Key::Character, c); }
  // An entry typed into a box and ended by Enter.
  static void entry(std::string_view text) { type(std::string(text) + "\r"); }
  // The first call only reads the USTR block.
  void start(int32_t sweep = 1) { GXUSTR(sweep, sweep, 1, 1, 0, 0); }
  static Lines window_lines() {
    Lines lines;
    for (int32_t n = 1; n <= std::min(text_window.NWLINE, WINRNG_LINES); ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }
  static bool shown(std::string_view text) {
    const Lines lines = window_lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

TEST_F(Steering, FirstCallReportsTheUstrBlock) {
  use_q1({"TEXT(steering)", "USTRBEGIN", "NAMPLT contur1", "NAMVAR h1", "NSWEEP 5", "USTREND"});
  start();
  EXPECT_EQ(NAMPLT, "CONTUR1");
  EXPECT_EQ(NAMVAR, "H1");
  EXPECT_EQ(steering.NSWEEP, 5);
  EXPECT_EQ(window_lines(), (Lines{" NAMPLT=CONTUR1   NAMVAR = H1",
                                   " USTEER=T;   NSWEEP=           5"}));
  EXPECT_EQ(LUPRT, kResultUnit) << "the printed output is given back";
  EXPECT_EQ(NAMSUB, "GXUSTR");

  // An interval of 0 would divide the sweep number by it: 10000 is kept, and said so.
  steering = SteeringState{};
  text_window = TextWindowState{};
  use_q1({"USTRBEGIN", "NSWEEP 0", "USTREND"});
  start();
  EXPECT_EQ(steering.NSWEEP, 10000);
  EXPECT_EQ(window_lines(), Lines{" NSWEEP =0 is not above 0: 10000 is kept"}) << "no plot named";
}

// Nobody at the keyboard: at every multiple of NSWEEP the run is made to end after the next
// sweep, or, after the menu was used, NSWEEP becomes the last choice.
TEST_F(Steering, UnattendedRule) {
  use_q1({"USTRBEGIN", "NSWEEP 5", "USTREND"});
  LSWEEP = 100;
  start();
  for (int32_t sweep = 2; sweep <= 4; ++sweep) GXUSTR(sweep, sweep, 1, 1, 0, 0);
  EXPECT_EQ(LSWEEP, 100);
  GXUSTR(5, 5, 1, 1, 0, 0);
  EXPECT_EQ(LSWEEP, 6);

  steering.state = 3;
  LSWEEP = 100;
  GXUSTR(10, 10, 1, 1, 0, 0);
  EXPECT_EQ(steering.NSWEEP, 3);
  EXPECT_EQ(LSWEEP, 100);
}

// "C" opens the menu; each item is scripted in the window's entry boxes, then "S" leaves it.
TEST_F(Steering, MenuItemsInTheWindow) {
  use_q1({"USTRBEGIN", "NAMPLT contur1", "NAMVAR h1", "USTREND", "READQ1_BEGIN", "LSTEP 77",
          "READQ1_END"});
  window_mode();
  start();
  key('C');
  key('1');
  entry("-4");  // TSTSWP, made positive
  entry("2");   // IXMON
  entry("");    // IYMON kept
  entry("3");   // IZMON
  key('2');
  entry("1");   // ISOLX
  entry("");
  entry("");
  entry("9");   // ISOLBK
  entry("1.5"); // OVRRLX
  entry("25");  // LITER of P1 (U1 is point-by-point and not asked)
  entry("");    // LITER of H1 kept
  entry("");    // ENDIT of P1
  entry("0.5"); // ENDIT of H1
  entry("");    // RESREF of P1
  entry("");    // RESREF of H1
  key('3');
  entry("");      // DTFALS of P1
  entry("-0.7");  // DTFALS of U1
  entry("0.2");   // now DTFALS(2) is below 1E9: H1 is asked for it, "dtffac"
  key('4');
  key('5');
  entry("p1");  // the plot becomes P1
  entry("");    // the variable is kept
  key('6');
  entry("2.5");  // RESFAC
  entry("");     // SARAH
  entry("T");    // SELREF
  key('S');
  GXUSTR(2, 2, 1, 1, 0, 0);
  EXPECT_EQ(TSTSWP, 4);
  EXPECT_EQ(IXMON, 2);
  EXPECT_EQ(IYMON, 0);
  EXPECT_EQ(IZMON, 3);
  EXPECT_EQ(ISOLX, 1);
  EXPECT_EQ(ISOLBK, 9);
  EXPECT_FLOAT_EQ(OVRRLX, 1.5f);
  EXPECT_EQ(LITER[1], 25);
  EXPECT_EQ(LITER[2], 20);
  EXPECT_EQ(LITER[3], 30);
  EXPECT_FLOAT_EQ(ENDIT[3], 0.5f);
  EXPECT_FLOAT_EQ(DTFALS[1], 1.0e10f);
  EXPECT_FLOAT_EQ(DTFALS[2], 0.2f);
  EXPECT_FLOAT_EQ(DTFALS[3], 1.0e10f);
  EXPECT_EQ(LSTEP, 77) << "the top of Q1 re-read";
  EXPECT_EQ(NAMPLT, "P1");
  EXPECT_EQ(NAMVAR, "H1");
  EXPECT_FLOAT_EQ(RESFAC, 2.5f);
  EXPECT_TRUE(SELREF);
  EXPECT_EQ(steering.state, 6) << "the last item chosen";
}

// Item 7: an unknown name asks again and a cell of the current slab is shown; item 8 sends the
// next screen print-out to the result file until the next call.
TEST_F(Steering, CellValuesAndThePrintToTheResultFile) {
  use_q1({"USTRBEGIN", "NAMVAR h1", "USTREND"});
  start();
  steering.state = -1;
  use_keyboard({"7", "XX", "H1", "2 3 1", "8", "my test run"});
  RecordedUnit result(kResultUnit);
  CHSOA = 1.5f;
  GXUSTR(10000, 10000, 1, 1, 0, 0);
  EXPECT_TRUE(shown("Variable XX is not known"));
  EXPECT_TRUE(shown(" Value of H1   at ix, iy, iz           2           3           1"));
  EXPECT_TRUE(shown(" with LBINDX and F-array location           3       15306"));
  EXPECT_TRUE(shown("   is    = 2.300000E+01"));
  EXPECT_TRUE(shown(" chsoa   = 1.500000E+00"));
  EXPECT_EQ(LUSCRN, kResultUnit);
  EXPECT_EQ(steering.state, 8);
  EXPECT_EQ(result.records(),
            (Lines{" Screen print-out  from USTEER: isweep =        10000",
                   " my test run" + std::string(57, ' ')}));

  // The next call gives the screen print-out back to the screen.
  GXUSTR(10001, 10001, 1, 1, 0, 0);
  EXPECT_EQ(LUSCRN, 6);

  // In the window: "Press any key" after an unknown name and after the value; a blank entry of
  // an index keeps it.
  window_mode();
  key('c');
  key('7');
  entry("XX");
  key(' ');
  entry("H1");
  entry("1");
  entry("");  // IY kept: 3
  entry("1");
  key(' ');
  key('S');
  GXUSTR(10002, 10002, 1, 1, 0, 0);
  EXPECT_EQ(steering.ix, 1);
  EXPECT_EQ(steering.iy, 3);
  EXPECT_EQ(steering.state, 7);
}

// A cell outside the slabs held in memory is refused: the console asks again, the window goes back
// to the menu.
TEST_F(Steering, CellsOutsideTheMemoryAreRefused) {
  use_q1({"USTRBEGIN", "NSWEEP 1", "USTREND"});
  start();
  steering.state = -1;
  use_keyboard({"7", "H1", "1 1 2", "9 1 1", "2 1 1", "8"});
  GXUSTR(2, 2, 1, 1, 0, 0);
  const Lines lines = window_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("is not held in memory") != std::string::npos;
                          }),
            2);
  EXPECT_TRUE(shown("   is    = 2.100000E+01"));
  // Item 8 at the end of the keyboard input gives no text: back to the menu, and out of it.
  EXPECT_EQ(LUSCRN, 6);

  // With every slab of the slab stores in memory, another slab is a slab store NFM words on.
  INCORM = true;
  steering.state = -1;
  use_keyboard({"7", "H1", "1 1 2"});
  GXUSTR(3, 3, 1, 1, 0, 0);
  EXPECT_TRUE(shown(" with LBINDX and F-array location           3       15307"));
  INCORM = false;
}

// Console answers 9 and 0 run item 1 and become the state: 9 the next interval, 0 the run's end.
TEST_F(Steering, ConsoleAnswersNineAndZero) {
  use_q1({"USTRBEGIN", "NSWEEP 2", "USTREND"});
  window_mode();
  start();
  key('C');
  key('S');  // the menu left without a choice: it opens again unattended
  GXUSTR(1, 1, 1, 1, 0, 0);
  EXPECT_EQ(steering.state, -1);

  IGRFON = 0;  // console mode
  use_keyboard({"9", "0", "1 2 3", "0", "5", "4 5 6"});
  GXUSTR(2, 2, 1, 1, 0, 0);
  // A TSTSWP of 0 is no interval: the old one is kept, and said so.
  EXPECT_TRUE(shown("TSTSWP = 0 is no interval: 1 is kept"));
  EXPECT_EQ(TSTSWP, 5);
  EXPECT_EQ(IZMON, 6);
  EXPECT_EQ(steering.state, 0);
  LSWEEP = 100;
  GXUSTR(4, 4, 1, 1, 0, 0);
  EXPECT_EQ(LSWEEP, 5);

  steering.state = 9;
  GXUSTR(8, 8, 1, 1, 0, 0);
  EXPECT_EQ(steering.NSWEEP, 9);
}

TEST_F(Steering, EndingTheRunPlainAndParabolic) {
  window_mode();
  start();
  LSWEEP = 100;
  LSTEP = 50;
  key('E');
  entry("x");  // not confirmed
  GXUSTR(7, 7, 2, 3, 0, 0);
  EXPECT_EQ(LSWEEP, 100);
  key('e');
  entry("e");
  GXUSTR(7, 7, 2, 3, 0, 0);
  EXPECT_EQ(LSWEEP, 8);
  EXPECT_EQ(LSTEP, 3);
  EXPECT_TRUE(step_print_words[0] && step_print_words[1] && !step_print_words[2]);

  PARAB = true;
  IZ = 4;
  NZSTEP = 10;
  key('E');
  entry("E");
  GXUSTR(7, 7, 2, 3, 0, 0);
  EXPECT_EQ(NZSTEP, 4);
  EXPECT_EQ(NZPRIN, 1);
  EXPECT_EQ(LITHYD, 3);
}

TEST_F(Steering, QIsAUserAbort) {
  end_pause_milliseconds = 0;
  window_mode();
  start();
  key('q');
  int exit_status = 0;
  try {
    GXUSTR(2, 2, 1, 1, 0, 0);
  } catch (const ProgramStop& stop) {
    exit_status = stop.exit_status;
  }
  EXPECT_EQ(exit_status, 3);
  EXPECT_EQ(LUPRT, kResultUnit) << "given back also when the stop unwinds";
}

}  // namespace
}  // namespace braxo::testing_support
