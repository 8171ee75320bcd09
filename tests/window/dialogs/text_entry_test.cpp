// Text entry in dialogues: the edited field, the echoing field, values written as text and read
// back, and the editing of a menu item's value.
#include "window/dialogs/text_entry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "window/console/boxes.hpp"
#include "window/console/keys.hpp"
#include "window/console/menus.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/dialogs/dialog_fixture.hpp"
#include "window/dialogs/dialog_menus.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {
namespace {

// Feeds keys, clicks and pointer moves to the dialogue fields and checks the text, status and
// colours they hand back; the ValueTexts cases check the conversions between numbers and text
// without any window. Input is queued before each call, because a field reads it until the entry
// ends. Texts sit in buffers of fixed length, and that length limits what can be typed. Tests that
// place a field in a box need open_dialogs() and then open_box(), since positions are relative to
// the box held in dialog.
class TextEntry : public testing_support::DialogTest {
 protected:
  // The pointer put at a box-relative point before the field waits: the field does not see the
  // move.
  static void pointer_there(float x, float y) {
    // Pointer positions count from the window, so the box's corner is added; the box must already
    // be open. WTCLCK then takes the move off the queue.
    point_at(dialog.X + x, dialog.Y + y);
    int32_t key = 0;
    float xp = 0.0f, yp = 0.0f;
    WTCLCK(key, xp, yp);
  }
  static void left_click() {
    gui::press_button(gui::Button::Left);
    gui::release_button(gui::Button::Left);
  }
};

// The field covers 0.05 to 0.55 across and 0.1 to 0.15 in height, so the point (0.2, 0.12) used
// below lies inside it and (0.7, 0.4) outside.
constexpr float FX = 0.05f, FY = 0.1f, FW = 0.5f, FH = 0.05f;  // the field, in the box

TEST_F(TextEntry, TheFieldKeepsReplacesOrTakesTheText) {
  open_dialogs();
  open_box();
  struct Case {
    std::string what, start;
    // A function rather than a string of keys, because clicks must be queued too and
    // pointer_there() reads the box's position when it runs.
    std::function<void()> feed;
    std::string text;
    int32_t status;
  };
  // The first event decides what happens to the old text: a letter replaces it, a backspace or a
  // click inside keeps it for editing, a pointer move or a click outside drops it. Status 1 means
  // the entry was accepted; with 0 the old text is back, whatever was typed before ESC or TAB.
  const std::vector<Case> cases = {
      {"typing replaces", "abc", [] { type("x\r"); }, "x", 1},
      {"backspace first edits", "abc", [] { type("\b\r"); }, "ab", 1},
      {"backspace then typing", "abc", [] { type("\bz\r"); }, "abz", 1},
      {"ESC leaves", "abc", [] { type("xy\x1b"); }, "abc", 0},
      {"TAB leaves", "abc", [] { type("x\t"); }, "abc", 0},
      {"a click outside first takes nothing", "abc",
       [] { pointer_there(0.7f, 0.4f); left_click(); }, "", 1},
      {"a click inside first keeps the text", "abc",
       [] { pointer_there(0.2f, 0.12f); left_click(); type("d\r"); }, "abcd", 1},
      {"a pointer move first drops the text", "abc",
       [] { point_at(0.3f, 0.3f); type("\r"); }, "", 1},
      {"a click accepts", "abc", [] { pointer_there(0.7f, 0.4f); type("q"); left_click(); }, "q", 1},
      {"a typed slash is text", "abc", [] { type("/\r"); }, "/", 1},
      {"the text is full at its length", "", [] { type("abcdefghijklmn\r"); }, "abcdefghij", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ten characters is the limit that the last case meets: of the 14 letters typed, the first ten
    // stay.
    FixedText<10> text(c.start);
    c.feed();
    float xp = 0.5f, yp = 0.5f;
    int32_t status = -1;
    DLGFLD(FX, FY, FW, FH, text.c, xp, yp, status);
    EXPECT_EQ(text.trimmed(), c.text);
    EXPECT_EQ(status, c.status);
    // Left in the queue, the release would be the first event of the next case and could change
    // its result.
    gui::clear_messages();  // a click's release is left over
  }
  EXPECT_EQ(unfed_waits_, 0);

  // Nobody at the keyboard: the text stays.
  fail_unfed_waits_ = false;
  FixedText<10> text("abc");
  float xp = 0.5f, yp = 0.5f;
  int32_t status = -1;
  // No input at all ends like ESC, with status 0 and the old text, unlike the typed slash above,
  // which became the text.
  DLGFLD(FX, FY, FW, FH, text.c, xp, yp, status);
  EXPECT_EQ(text.trimmed(), "abc");
  EXPECT_EQ(status, 0);
  close_box();
}

TEST_F(TextEntry, TheFieldEditsAtMost120CharactersAndShowsTheLastThatFit) {
  open_dialogs();
  open_box();
  std::string long_text(200, ' ');
  // Of the 130 characters typed into the 200 available, 120 are kept and the other 80 stay blank.
  type(std::string(130, 'q') + "\r");
  float xp = 0.5f, yp = 0.5f;
  int32_t status = 0;
  DLGFLD(FX, FY, FW, FH, long_text, xp, yp, status);
  EXPECT_EQ(long_text, std::string(120, 'q') + std::string(80, ' '));

  // A field ten characters wide holding fifteen shows the last nine and the cursor mark.
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", 1, cw, ch);
  // The extra half character keeps rounding from turning ten columns into nine.
  const float w = 10.5f * cw + cw + FH - ch;
  FixedText<20> text("ABCDEFGHIJKLMNO");
  // Emptied so that the first text recorded is the one this call draws: of the letters A to O the
  // last nine, G to O, and the mark in the tenth column.
  testing_support::drawn_texts.clear();
  type("\x1b");
  DLGFLD(FX, FY, w, FH, text.c, xp, yp, status);
  ASSERT_FALSE(testing_support::drawn_texts.empty());
  EXPECT_EQ(testing_support::drawn_texts.front(), "GHIJKLMNO_");
  close_box();
}

TEST_F(TextEntry, TheEchoingFieldTypesBlanksAndKeeps) {
  open_dialogs();
  struct Case {
    std::string what, start, keys;
    int32_t mode;
    std::string text;
  };
  // ESC blanks this field, where DLGFLD gives the old text back. Mode -1 only shows the text, so
  // the queued z must not reach it.
  const std::vector<Case> cases = {
      {"typed", "old", "xy\r", 1, "xy"},
      {"ESC blanks", "old", "x\x1b", 1, ""},
      {"backspace", "old", "x\by\r", 2, "y"},
      {"past its length", "", "abcdefgh\r", 3, "abcde"},
      {"a typed slash is text", "old", "/\r", 1, "/"},
      {"only shown", "old", "z", -1, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixedText<5> text(c.start);
    type(c.keys);
    // Variables, not constants, because DLGINP can write colours back: a fill of 5 returns
    // unchanged, while the -2 used further down is replaced.
    int32_t fill = 5, frame = 1, colour = 1;
    DLGINP(0.1f, 0.1f, 0.3f, 0.05f, fill, frame, text.c, 1, colour, c.mode);
    EXPECT_EQ(text.trimmed(), c.text);
    EXPECT_EQ(fill, 5);
  }
  EXPECT_EQ(unfed_waits_, 0);
  // A sunken field in the colours of the item in use; nobody at the keyboard keeps the text.
  fail_unfed_waits_ = false;
  FixedText<5> text("old");
  // No return follows, so the entry is still unfinished when the keys run out, and its two letters
  // are dropped.
  type("ab");
  int32_t fill = -2, frame = 1, colour = 1;
  DLGINP(0.1f, 0.1f, 0.3f, 0.05f, fill, frame, text.c, 1, colour, 1);
  EXPECT_EQ(text.trimmed(), "old");
  EXPECT_EQ(fill, colours().IUSEB);
  EXPECT_EQ(frame, colours().IUSEB);
  EXPECT_EQ(colour, colours().ITXTC);
}

// The number always takes nine characters, a blank or minus and eight more, so digits give way to
// the exponent: 1.2345E7, 3.500E10, 1.00E-10. In these cases 0.005 to 123456.7 are written without
// an exponent.
TEST(ValueTexts, RealsAreWrittenByTheirSize) {
  // The value columns as gfortran writes them.
  const std::vector<std::pair<float, std::string>> cases = {
      {12.5f, "BT- 12.50000 m"},   {0.0005f, "BT- 5.000E-4 m"},  {0.0f, "BT- 0.000000 m"},
      {1.2345e7f, "BT- 1.2345E7 m"}, {-1.2345e7f, "BT--1.2345E7 m"}, {3.5e10f, "BT- 3.500E10 m"},
      {1.0e-10f, "BT- 1.00E-10 m"}, {123456.7f, "BT- 123456.7 m"}, {0.05f, "BT- 0.050000 m"},
      {0.005f, "BT- 0.005000 m"},  {1.5e-9f, "BT- 1.500E-9 m"},  {-0.0123f, "BT--0.012300 m"},
  };
  for (const auto& [value, text] : cases) {
    std::string t;
    REATXT(t, value, "m");
    EXPECT_EQ(t, text) << value;
  }
  std::string t;
  // Infinity has no digits to fill the column and is written as a plain 0.0.
  REATXT(t, std::numeric_limits<float>::infinity(), "m");
  EXPECT_EQ(t, "BT-0.0 m");
}

TEST(ValueTexts, TextsReadBackOrKeepTheValue) {
  // The start value 7 shows a refusal. A text counts only as a whole: 4x is not read as 4, and a
  // sign or an E without digits is no number.
  const std::vector<std::pair<std::string, float>> reals = {
      {" 3.5", 3.5f}, {"2e3", 2000.0f}, {"-1.", -1.0f}, {"1.2.3", 7.0f}, {"E", 7.0f},
      {"-", 7.0f},    {"", 7.0f},       {"4x", 7.0f}};
  for (const auto& [text, want] : reals) {
    std::string t = text + "      ";
    float v = 7.0f;
    TXTREA(t, v);
    EXPECT_EQ(v, want) << text;
  }
  // Leading blanks and a plus sign are accepted, a blank between digits is not. The start value is
  // 9 here because 7 is one of the results.
  const std::vector<std::pair<std::string, int32_t>> integers = {
      {"  42", 42}, {"+7", 7}, {"42a", 9}, {"4 2", 9}, {"1.5", 9}, {"", 9}};
  for (const auto& [text, want] : integers) {
    std::string t = text + "      ";
    int32_t v = 9;
    TXTINT(t, v);
    EXPECT_EQ(v, want) << text;
  }
}

TEST_F(TextEntry, ValuesOfMenuItemsAreEditedInTheirFields) {
  open_dialogs();
  open_box();
  DLGITM("NF-", 0.0f, 0.0f, 0.8f, 0.6f, -1, -1, 0, 0, "2");
  // The second item made, hence the 2 in the EDTREA, EDTINT and DLGEDT calls below.
  DLGITM("NB-value", 0.1f, 0.1f, 0.3f, 0.06f, -8, -1, 0, 1, "1");
  float value = 1.5f;
  type("2.5\r");
  EDTREA(2, value);
  EXPECT_EQ(value, 2.5f);
  // A text that is no number leaves the value of the entry before, 2.5.
  type("1.2.3\r");
  EDTREA(2, value);
  EXPECT_EQ(value, 2.5f);
  int32_t n = 3;
  // The first backspace removes the 3, the second finds nothing left to remove, and 17 becomes the
  // whole text.
  type("\b\b17\r");  // backspace first keeps editing the value shown, "3"
  EDTINT(2, n);
  EXPECT_EQ(n, 17);

  // Learning mode writes the text; keyboard-only mode types it in the dialogue area.
  testing_support::RecordedUnit learning(44);
  echo_unit = 44;
  LECHO = true;
  keyboard_only = true;
  type("abc\r");
  FixedText<10> text("old");
  DLGEDT(2, text.c);
  EXPECT_EQ(text.trimmed(), "abc");
  // The record has the buffer's full ten characters, abc and seven blanks, not the trimmed text.
  EXPECT_EQ(learning.records(), std::vector<std::string>{"abc       "});
  close_box();
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo
