// Menus: their lines read by columns, drawing, the choice with its label and tail, the editing
// of an item, and lines that cannot be read.
#include "window/console/menus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "window/console/buttons.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/save_file.hpp"
#include "window/console/save_file_reader.hpp"

namespace braxo {
namespace {

// A menu line: kind and label in columns 1-55, the numbers in 57-80.
std::string menu_line(const std::string& kind_and_label, const std::string& numbers) {
  // Column 56 stays blank so that the numbers start in column 57; resize pads a short label and
  // would cut a longer one.
  std::string line = kind_and_label;
  line.resize(56, ' ');
  return line + numbers;
}

// Sets up a menu of six items, numbered in the order of the MENLIN calls: the frame is 1, the
// buttons Yes and No are 2 and 3, and OFF is 5. In a label, ^ starts the tail and > parts the key
// from the text shown.
class Menus : public testing_support::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics();
    roomy_dialogue();
    MENLIN(menu_line("NF-Main^MAIN", ".1  .1  .8  .8   5 1 117"));
    MENLIN(menu_line("BT-Yes^YES", ".2  .7  .2  .1   3 1 112"));
    MENLIN(menu_line("BT-No", ".5  .7  .2  .1   3 1 112"));
    MENLIN(menu_line("NB-A label|two lines", ".2  .4  .5  .2   6 1 111"));
    MENLIN(menu_line("BB-0>OFF", ".2  .2  .2  .1   3 1 111"));
    MENLIN(menu_line("SB-XXXX", ".6  .2  .2  .2   3 1 111"));
    int32_t iopt = 0;
    MENDRW(iopt);
    // The option is the last digit of the frame line, the 7 of 117, not a count of the items.
    EXPECT_EQ(iopt, 7);
  }
  struct Choice {
    int32_t item;
    char key;
    std::string label, tail;
  };
  static Choice choose(int32_t start) {
    // The start item goes in and the chosen one comes back through the same variable; the #
    // filling shows that MENSEL blanks what it does not use.
    Choice c{start, ' ', std::string(30, '#'), std::string(30, '#')};
    MENSEL(c.item, c.key, c.label, c.tail);
    c.label = std::string(trim_right(c.label));
    c.tail = std::string(trim_right(c.tail));
    return c;
  }
};

TEST(MenuLines, ColumnsAreReadAsTheirFields) {
  // The fields are found by column, not by blanks: four of width 4 for the reals, then widths 2,
  // 2, 2, 1 and 1, so -1-1-117 is read as -1, -1, -1, 1 and 7.
  MENLIN(menu_line("NF-", ".1  .1  .1  .1  -1-1-117"));
  MENLIN(menu_line("BT-0>OFF", ".00 .01 .05 .03  3 1 111"));
  const MenuItem& b = MENTAB.items[2];
  EXPECT_EQ(MENTAB.NMENIT, 2);
  EXPECT_EQ(b.text.trimmed(), "BT-0>OFF");
  EXPECT_FLOAT_EQ(b.X, 0.0f);
  EXPECT_FLOAT_EQ(b.Y, 0.01f);
  EXPECT_FLOAT_EQ(b.W, 0.05f);
  EXPECT_FLOAT_EQ(b.H, 0.03f);
  EXPECT_EQ(b.fill, 3);
  EXPECT_EQ(b.frame, 1);
  EXPECT_EQ(b.text_colour, 1);
  EXPECT_EQ(b.size, 1);
  EXPECT_EQ(b.option, 1);
  EXPECT_EQ(MENTAB.items[1].fill, -1);
  EXPECT_EQ(MENTAB.items[1].option, 7);
  // The values for letters equal the character code less 55, so B is 66 - 55 = 11 and a is 97 - 55
  // = 42; a blank and - give 0.
  for (const auto& [last, option] : std::vector<std::pair<char, int>>{
           {'7', 7}, {'B', 11}, {' ', 0}, {'0', 0}, {'Z', 35}, {'a', 42}, {'-', 0}}) {
    MENLIN(menu_line("FR-Title", ".1  .1  .1  .1  -1-1-11") + last);
    EXPECT_EQ(MENTAB.items[1].option, option) << last;
    EXPECT_EQ(MENTAB.NMENIT, 1);
  }
  // The 201st line of a menu overwrites the 200th.
  for (int k = 2; k <= 201; ++k)
    MENLIN(menu_line("NB-item " + std::to_string(k), ".1  .1  .1  .1   1 1 111"));
  EXPECT_EQ(MENTAB.NMENIT, 200);
  EXPECT_EQ(MENTAB.items[200].text.trimmed(), "NB-item 201");
  EXPECT_EQ(MENTAB.items[199].text.trimmed(), "NB-item 199");
  // The table is global; emptying it keeps the 200 items from later tests.
  MENTAB = MenuTable{};
}

TEST(MenuLines, AnUnreadableNumberStopsTheProgram) {
  for (const std::string& numbers :
       {std::string(".1x .1  .1  .1   1 1 111"), std::string(".1  .1  .1  .1   1 1 11A")}) {
    testing_support::RecordedUnit unit6(6);
    try {
      MENLIN(menu_line("BT-Bad", numbers));
      ADD_FAILURE() << "no stop for " << numbers;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, 1);
    }
    const std::vector<std::string> r = unit6.records();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), "ERROR IN READING MENU LINE");
  }
  // The stop leaves process-wide marks, which would otherwise carry over into later tests and the
  // exit status of the test run.
  reset_process_exit_status();
  normal_stop_line_written = false;
}

TEST_F(Menus, ChoicesGiveTheItemItsKeyLabelAndTail) {
  EXPECT_EQ(BUTTAB.NBUT, 3);
  EXPECT_EQ(BUTTAB.buttons[1].text.trimmed(), "Yes");
  EXPECT_EQ(BUTTAB.BUTGRP[1], 2);
  struct Case {
    int32_t start;
    std::function<void()> feed;
    int32_t item;
    char key;
    std::string label, tail;
  };
  // A typed letter picks the button whose label starts with it. Escape gives the frame, item 1,
  // with the key /. A right click returns the item number negated: (0.6, 0.75) lies in No, which
  // spans 0.5 to 0.7 by 0.7 to 0.8, hence -3, while (0.95, 0.05) is outside the frame and gives
  // -1.
  const std::vector<Case> cases{
      {2, [] { type("y"); }, 2, 'Y', "Yes", "YES"},
      {2, [] { press(gui::Key::Down); type("\r"); }, 3, 'N', "No", ""},
      {3, [] { type("\r"); }, 3, 'N', "No", ""},  // started on the second button
      {2, [] { type("0"); }, 5, '0', "OFF", ""},
      {2, [] { type("\x1b"); }, 1, '/', "Main", "MAIN"},
      {2, [] { click(gui::Button::Right, 0.6f, 0.75f); }, -3, 'N', "No", ""},
      {2, [] { click(gui::Button::Right, 0.95f, 0.05f); }, -1, '/', "Main", "MAIN"},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    cases[k].feed();
    const Choice c = choose(cases[k].start);
    EXPECT_EQ(c.item, cases[k].item) << k;
    EXPECT_EQ(c.key, cases[k].key) << k;
    EXPECT_EQ(c.label, cases[k].label) << k;
    EXPECT_EQ(c.tail, cases[k].tail) << k;
  }
  EXPECT_EQ(unfed_waits_, 0);
  // RCSrun: the menu ends cancelled without a wait.
  RCSRUN = true;
  const Choice c = choose(2);
  EXPECT_EQ(c.item, 1);
  EXPECT_EQ(c.key, '/');
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(Menus, ItemsTakeTypedTextAndTheLogoNeedsItsName) {
  type("typed\r");
  std::string text(10, ' ');
  MENTXT(2, text);
  EXPECT_EQ(text, "typed     ");

  testing_support::RecordedUnit unit(50);
  SVOPEN(50, "menu");
  int32_t iopt = 0;
  MENDRW(iopt);
  MENLIN(menu_line("SB-QELM", ".6  .2  .2  .2   3 1 111"));
  // This draws the whole menu again into the same save file, so SB-XXXX is passed twice and still
  // adds no S item.
  MENDRW(iopt);
  SVCLOS();
  const testing_support::SaveFile f = testing_support::read_save_file(unit.records());
  ASSERT_TRUE(f.ok) << f.error;
  int logos = 0;
  for (const testing_support::SaveItem& item : f.items) logos += item.kind == 'S';
  EXPECT_EQ(logos, 1);  // "SB-XXXX" draws nothing, "SB-QELM" the logo
}

}  // namespace
}  // namespace braxo
