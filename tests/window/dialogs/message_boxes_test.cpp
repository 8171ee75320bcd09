// The warning box: its buttons by kind, its answers, its size and place, and its lines on the
// screen unit when there is no graphics window.
#include "window/dialogs/message_boxes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "window/console/boxes.hpp"
#include "window/console/menus.hpp"
#include "window/console/picture_areas.hpp"
#include "window/console/program_stop.hpp"
#include "window/dialogs/dialog_fixture.hpp"

namespace braxo {
namespace {

// Queues keys, calls WRNBOX and checks its answer and what it leaves in shared state: the button
// texts in MENTAB and the box's rectangle in dialog. The keys are typed before the call because
// the box waits for them inside it. The tests that draw a box call open_dialogs() first; without
// it the lines go to unit 6 and the run stops.
class MessageBoxes : public testing_support::DialogTest {};

const std::vector<std::string> ONE_LINE = {"Short line"};

TEST_F(MessageBoxes, KindsGiveTheirButtonsAndKeysTheAnswers) {
  open_dialogs();
  struct Case {
    int32_t kind;
    std::string keys;
    std::string first, second;
    int32_t answer;
  };
  // Answer 0 is the first button and 1 the second. Return takes the button in use and a dot
  // changes it: return alone gives Yes, dot and return give No. A button's first letter answers
  // directly.
  for (const Case& c : {Case{1, "\r", "Yes", "No", 0}, Case{1, "y", "Yes", "No", 0},
                        Case{1, "n", "Yes", "No", 1}, Case{1, ".\r", "Yes", "No", 1},
                        Case{100, "\x1b\r", "OK", "Cancel", 0}, Case{900, "c", "OK", "Cancel", 1},
                        Case{222, "o", "OK", "Cancel", 0}, Case{901, "a", "Continue", "Abort", 1},
                        Case{99, "\x1b.\x1b\r", "Yes", "No", 0}}) {
    type(c.keys);
    // No button answers -1, so the check fails if WRNBOX leaves the argument alone.
    int32_t answer = -1;
    WRNBOX(ONE_LINE, 1, c.kind, answer);
    EXPECT_EQ(answer, c.answer) << c.kind << " " << c.keys;
    EXPECT_EQ(MENTAB.items[2].text.trimmed(), "BT-" + c.first);
    EXPECT_EQ(MENTAB.items[3].text.trimmed(), "BT-" + c.second);
  }
  EXPECT_EQ(unfed_waits_, 0);
  // Nobody to answer: the first button.
  fail_unfed_waits_ = false;
  int32_t answer = -1;
  WRNBOX(ONE_LINE, 1, 1, answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(picture_areas.saved, 0);
}

TEST_F(MessageBoxes, SizeAndPlaceFollowTheLines) {
  open_dialogs();
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", 1, cw, ch);
  struct Case {
    std::vector<std::string> lines;
    float x, y, w, h;
  };
  // Each further line adds 0.04 to the height while y + h stays at 0.66: 0.46 + 0.2 for one line,
  // 0.38 + 0.28 for three.
  const std::vector<Case> cases = {
      {ONE_LINE, 0.25f, 0.46f, 0.5f, 0.2f},
      {{std::string(100, 'w')}, 0.002f, 0.46f, 1.0f, 0.2f},
      {{"one", "two", "three"}, 0.25f, 0.38f, 0.5f, 0.28f},
  };
  for (const Case& c : cases) {
    type("\r");
    int32_t answer = -1;
    WRNBOX(c.lines, static_cast<int32_t>(c.lines.size()), 1, answer);
    // The box's rectangle comes back with its closing.
    EXPECT_NEAR(dialog.X, c.x, 1e-5f);
    EXPECT_NEAR(dialog.Y, c.y, 1e-5f);
    EXPECT_NEAR(dialog.W, c.w, 1e-5f);
    EXPECT_NEAR(dialog.H, c.h, 1e-5f);
  }
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(MessageBoxes, WithoutTheGraphicsTheLinesGoToTheScreenUnitAndTheRunEnds) {
  const std::vector<std::string> lines = {"First line", "Second line", "not shown"};
  int32_t answer = -1;
  // The run stops inside WRNBOX before an answer is set, so the -1 must survive.
  const std::vector<std::string> r =
      testing_support::records_of_stop(6, 2, [&] { WRNBOX(lines, 2, 1, answer); });
  EXPECT_EQ(answer, -1);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], "First line");
  EXPECT_EQ(r[1], "Second line");
}

}  // namespace
}  // namespace braxo
