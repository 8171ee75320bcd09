/*
 * Sends lines to the text window and checks where they end up: in the store of 100 lines, in the
 * visible rows, and on the units that receive copies. WINLIN takes one line, and WRLINS takes a
 * block, which reaches the window just when the unit is 6. NWLINE counts the lines since the last
 * reset and decides both the slot of the next line and the row contents; WAITRT ends an output and
 * sets it back to 0. These are globals, as are the file references, the graphics flag and the
 * pause settings, so the fixture resets state before and after a test.
 */
#include "window/console/text_window.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "platform/gui/window.hpp"
#include "support/global_state.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

constexpr int SCREEN_UNIT = 41;

class TextWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    monitor_pause = false;
    // Gives the window its 24 rows and empties it; the row and slot numbers in the tests count
    // from this point.
    SETTXW(0.05f, 0.1f, 0.9f, 0.8f, 24, 0, 1, 1);
  }
  void TearDown() override {
    testing_support::reset_global_state();
    monitor_pause = false;
  }

  static void write_numbered_lines(int count) {
    for (int n = 1; n <= count; ++n) WINLIN("line " + std::to_string(n), false);
  }
  // Rows are compared without their trailing blanks, so an unused row equals "".
  static std::string row(int i) { return std::string(trim_right(text_window_row(i))); }
};

TEST_F(TextWindow, NewestLinesFillTheWindowFromTheBottomUp) {
  write_numbered_lines(30);
  EXPECT_EQ(text_window.NWTOP, 7);
  EXPECT_EQ(row(1), "line 7");
  EXPECT_EQ(row(24), "line 30");

  // Setting the window up again discards the earlier lines: both the count and the top go back to
  // 0.
  SETTXW(0.0f, 0.1f, 0.9f, 0.8f, 24, 0, 1, 1);
  EXPECT_EQ(text_window.NWLINE, 0);
  EXPECT_EQ(text_window.NWTOP, 0);
  EXPECT_EQ(row(1), "");  // an empty window shows blank rows
  write_numbered_lines(5);
  EXPECT_EQ(text_window.NWTOP, 1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(row(i), "line " + std::to_string(i)) << i;
  for (int i = 6; i <= 24; ++i) EXPECT_EQ(row(i), "") << i;
  // Rows 0 and 25 lie just outside the window and read as blank.
  EXPECT_EQ(row(0), "");
  EXPECT_EQ(row(25), "");
}

TEST_F(TextWindow, StoreKeepsTheLastHundredLines) {
  write_numbered_lines(101);
  EXPECT_EQ(text_window.NWLINE, 101);
  EXPECT_EQ(text_window.WINRNG[1].trimmed(), "line 101");
  EXPECT_EQ(text_window.WINRNG[2].trimmed(), "line 2");
  EXPECT_EQ(text_window.WINRNG[100].trimmed(), "line 100");

  write_numbered_lines(149);  // lines 102..250 of the count
  EXPECT_EQ(text_window.NWLINE, 250);
  EXPECT_EQ(text_window.WINRNG[50].trimmed(), "line 149");
  EXPECT_EQ(row(24), "line 149");
}

TEST_F(TextWindow, LinesAreCutToEightyCharactersAndWrittenToTheScreenUnit) {
  RecordedUnit screen(SCREEN_UNIT);
  FREFTB[6].LU = SCREEN_UNIT;
  const std::string long_text = std::string(79, 'a') + "bcdefghij" + std::string(32, 'z');
  struct Case {
    std::string text;
    std::string stored;  // without trailing blanks
  };
  const std::vector<Case> cases = {
      {long_text, std::string(79, 'a') + "b"},
      {"trailing   ", "trailing"},
      {"  indented", "  indented"},
      {std::string(120, ' '), ""},
      {std::string(80, ' ') + "after eighty blanks", ""},
      {"", ""},
      {"AB" + std::string(80, ' ') + "C", "AB"},  // nothing after 80 blanks is seen
  };
  std::vector<std::string> expected_records;
  int slot = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(WINLIN(c.text, true), 0);
    ++slot;
    EXPECT_EQ(text_window.WINRNG[slot].trimmed(), c.stored) << slot;
    // A screen record is a leading blank and the stored text. An empty line still sends one blank
    // as its text, which makes a record of two blanks.
    expected_records.push_back(" " + (c.stored.empty() ? std::string(" ") : c.stored));
  }
  EXPECT_EQ(screen.records(), expected_records);
}

TEST_F(TextWindow, TheScreenUnitGetsEveryLineAlsoWhileTheGraphicsAreOpen) {
  RecordedUnit screen(SCREEN_UNIT);
  FREFTB[6].LU = SCREEN_UNIT;
  IGRFON = 1;
  WINLIN("drawn and written", true);
  EXPECT_EQ(text_window.WINRNG[1].trimmed(), "drawn and written");
  IGRFON = 0;
  WINLIN("written", true);
  EXPECT_EQ(screen.records(), (std::vector<std::string>{" drawn and written", " written"}));
}

TEST_F(TextWindow, CopyUnitSixtyThreeGetsEveryLine) {
  RecordedUnit copy(63);
  // The copy depends on reference 8 naming unit 63 itself; with 62, further down, nothing is
  // written. A record is "> " and the line without trailing blanks, and an empty line becomes one
  // blank after that prefix.
  FREFTB[8].LU = 63;
  IGRFON = 1;  // the copy does not depend on the graphics
  WINLIN("first   ", false);
  WINLIN("", false);
  EXPECT_EQ(copy.records(), (std::vector<std::string>{"> first", ">  "}));

  RecordedUnit other(62);
  FREFTB[8].LU = 62;
  WINLIN("not copied", false);
  EXPECT_TRUE(other.records().empty());
}

TEST_F(TextWindow, BlockOfLinesToAUnitIsWrittenAsEightyCharacterRecords) {
  RecordedUnit out(42);
  const std::vector<std::string> lines = {"one", std::string(90, 'x'), "   "};
  // Counts of 0 and -2 write nothing, and 7 is held to the three lines present, so the block
  // appears twice in all. Short lines are padded to 80 characters and long ones cut there.
  WRLINS(lines, 3, out.unit());
  WRLINS(lines, 0, out.unit());
  WRLINS(lines, -2, out.unit());
  WRLINS(lines, 7, out.unit());  // no more lines than the array holds
  const std::vector<std::string> once = {"one" + std::string(77, ' '), std::string(80, 'x'),
                                         std::string(80, ' ')};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(out.records(), expected);
  EXPECT_EQ(text_window.NWLINE, 0);
}

TEST_F(TextWindow, BlockOfLinesForUnitSixGoesToTheWindow) {
  RecordedUnit screen(SCREEN_UNIT);
  FREFTB[6].LU = SCREEN_UNIT;
  const std::vector<std::string> lines = {"alpha", "beta"};
  // Unit 6 stands for the window: the lines are stored and counted as with WINLIN, and their
  // screen copy goes to the unit that reference 6 names, here 41.
  WRLINS(lines, 2, 6);
  EXPECT_EQ(text_window.NWLINE, 2);
  EXPECT_EQ(text_window.WINRNG[2].trimmed(), "beta");
  EXPECT_EQ(screen.records(), (std::vector<std::string>{" alpha", " beta"}));
}

TEST_F(TextWindow, EndOfOutputPause) {
  using Clock = std::chrono::steady_clock;
  // Measures with the steady clock, which changes of the system time don't disturb.
  const auto seconds_of = [](auto call) {
    const auto start = Clock::now();
    call();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };

  // No graphics: only the count is reset, with or without Pause.
  write_numbered_lines(3);
  monitor_pause = true;
  EXPECT_LT(seconds_of(WAITRT), 0.5);
  EXPECT_EQ(text_window.NWLINE, 0);
  // Slot 4 is the next one after three lines. It stays blank, so without graphics no prompt is
  // written even though Pause is on.
  EXPECT_EQ(text_window.WINRNG[4].trimmed(), "");

  // Graphics open, Pause on: the prompt, then a key (the batch answer comes at once).
  IGRFON = 1;
  write_numbered_lines(3);
  EXPECT_LT(seconds_of(WAITRT), 0.5);
  EXPECT_EQ(text_window.WINRNG[4].trimmed(), "PRESS RETURN TO CONTINUE");
  EXPECT_EQ(text_window.NWLINE, 0);

  // Graphics open, Pause off: one blank line after the output. With no input queued a wait
  // would take the batch answer: nobody looks at the picture, and the run ends at once.
  EXPECT_EQ(end_pause_milliseconds, 1000);
  monitor_pause = false;
  write_numbered_lines(3);
  // Marks the slot beforehand, so that finding it blank proves WAITRT wrote the blank line.
  text_window.WINRNG[4] = "stale";
  // The limit is a tenth of the 1000 ms pause, so a pass means that the pause was skipped.
  EXPECT_LT(seconds_of(WAITRT), 0.1);
  EXPECT_EQ(text_window.WINRNG[4].trimmed(), "");
  EXPECT_EQ(text_window.NWLINE, 0);

  // Input queued (somebody at the keys): the 1-second wait (shortened here, so the test stays
  // quick), which leaves the input where it was.
  ASSERT_TRUE(gui::register_class({.name = "pause", .procedure = gui::default_procedure}));
  ASSERT_NE(gui::create_window("pause", "pause", 0, 0, 200, 100), 0);
  gui::press_key(gui::Key::Character, 'x');
  const int32_t pause = end_pause_milliseconds;
  end_pause_milliseconds = 200;
  write_numbered_lines(3);
  const double waited = seconds_of(WAITRT);
  // The global is put back right after the call, before any check runs.
  end_pause_milliseconds = pause;
  // Slightly under the 200 ms set above, to leave room for the precision of the timer.
  EXPECT_GE(waited, 0.19);
  gui::Message m;
  EXPECT_TRUE(gui::peek_message(m));
  gui::reset_windows();
}

}  // namespace
}  // namespace braxo
