// Keys and clicks from the window's queue, prompts with the More pause, typed lines, commands
// and entry boxes; with nobody at the keyboard every question ends at once.
#include "window/console/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/console/command_input.hpp"
#include "window/console/entry_boxes.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

// Drives the console's input routines through the window's message queue, from single events up to
// echoed lines, split commands, paused prompts and entry boxes. The fixture opens the graphics
// window for each test. Events are queued before the routine that reads them is called, since
// nobody is there to supply them during a wait. A queue found empty afterwards shows that a
// routine took all it was fed, and an unfed_waits_ of 0 that it did not wait for more.
class Keys : public testing_support::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics();
    // Has to follow open_graphics(), which sets the dialogue area to the lowest fifth of the
    // picture and would undo the taller one.
    roomy_dialogue();
  }
  static char wait_event(float& x, float& y) {
    char key = ' ';
    int32_t status = -1;
    WAITEV(x, y, key, status);
    EXPECT_EQ(status, 0);
    return key;
  }
  static std::string words() {
    std::string s;
    // The word table counts from 1; the comma after each word makes the word boundaries visible in
    // comparisons.
    for (int k = 1; k <= WRDTAB.NCMDWD; ++k) s += std::string(WRDTAB.CMDWRD[k].trimmed()) + ",";
    return s;
  }
  static bool queue_empty() {
    gui::Message m;
    return !gui::peek_message(m);
  }
};

TEST_F(Keys, EventsBecomeCharacters) {
  struct Case {
    std::function<void()> feed;
    int key;
  };
  const std::vector<Case> cases{
      {[] { press(gui::Key::Up); }, 16},
      {[] { press(gui::Key::Down); }, 17},
      {[] { press(gui::Key::Left); }, 18},
      {[] { press(gui::Key::Right); }, 19},
      {[] { press(gui::Key::PageUp); }, 15},
      {[] { press(gui::Key::PageDown); }, 20},
      {[] { press(gui::Key::Home); }, 71},
      {[] { press(gui::Key::F5); }, '?'},
      {[] { press(gui::Key::F2); }, '<'},
      {[] { press(gui::Key::F4); }, '>'},
      {[] { type("a"); }, 'a'},
      {[] { click(gui::Button::Right, 0.5f, 0.5f); }, '?'},
      {[] { click(gui::Button::Left, 0.25f, 0.75f); }, 14},
      // A release without its press, and a middle button, are passed over.
      {[] {
         gui::release_button(gui::Button::Left);
         click(gui::Button::Middle, 0.1f, 0.1f);
       },
       '?'},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    cases[k].feed();
    float x = -1.0f, y = -1.0f;
    EXPECT_EQ(static_cast<unsigned char>(wait_event(x, y)), cases[k].key) << k;
    EXPECT_TRUE(queue_empty()) << k;
  }
  // The pointer position comes back in world units, to a pixel.
  click(gui::Button::Left, 0.25f, 0.75f);
  float x = 0.0f, y = 0.0f;
  wait_event(x, y);
  // The 800 by 600 picture has 799 by 599 pixel steps across world coordinates 0 to 1, so the
  // tolerance is one step each way.
  EXPECT_NEAR(x, 0.25f, 1.0f / 799);
  EXPECT_NEAR(y, 0.75f, 1.0f / 599);
  EXPECT_EQ(unfed_waits_, 0);

  // GETKEY: a click is RETURN, letters in upper case.
  char key = ' ';
  int32_t unused = 0, status = 0;
  click(gui::Button::Left, 0.5f, 0.5f);
  GETKEY(x, y, key, unused, status);
  EXPECT_EQ(key, 13);
  type("q");
  GETKEY(x, y, key, unused, status);
  EXPECT_EQ(key, 'Q');
}

TEST_F(Keys, PollingForAKeyDoesNotWait) {
  int32_t got = -1;
  char key = ' ';
  GETPNT(got, key);
  EXPECT_EQ(got, 0);
  // One typed character queues two messages, and GETPNT takes one a call: the first call yields 0
  // and the second the character, whose case is kept, unlike with GETKEY.
  type("s");
  GETPNT(got, key);  // the key-down message: no character yet
  EXPECT_EQ(got, 0);
  GETPNT(got, key);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(key, 's');
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Keys, KeysAreEchoedWithThePointerInDeviceUnits) {
  RecordedUnit echo(44);
  echo_unit = 44;
  LECHO = true;
  float x = 0.0f, y = 0.0f;
  char key = ' ';
  int32_t unused = 0, status = 0;
  type("a");
  GETKYB(x, y, key, unused, status);
  EXPECT_EQ(key, 'A');
  type("\r");
  GETKYP(x, y, key, unused, status);
  click(gui::Button::Left, 0.0f, 0.0f);
  GETKYB(x, y, key, unused, status);
  EXPECT_EQ(key, 14);
  const std::vector<std::string> r = echo.records();
  // GETKYB leaves two records a key, the first with the key as it came, while GETKYP leaves one: 2
  // for a, 1 for RETURN and 2 for the click.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].substr(24), "  a");
  EXPECT_EQ(r[1].substr(24), "  A");
  EXPECT_EQ(r[2].substr(24), " CR");
  EXPECT_EQ(r[3], " 0.00000E+00 0.00000E+00 LB");
}

TEST_F(Keys, TypedLines) {
  struct Case {
    std::string keys;
    std::size_t length;
    std::string line;
  };
  // A backspace on an empty line does nothing, @ ends the line and stays in it, Escape empties it,
  // and control character 1 is dropped. With room for 4, abcdefgh keeps abcd; the backspace then
  // removes d and z takes its place, giving abcz. The literal is split after \x01 because the
  // hexadecimal escape would otherwise swallow the b.
  for (const Case& c : {Case{"ab\bc\r", 10, "ac"}, Case{"\b\bx\r", 10, "x"},
                        Case{"12@", 10, "12@"}, Case{"abc\x1b", 10, ""},
                        Case{"abcdefgh\bz\r", 4, "abcz"}, Case{"a\x01" "b\r", 10, "ab"}}) {
    type(c.keys);
    // Filled with # to show that LINENT blanks the rest of the line: a # left over would survive
    // trim_right.
    std::string text(c.length, '#');
    LINENT(text);
    EXPECT_EQ(trim_right(text), c.line) << c.keys;
    EXPECT_EQ(text.size(), c.length);
  }
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Keys, CommandsAreSplitAtSemicolonsAndColumn72) {
  type("alpha 1;beta,2\r");
  GETCMD();
  EXPECT_EQ(words(), "alpha,1,");
  EXPECT_TRUE(LCMDCT);
  // The semicolon is the eighth character of "alpha 1;beta,2"; with LCMDCT set, the next GETCMD
  // goes on behind it instead of reading the queue.
  EXPECT_EQ(ICMDSC, 8);
  GETCMD();  // the rest of the same line, nothing read
  EXPECT_EQ(words(), "beta,2,");
  EXPECT_FALSE(LCMDCT);
  EXPECT_TRUE(queue_empty());

  // The 69 x and the blank fill columns 1 to 70, so only two of the ten y fall within column 72.
  type(std::string(69, 'x') + " yyyyyyyyyy\r");
  GETCMD();
  ASSERT_EQ(WRDTAB.NCMDWD, 2);
  EXPECT_EQ(WRDTAB.CMDWRD[2].trimmed(), "yy");
  EXPECT_EQ(WRDTAB.LCMDWD[1], 69);

  type("ENDUSE\r");
  GETCMD();
  EXPECT_EQ(WRDTAB.NCMDWD, 0);
  EXPECT_FALSE(LCMDCT);
  EXPECT_TRUE(WRDTAB.CMDWRD[1].is_blank());
  EXPECT_TRUE(LECHO);
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Keys, InputLinesAreEchoedButNotTheEndingOnes) {
  RecordedUnit echo(43);
  echo_unit = 43;
  LECHO = true;
  // Four of the nine lines reach the echo file. Case and abbreviation matter: end, E, stop and qu
  // are held back, yet STO and q are echoed. Only enduse sets iend to 1, and it is echoed as well.
  for (const std::string line :
       {"plot now", "end", "E", "stop", "STO", "qu", "q", "logfile x", "enduse"}) {
    type(line + "\r");
    FixedText<80> text;
    int32_t iend = -1;
    RDLINE(text.c, iend);
    EXPECT_EQ(iend, line == "enduse" ? 1 : 0) << line;
  }
  EXPECT_EQ(echo.records(), (std::vector<std::string>{"plot now", "STO", "q", "enduse"}));
}

TEST_F(Keys, PromptsPauseWhenTheDialogueAreaIsFull) {
  set_dialogue_area();  // the lowest fifth: five lines of class 2 on this window
  const float top = dialogue_area.DLGTOP;
  for (int k = 1; k <= 5; ++k) PROMPT("line " + std::to_string(k));
  EXPECT_FLOAT_EQ(dialogue_area.DLGY, top - 5 * dialogue_area.DLGLH);
  EXPECT_TRUE(queue_empty());
  EXPECT_EQ(unfed_waits_, 0);
  // The sixth line waits for a key, clears the picture and starts again at the top.
  type("\r");
  PROMPT("line 6");
  EXPECT_TRUE(queue_empty());
  EXPECT_FLOAT_EQ(dialogue_area.DLGY, top - dialogue_area.DLGLH);
  EXPECT_FLOAT_EQ(dialogue_area.DLGX, 2 * dialogue_area.DLGCW + 7 * dialogue_area.DLGCW);
  EXPECT_EQ(pixel_at(0.5f, 0.9f), 0);  // cleared to colour 0
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Keys, EntryBoxes) {
  struct IntCase {
    std::string keys;
    int32_t value, status;
  };
  // Status 0 means the number was taken, 1 that it could not be read and 2 that the line was
  // empty; with 1 and 2 the preset 7 must survive.
  for (const IntCase& c : {IntCase{"12\r", 12, 0}, IntCase{"1.5\r", 7, 1}, IntCase{"\r", 7, 2},
                           IntCase{"-3\r", -3, 0}, IntCase{"x\r", 7, 1}}) {
    type(c.keys);
    int32_t value = 7, status = -1;
    INTBOX(value, status, 0.1f, 0.1f, 0.3f, 0.05f, 3, 1, 2);
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(status, c.status) << c.keys;
  }
  struct RealCase {
    std::string keys;
    float value;
    int32_t status;
  };
  for (const RealCase& c : {RealCase{"1.5\r", 1.5f, 0}, RealCase{"15\r", 15.0f, 0},
                            RealCase{"1.5E3\r", 1500.0f, 0}, RealCase{"1..5\r", 2.0f, 1}}) {
    type(c.keys);
    float value = 2.0f;
    int32_t status = -1;
    REABOX(value, status, 0.1f, 0.1f, 0.3f, 0.05f, 3, 1, 2);
    EXPECT_FLOAT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(status, c.status) << c.keys;
  }
  struct LogicalCase {
    std::string keys;
    bool value;
    int32_t status;
  };
  // One letter is read in either case, but the word TRUE is refused. Since value starts as false,
  // status is what tells an accepted F from a refused line.
  for (const LogicalCase& c : {LogicalCase{"t\r", true, 0}, LogicalCase{"F\r", false, 0},
                               LogicalCase{"TRUE\r", false, 1}, LogicalCase{"y\r", false, 1},
                               LogicalCase{"\r", false, 2}}) {
    type(c.keys);
    bool value = false;
    int32_t status = -1;
    LOGBOX(value, status, 0.1f, 0.1f, 0.3f, 0.05f, 3, 1, 2);
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(status, c.status) << c.keys;
  }
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Keys, WithNobodyAtTheKeyboardEveryQuestionEndsAtOnce) {
  for (const bool rcs : {true, false}) {
    RCSRUN = rcs;
    fail_unfed_waits_ = rcs;  // RCSrun answers without waiting at all
    unfed_waits_ = 0;
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(wait_event(x, y), '/');
    std::string line(20, ' ');
    LINENT(line);
    EXPECT_EQ(trim_right(line), "/");
    GETCMD();
    EXPECT_EQ(words(), "/,");
    int32_t value = 5, status = -1;
    INTBOX(value, status, 0.1f, 0.1f, 0.3f, 0.05f, 3, 1, 2);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(value, 5);
    set_dialogue_area();
    for (int k = 0; k < 8; ++k) PROMPT("a prompt");  // the More pause goes on
    // Without RCSRUN there is one wait each for WAITEV, LINENT, GETCMD and INTBOX, plus one More
    // pause at the sixth of the eight prompts: 4 + 1 = 5.
    EXPECT_EQ(unfed_waits_, rcs ? 0 : 5) << rcs;
  }
}

}  // namespace
}  // namespace braxo
