// List dialogues: paging through a long list, the choice by text, the cursor keys, clicks and
// double clicks, the scroll bar, OK and Cancel, the not-found box, and lists too short for a
// dialogue.
#include "window/dialogs/list_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "window/console/boxes.hpp"
#include "util/messages/text_window.hpp"
#include "window/dialogs/dialog_fixture.hpp"

namespace braxo {
namespace {

std::vector<std::string> numbered_items(int n) {
  std::vector<std::string> items;
  for (int k = 1; k <= n; ++k) {
    char text[21];
    std::snprintf(text, sizeof text, "Item %03d            ", k);
    items.emplace_back(text);
  }
  return items;
}

class ListDialogs : public testing_support::DialogTest {
 protected:
  // The list dialogue at (0.1, 0.9), 0.4 wide with 10 lines; the choice and the search text.
  static int32_t choose(const std::vector<std::string>& items, int32_t isel, std::string* search = nullptr) {
    float x = 0.1f, y = 0.9f;
    FixedText<20> srch;
    LSTDLG(x, y, 0.4f, 10, srch.c, "Pick one", items, static_cast<int32_t>(items.size()), isel);
    if (search != nullptr) *search = srch.trimmed();
    return isel;
  }
  // The middle of shown row k of the list (the box laid out by the last dialogue).
  static void click_row(int k, gui::Button b = gui::Button::Left) {
    const ListDialogState& s = list_dialog;
    const float lh = (s.LH - 0.01f) / static_cast<float>(s.NL);
    click_in_box(b, s.LX + 0.1f, s.LY + s.LH - 0.005f - (static_cast<float>(k) - 0.5f) * lh);
  }
};

TEST_F(ListDialogs, TwoHundredAndFiftyItemsOnThreePages) {
  open_dialogs();
  const std::vector<std::string> items = numbered_items(250);
  struct Case {
    std::string what;
    std::function<void()> feed;
    int32_t isel;
  };
  const std::vector<Case> cases = {
      {"RETURN on the first", [] { type("\r"); }, 1},
      {"down twice", [] { press(gui::Key::Down); press(gui::Key::Down); type("\r"); }, 3},
      {"page down", [] { press(gui::Key::PageDown); type("\r"); }, 11},
      {"more . . . to page 2", [] { press(gui::Key::End); type("\r\r"); }, 99},
      {"page 3", [] { press(gui::Key::End); type("\r"); press(gui::Key::End); type("\r\r"); }, 197},
      {"the last item", [] {
         press(gui::Key::End); type("\r"); press(gui::Key::End); type("\r");
         press(gui::Key::End); type("\r"); }, 250},
      {". . . back to page 1", [] {
         press(gui::Key::End); type("\r"); press(gui::Key::Home); type("\r\r"); }, 98},
      {"ESC keeps the choice", [] { press(gui::Key::Down); type("\x1b"); }, 7},
      {"TAB waits on", [] { type("\t\r"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.feed();
    EXPECT_EQ(choose(items, c.what == "ESC keeps the choice" ? 7 : 1), c.isel);
    EXPECT_EQ(text_window.NWLINE, 0);  // the region is emptied at the end
  }
  // Page 2 holds ". . . back", 98 items and "more . . .": a choice on it starts there.
  testing_support::drawn_texts.clear();
  type("\x1b");
  choose(items, 150);
  EXPECT_EQ(list_dialog.CP, 2);
  EXPECT_EQ(list_dialog.FIRST, 99);
  EXPECT_EQ(list_dialog.LAST, 196);
  const std::vector<std::string>& texts = testing_support::drawn_texts;
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Item 150"), texts.end());
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(ListDialogs, TheChoiceIsMadeByTextWithoutLetterCase) {
  open_dialogs();
  const std::vector<std::string> items = {"alpha", "Beta", "BETA", "gamma"};
  type("\r");
  std::string search;
  EXPECT_EQ(choose(items, 3, &search), 2);  // the third line's text is also the second's
  EXPECT_EQ(search, "BETA");
  // A click on another line moves the cursor; two on the same line choose it.
  click_row(4);
  click_row(1);
  click_row(1);
  EXPECT_EQ(choose(items, 3), 1);
  // A click on an arrow scrolls; a click on a row picks the row shown there.
  const std::vector<std::string> many = numbered_items(30);
  float x = 0.1f, y = 0.9f;
  FixedText<20> srch;
  int32_t isel = 1;
  // The layout is that of this list: the bottom arrow at the foot of the scroll bar.
  ListDialogState& s = list_dialog;
  s.LX = 0.015f;
  s.LY = 0.021f;
  s.LW = 0.4f;
  s.LH = 0.4f;
  s.NL = 10;
  const float bottom_arrow_x = s.LX + s.LW + 0.01f, bottom_arrow_y = s.LY + 0.01f;
  // The box opens at y 0.9 less its height (0.4 + 0.04 + 0.042).
  dialog.X = 0.1f;
  dialog.Y = 0.9f - 0.482f;
  click_in_box(gui::Button::Left, bottom_arrow_x, bottom_arrow_y);
  click_in_box(gui::Button::Left, bottom_arrow_x, bottom_arrow_y);
  click_row(1);
  click_row(1);
  LSTDLG(x, y, 0.4f, 10, srch.c, "Pick one", many, 30, isel);
  EXPECT_EQ(isel, 3);
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(ListDialogs, OkAndCancelButtons) {
  open_dialogs();
  const std::vector<std::string> items = numbered_items(5);
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", 1, cw, ch);
  // The dialogue of LSTCHO: at (0.25, 0.75), as wide as the items, with a button row.
  const float w = 20.0f * cw;
  const float box_y = 0.75f - (5 * 0.04f + 0.04f + 0.042f + 0.061f);
  const float button_w = (w - 0.02f) / 2.0f;
  FixedText<20> srch;
  int32_t isel = 4;
  press(gui::Key::Down);
  click(gui::Button::Left, 0.25f + 0.015f + button_w / 2.0f, box_y + 0.04f);  // OK
  LSTCHO("Choose", items, 5, srch.c, isel, false);
  EXPECT_EQ(isel, 5);
  EXPECT_FALSE(dialog.ok_cancel);
  click(gui::Button::Left, 0.25f + 0.015f + button_w + 0.02f + button_w / 2.0f, box_y + 0.04f);
  LSTCHO("Choose", items, 5, srch.c, isel, false);
  EXPECT_EQ(isel, 5);  // Cancel
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(ListDialogs, ListsTooShortForADialogue) {
  open_dialogs();
  FixedText<20> srch("old");
  float x = 0.1f, y = 0.9f;
  int32_t isel = 5;
  const std::vector<std::string> one = {"only"};
  LSTDLG(x, y, 0.4f, 10, srch.c, "One", one, 1, isel);
  EXPECT_EQ(isel, 1);
  EXPECT_EQ(srch.trimmed(), "only");
  LSTDLG(x, y, 0.4f, 10, srch.c, "None", one, 0, isel);
  EXPECT_EQ(isel, 0);
  EXPECT_EQ(srch.trimmed(), "");
  // A choice of 0 (after a Cancel) starts on the first item.
  type("\r");
  EXPECT_EQ(choose(numbered_items(3), 0), 1);
  type("\r");
  EXPECT_EQ(choose(numbered_items(3), 99), 3);
  // The dialogue without a search text chooses by the line's text too.
  isel = 2;
  press(gui::Key::Up);
  type("\r");
  LSTDL2(x, y, 0.4f, 10, "Two", numbered_items(2), 2, isel);
  EXPECT_EQ(isel, 1);
  // Nobody at the keyboard: the choice stays.
  fail_unfed_waits_ = false;
  EXPECT_EQ(choose(numbered_items(3), 2), 2);
}

// A screen driver that, on every wait for input, puts a text under the list's first line that
// names no item, as if it had changed behind the list's back.
int changing_screen_driver(int32_t& f, std::span<int32_t> i, int32_t& ni, std::span<float> x,
                           std::span<float> y, int32_t& nr, std::span<char> ch, int32_t& nc,
                           std::span<Logical> l, int32_t& nl, int32_t& status) {
  if (f == 22 && text_window.NWLINE == 3) text_window.WINRNG[1] = "Nothing like it";
  return testing_support::recording_screen_driver(f, i, ni, x, y, nr, ch, nc, l, nl, status);
}

TEST_F(ListDialogs, ASearchTextThatMatchesNothing) {
  open_dialogs();
  graphics_drivers()[SCREEN_DEVICE_KIND] = changing_screen_driver;
  const std::vector<std::string> items = numbered_items(3);
  // RETURN on the list, OK in the box (back to the list), RETURN again, Cancel in the box.
  type("\r\r\rc");
  testing_support::drawn_texts.clear();
  std::string search = "x";
  EXPECT_EQ(choose(items, 1, &search), 0);
  EXPECT_EQ(search, "");
  EXPECT_EQ(unfed_waits_, 0);
  // The box's line: the search text cut to 32 characters with it.
  const std::vector<std::string>& texts = testing_support::drawn_texts;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Item Nothing like it not found"), 2);
}

}  // namespace
}  // namespace braxo
