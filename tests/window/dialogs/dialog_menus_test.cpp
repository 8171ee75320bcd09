// Menus and buttons of a dialogue: the choice by keys and pointer, the answers it gives, the
// menu codes, the groups of buttons and the highlight on the picture.
#include "window/dialogs/dialog_menus.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "window/console/buttons.hpp"
#include "window/console/menus.hpp"
#include "window/console/program_stop.hpp"
#include "window/dialogs/dialog_fixture.hpp"
#include "window/display/pillow.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

// Exercises a dialogue's menus from end to end: a box is opened, DLGITM adds the items, DLGMDR
// gives the menu code, and DLGMSL or DLGSEL turns queued key and pointer events into a choice. The
// events are fed before the call that waits for them. Clicks are given relative to the global
// dialog's X and Y, so the box must already be open when they are fed. Each test closes its box or
// leaves it to the fixture, and the pixels of a saved picture show what was painted.
class DialogMenus : public testing_support::DialogTest {
 protected:
  // A box with OK and Cancel: items 2 and 3.
  static int32_t ok_cancel_menu() {
    open_box();
    // This field is item 1 and lies behind both buttons, so its texts are what a choice of 0 or 1
    // gives back. The part after ^ is the second text.
    DLGITM("NF-Answer^ANS", 0.01f, 0.01f, 0.78f, 0.5f, -1, -1, 0, 0, "2");
    DLGITM("BT-OK^OK", 0.05f, 0.05f, 0.15f, 0.05f, -9, -1, 0, 1, "2");
    DLGITM("BT-Cancel^CA", 0.3f, 0.05f, 0.15f, 0.05f, -9, -1, 0, 1, "2");
    int32_t code = 0;
    DLGMDR(code);
    return code;
  }
};

TEST_F(DialogMenus, TheChoiceGivesTheItemItsKeyAndItsTexts) {
  open_dialogs();
  struct Case {
    std::string what;
    std::function<void()> feed;
    int32_t item;
    char key;
    std::string text1, text2;
  };
  // A right click gives the item number negated, so help on Cancel is -3. Outside the box gives 0,
  // while a point inside it on no button gives 1, the field. Moving past either end of the buttons
  // stays on the last one reached.
  const std::vector<Case> cases = {
      {"RETURN", [] { type("\r"); }, 2, 'O', "OK", "OK"},
      {"hot key c", [] { type("c"); }, 3, 'C', "Cancel", "CA"},
      {"next", [] { type(".\r"); }, 3, 'C', "Cancel", "CA"},
      {"next past the last", [] { type("..\r"); }, 3, 'C', "Cancel", "CA"},
      {"previous before the first", [] { type(",\r"); }, 2, 'O', "OK", "OK"},
      {"down arrow", [] { press(gui::Key::Down); type("\r"); }, 3, 'C', "Cancel", "CA"},
      {"ESC", [] { type("\x1b"); }, 0, '/', "Answer", "ANS"},
      {"click outside the box", [] { click(gui::Button::Left, 0.95f, 0.95f); }, 0, '/', "Answer", "ANS"},
      {"click on no button", [] { click_in_box(gui::Button::Left, 0.6f, 0.3f); }, 1, '/', "Answer", "ANS"},
      {"click on OK", [] { click_in_box(gui::Button::Left, 0.1f, 0.07f); }, 2, 'O', "OK", "OK"},
      {"help click on Cancel", [] { click_in_box(gui::Button::Right, 0.35f, 0.07f); }, -3, 'C', "Cancel", "CA"},
      {"help click beside", [] { click_in_box(gui::Button::Right, 0.6f, 0.3f); }, -1, '/', "Answer", "ANS"},
      {"drag by the title bar, then RETURN", [] {
         // The box spans y 0.1 to 0.7, so 0.675 lies in its title bar. The move of +0.1 and -0.1
         // takes the corner from (0.1, 0.1) to (0.2, 0.0).
         point_at(0.2f, 0.675f);
         gui::press_button(gui::Button::Left);
         point_at(0.3f, 0.575f);
         gui::release_button(gui::Button::Left);
         type("\r");
       }, 2, 'O', "OK", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The menu is built before the feed because the box-relative clicks read dialog.X and dialog.Y
    // at that moment. Reopening the box also undoes the drag of an earlier case.
    int32_t item = ok_cancel_menu();
    ASSERT_EQ(item, 2);
    c.feed();
    char key = ' ';
    FixedText<20> text1, text2;
    DLGMSL(item, key, text1.c, text2.c);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(text1.trimmed(), c.text1);
    EXPECT_EQ(text2.trimmed(), c.text2);
    if (c.what.starts_with("drag")) {
      EXPECT_NEAR(dialog.X, 0.2f, 0.003f);
      EXPECT_NEAR(dialog.Y, 0.0f, 0.003f);
    }
    close_box();
  }
  // Checked here because the next call waits with nothing fed on purpose.
  EXPECT_EQ(unfed_waits_, 0);

  // Nobody at the keyboard: no choice.
  fail_unfed_waits_ = false;
  int32_t item = ok_cancel_menu();
  char key = ' ';
  FixedText<20> text1, text2;
  DLGMSL(item, key, text1.c, text2.c);
  EXPECT_EQ(item, 0);
  close_box();
}

TEST_F(DialogMenus, F9SavesThePictureWithTheHighlightAndChoosesCancel) {
  BRAXO_NEEDS_PILLOW();
  open_dialogs();
  int32_t item = ok_cancel_menu();
  press(gui::Key::F9);
  char key = ' ';
  FixedText<20> text1, text2;
  DLGMSL(item, key, text1.c, text2.c);
  EXPECT_EQ(item, 3);  // F9's low eight bits are "C"
  std::string image;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().starts_with("vdi")) image = e.path().filename().string();
  // An empty name fails here, before substr(8) could throw on it.
  ASSERT_EQ(image.size(), 12u) << image;
  EXPECT_EQ(image.substr(8), ".gif");
  const testing_support::PillowImage gif = testing_support::decode_with_pillow(image);
  ASSERT_TRUE(gif.ok);
  // Turns a box-relative point into a row-major position in the picture, which holds colour
  // numbers and not RGB values.
  auto index_at = [&](float x, float y) {
    int px = 0, py = 0;
    pixel_of(dialog.X + x, dialog.Y + y, px, py);
    return gif.indices[static_cast<std::size_t>(py * gif.width + px)];
  };
  const DialogColours& c = colours();
  // Cancel is the choice returned, yet the picture still shows the highlight on OK, where the menu
  // started.
  EXPECT_EQ(index_at(0.07f, 0.09f), c.IUSEB);   // OK, highlighted first
  EXPECT_EQ(index_at(0.32f, 0.09f), c.IBOXC);   // Cancel
  EXPECT_EQ(index_at(0.05f, 0.075f), c.ILGHT);  // the left edge of OK
  EXPECT_EQ(index_at(0.32f, 0.05f), c.ISHDE);   // the bottom edge of Cancel
  EXPECT_EQ(index_at(0.0f, 0.3f), c.ILGHT);     // the box's left edge
  close_box();
}

TEST_F(DialogMenus, MenuCodesAndAnUnreadableItemCode) {
  open_dialogs();
  open_box();
  for (const auto& [code, want] : std::vector<std::pair<std::string, int32_t>>{
           {"B", 11}, {"A", 10}, {"7", 7}, {"0", 0}, {" ", 0}, {"", 0}}) {
    DLGITM("FR-Title", 0.0f, 0.0f, 0.5f, 0.3f, 5, 1, 0, 1, code);
    // Starts at -1 so that a wanted 0 proves DLGMDR stored it.
    int32_t icode = -1;
    DLGMDR(icode);
    EXPECT_EQ(icode, want) << code;
  }
  // DLGITM alone stops the run on a bad code, with no DLGMDR needed.
  const std::vector<std::string> r = testing_support::records_of_stop(
      6, 1, [] { DLGITM("BT-Bad", 0.0f, 0.0f, 0.1f, 0.1f, -9, -1, 0, 1, "x"); });
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front(), "ERROR IN READING MENU LINE");
}

TEST_F(DialogMenus, GroupsOfButtonsWithEveryGroupEntryTaken) {
  open_dialogs();
  open_box();
  // Buttons 1..12: ten closed groups of one, then an open group of two.
  DLGITM("NF-", 0.0f, 0.0f, 0.8f, 0.6f, -1, -1, 0, 0, "1");
  // Button k starts at 0.05k and is 0.04 wide, so neighbours stay 0.01 apart and the twelfth ends
  // at 0.64.
  for (int k = 1; k <= 12; ++k)
    DLGITM(std::string(k == 1 ? "BT-" : "BB-") + static_cast<char>('a' + k - 1), 0.05f * static_cast<float>(k),
           0.1f, 0.04f, 0.04f, -9, -1, 0, 1, "2");
  int32_t code = 0;
  DLGMDR(code);
  ASSERT_EQ(BUTTAB.NBUT, 12);
  // The cases below rest on this: the tenth group ends at button 10, which leaves 11 and 12
  // together.
  ASSERT_EQ(BUTTAB.BUTGRP[10], 10);
  struct Case {
    int32_t start;
    std::string keys;
    int32_t result;
  };
  // The < key goes to the group before, so 12 skips 11 and lands on 10. The > key goes to the next
  // group, or to the last button when there is none, so 11 gives 12. Button 1 has nothing before
  // it and stays.
  for (const Case& c : {Case{12, "<\r", 10}, Case{12, ">\r", 12}, Case{11, ">\r", 12},
                        Case{10, ">\r", 11}, Case{10, "<\r", 9}, Case{2, "<\r", 1},
                        Case{1, "<\r", 1}, Case{1, ">\r", 2}}) {
    type(c.keys);
    int32_t result = -1;
    char key = ' ';
    // Start and result count buttons only, unlike DLGMSL, where the field in front makes the first
    // button item 2.
    DLGSEL(c.start, result, key);
    EXPECT_EQ(result, c.result) << c.start << " " << c.keys;
  }
  close_box();
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo
