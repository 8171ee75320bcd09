// Boxes, text boxes, the entry field and the choice among buttons.
#include "window/console/buttons.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/console/boxes.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/save_file.hpp"
#include "window/console/save_file_reader.hpp"

namespace braxo {
namespace {

using testing_support::read_save_file;
using testing_support::RecordedUnit;
using testing_support::SaveItem;

// Checks drawn boxes, typed entry fields and the choice among buttons. Drawing is judged in two
// ways: by the texts written to a save file on this unit, and by the colours of single pixels in
// the picture. Input is queued first with type, press or click, and the routine under test then
// consumes it. The button tests share the global table BUTTAB, so their setup clears it before
// adding two rows.
constexpr int SAVE_UNIT = 49;

class Boxes : public testing_support::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics();
    // Gives a background of colour 0, against which the pixel checks can tell a filled box from a
    // bare frame.
    CLRPIC(0);
  }
  // The texts drawn by `draw`, as the save file records them.
  std::vector<std::string> texts_of(const std::function<void()>& draw) {
    // The unit has to be recording before SVOPEN writes to it, and SVCLOS has to end the file
    // before the records are parsed.
    RecordedUnit unit(SAVE_UNIT);
    SVOPEN(SAVE_UNIT, "boxes");
    draw();
    SVCLOS();
    const testing_support::SaveFile f = read_save_file(unit.records());
    EXPECT_TRUE(f.ok) << f.error;
    std::vector<std::string> texts;
    for (const SaveItem& item : f.items)
      if (item.kind == 'T') texts.push_back(item.text);
    return texts;
  }
};

TEST_F(Boxes, TextBoxesBreakAtBarsIntoTenLinesAtMost) {
  // Eleven letters make ten lines: the tenth takes all that is left, bar included.
  EXPECT_EQ(texts_of([] {
              TXTBOX(0.1f, 0.1f, 0.8f, 0.8f, 3, 1, "a|b|c|d|e|f|g|h|i|j|k", 1, 1, 1);
            }),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j|k"}));
  // A line wider than the box is cut to what fits the box less its margin.
  float w = 0.0f, h = 0.0f;
  character_size(1, w, h);
  // The margin is half the height left over by one line of text, and it is taken off the width
  // before dividing by the character width.
  const float g = (0.1f - h) / 2.0f;
  const auto fits = static_cast<std::size_t>((0.8f - g) / w);
  EXPECT_EQ(fits, 61u);
  EXPECT_EQ(texts_of([] { TXTBOX(0.1f, 0.1f, 0.8f, 0.1f, 3, 1, std::string(120, 'w'), 1, 1, 2); }),
            (std::vector<std::string>{std::string(fits, 'w')}));
  // With -1 as the next-to-last argument the box is drawn without its text.
  EXPECT_TRUE(texts_of([] { TXTBOX(0.1f, 0.1f, 0.8f, 0.1f, 3, 1, "no text", 1, -1, 1); }).empty());
}

TEST_F(Boxes, OneLineBoxesHoldWhatFitsAndNothingInABoxNarrowerThanACharacter) {
  float w = 0.0f, h = 0.0f;
  character_size(1, w, h);
  EXPECT_TRUE(texts_of([&] { TXTLIN(0.1f, 0.1f, 0.5f * w, h, 3, -1, "abc", 1, 1, 1); }).empty());
  EXPECT_EQ(texts_of([] { TXTLIN(0.0f, 0.1f, 2.0f, 0.05f, 3, -1, std::string(120, 'v'), 1, 1, 1); }),
            (std::vector<std::string>{std::string(79, 'v')}));  // 80 kept, 79 coded
  // A width of 4.5 characters records three, not the four that plain division would allow.
  EXPECT_EQ(texts_of([&] { TXTLIN(0.1f, 0.1f, 4.5f * w, h, 3, -1, "abcdef", 1, 1, 1); }),
            (std::vector<std::string>{"abc"}));
}

TEST_F(Boxes, FillsAndFramesOnDevicesWithFewColours) {
  graphics_device.highest_colour = 1;  // a two-colour device
  DRWBOX(0.2f, 0.2f, 0.2f, 0.2f, 0, 5);
  int px = 0, py = 0;
  pixel_of(0.2f, 0.3f, px, py);
  EXPECT_EQ(picture().at(px, py), 1);      // the frame in colour 1
  EXPECT_EQ(pixel_at(0.3f, 0.3f), 0);      // filled with 0
  // Colour 7 is held to 1, the highest available. A frame also held to 1 would vanish against that
  // fill, so it appears in 0.
  DRWBOX(0.5f, 0.5f, 0.2f, 0.2f, 7, 5);    // fill held to 1, framed in 0
  EXPECT_EQ(pixel_at(0.6f, 0.6f), 1);
  pixel_of(0.5f, 0.6f, px, py);
  EXPECT_EQ(picture().at(px, py), 0);
  graphics_device.highest_colour = 15;
  // Fill -1 leaves the inside alone, so the pixel there still shows the background.
  DRWBOX(0.5f, 0.1f, 0.2f, 0.1f, -1, 6);   // frame only
  EXPECT_EQ(pixel_at(0.6f, 0.15f), 0);
  pixel_of(0.5f, 0.15f, px, py);
  EXPECT_EQ(picture().at(px, py), 6);
}

TEST_F(Boxes, EntryFieldTyping) {
  roomy_dialogue();
  struct Case {
    std::string old, keys, now;
    std::size_t length;
  };
  // The first typed character replaces the old text, Return alone keeps it, and a first backspace
  // clears it. With length 3, "abcdef" stops at "abc", two backspaces leave "a", and x gives "ax".
  // Backspaces in an empty field do nothing.
  for (const Case& c : {Case{"old", "new\r", "new", 10}, Case{"old", "\r", "old", 10},
                        Case{"", "ab\bc\r", "ac", 10}, Case{"old", "\b\r", "", 10},
                        Case{"", "abcdef\b\bx\r", "ax", 3}, Case{"", "\b\bz\r", "z", 3}}) {
    type(c.keys);
    std::string text = c.old;
    // The string's own length is the width of the field, so it is padded with blanks here and must
    // come back the same size.
    text.resize(c.length, ' ');
    FLDBOX(0.1f, 0.1f, 0.5f, 0.06f, 3, 1, text, 2, 1, 1);
    EXPECT_EQ(trim_right(text), c.now) << c.keys;
    EXPECT_EQ(text.size(), c.length);
  }
  // MODE < 0 shows the text and waits for one key.
  type("q");
  std::string shown = "shown";
  FLDBOX(0.1f, 0.1f, 0.5f, 0.06f, 3, 1, shown, 2, 1, -2);
  EXPECT_EQ(shown, "shown");
  // With nobody at the keyboard the field keeps its text.
  fail_unfed_waits_ = false;
  std::string kept = "kept      ";
  FLDBOX(0.1f, 0.1f, 0.5f, 0.06f, 3, 1, kept, 2, 1, 1);
  EXPECT_EQ(kept, "kept      ");
  EXPECT_EQ(unfed_waits_, 1);
}

// Sets up five buttons numbered straight through both rows, 1 to 3 and then 4 and 5. Each has fill
// 3 and text colour 1, which the highlight checks rely on.
class Buttons : public testing_support::GraphicsTest {
 protected:
  // Two rows: Alpha Beta x>Gamma, then Delta Eps.
  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics();
    BUTCLR();
    const char* first[] = {"Alpha", "Beta", "x>Gamma"};
    for (int k = 0; k < 3; ++k) BUTADD(0.1f + 0.2f * k, 0.6f, 0.15f, 0.1f, 3, 1, first[k], 1, 1, 2);
    // Ends the first row by noting its last button, so BUTGRP[1] becomes 3.
    BUTBRK();
    const char* second[] = {"Delta", "Eps"};
    for (int k = 0; k < 2; ++k) BUTADD(0.1f + 0.2f * k, 0.3f, 0.15f, 0.1f, 3, 1, second[k], 1, 1, 2);
  }
  static float centre_x(int i) { return (BUTTAB.buttons[i].x_from + BUTTAB.buttons[i].x_to) / 2; }
  static float centre_y(int i) { return (BUTTAB.buttons[i].y_from + BUTTAB.buttons[i].y_to) / 2; }
};

TEST_F(Buttons, ChoiceByArrowsHotKeysGroupsAndClicks) {
  EXPECT_EQ(BUTTAB.NBUT, 5);
  EXPECT_EQ(BUTTAB.BUTGRP[1], 3);
  // The "x>" prefix sets the hot key and is removed from the text shown.
  EXPECT_EQ(BUTTAB.buttons[3].hot_key, 'x');
  EXPECT_EQ(BUTTAB.buttons[3].text.trimmed(), "Gamma");
  struct Case {
    int32_t idef;
    std::function<void()> feed;
    int32_t ibut;
    int key;
  };
  // Down and Right both step to the next number, Up and Left to the previous one, held at the
  // ends: from 1, Down then Right gives 3. Row moves keep the place in the row, so ">" takes 2 to
  // 5 and "<" takes 5 to 2. A hot key chooses without Return, and a right click gives the negative
  // number with '?'.
  const std::vector<Case> cases{
      {1, [] { press(gui::Key::Down); press(gui::Key::Right); type("\r"); }, 3, ' '},
      {3, [] { press(gui::Key::Down); type("\r"); }, 4, ' '},
      {1, [] { press(gui::Key::Up); press(gui::Key::Left); type("\r"); }, 1, ' '},
      {5, [] { press(gui::Key::Down); type("\r"); }, 5, ' '},
      {2, [] { press(gui::Key::F4); type("\r"); }, 5, ' '},  // ">" F4
      {3, [] { type(">\r"); }, 5, ' '},                      // held to the next row's last
      {5, [] { type("<\r"); }, 2, ' '},
      {4, [] { press(gui::Key::F2); type("\r"); }, 1, ' '},  // "<" F2
      {1, [] { type("<\r"); }, 1, ' '},
      {4, [] { type(">\r"); }, 5, ' '},                      // no next row: the last button
      {1, [] { type("d"); }, 4, 'D'},                        // hot keys in upper case
      {1, [] { type("x\x1b"); }, 0, '/'},                    // a lower-case hot key is never met
      {2, [] { type("\x1b"); }, 0, '/'},
      {0, [] { click(gui::Button::Right, centre_x(4), centre_y(4)); }, -4, '?'},
      {0, [] { click(gui::Button::Left, centre_x(2), centre_y(2)); }, 2, 13},
      {1, [] { click(gui::Button::Left, 0.95f, 0.95f); }, 0, 13},
      {0, [] { press(gui::Key::F5); }, 0, '?'},  // help over no button
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    cases[k].feed();
    int32_t ibut = 99;
    char key = ' ';
    BUTCHS(cases[k].idef, ibut, key);
    EXPECT_EQ(ibut, cases[k].ibut) << k;
    EXPECT_EQ(static_cast<unsigned char>(key), cases[k].key) << k;
    gui::Message m;
    // An empty queue shows that the choice used up all the input, leaving none to disturb the next
    // case.
    EXPECT_FALSE(gui::peek_message(m)) << k;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(BUTTAB.buttons[i].fill, 3) << k;  // un-highlighted
  }
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Buttons, HighlightAndTheTableLimits) {
  // Swaps fill and text colour and redraws, so a second call restores the button.
  BUTINV(2);
  EXPECT_EQ(BUTTAB.buttons[2].fill, 1);
  EXPECT_EQ(BUTTAB.buttons[2].text_colour, 3);
  // Buttons are 0.15 wide, so 0.07 left of centre is just inside the edge, clear of the text.
  EXPECT_EQ(pixel_at(centre_x(2) - 0.07f, centre_y(2)), 1);
  BUTINV(2);
  EXPECT_EQ(pixel_at(centre_x(2) - 0.07f, centre_y(2)), 3);
  const ButtonTable before = BUTTAB;
  // Numbers outside 1 to 160 must change nothing.
  BUTINV(0);
  BUTINV(161);
  BUTINV(-7);
  EXPECT_EQ(BUTTAB.buttons[1].fill, before.buttons[1].fill);
  // Five buttons are already there, so the table fills at 160; later additions overwrite the last
  // place, which ends up holding "n199".
  for (int k = 0; k < 200; ++k) BUTADD(0.0f, 0.0f, 0.01f, 0.01f, 2, -1, "n" + std::to_string(k), 1, 1, 1);
  EXPECT_EQ(BUTTAB.NBUT, 160);
  EXPECT_EQ(BUTTAB.buttons[160].text.trimmed(), "n199");
  // The added buttons all lie on the same spot, and the highest number wins.
  EXPECT_EQ(BUTHIT('a', 0.005f, 0.005f), 160);
  EXPECT_EQ(BUTHIT('?', 0.005f, 0.005f), -160);
  EXPECT_EQ(BUTHIT('a', 0.99f, 0.99f), 0);
  // More breaks than the ten entries looked at here; the tenth still names the last button.
  for (int k = 0; k < 12; ++k) BUTBRK();
  EXPECT_EQ(BUTTAB.BUTGRP[10], 160);
  BUTCLR();
  EXPECT_EQ(BUTTAB.NBUT, 0);
  EXPECT_EQ(BUTTAB.BUTGRP[1], 0);
  // No buttons: one key is read and none is chosen.
  type("k");
  int32_t ibut = 9;
  char key = ' ';
  BUTCHS(1, ibut, key);
  EXPECT_EQ(ibut, 0);
  EXPECT_EQ(key, 'K');
}

}  // namespace
}  // namespace braxo
