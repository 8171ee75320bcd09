// The file selector in a temporary tree: walking up and down, choosing by keys, double clicks
// and OK, the listing routines, and the path routines.
#include "window/dialogs/file_selector.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "control/env/tool_locations.hpp"
#include "util/messages/text_window.hpp"
#include "window/dialogs/dialog_fixture.hpp"
#include "window/dialogs/path_routines.hpp"

namespace braxo {
namespace {

namespace fs = std::filesystem;

class FileSelector : public testing_support::DialogTest {
 protected:
  // The tree in a directory of a short name: the paths chosen must fit in 80 characters.
  void SetUp() override {
    DialogTest::SetUp();
    std::string name = "/tmp/bxfsXXXXXX";
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    tree_ = name;
    fs::create_directories(tree_ + "/dir1");
    fs::create_directories(tree_ + "/dir2");
    for (int k = 0; k < 150; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "f%03d", k);
      std::ofstream(tree_ + "/" + name) << k;
    }
    std::ofstream(tree_ + "/dir1/deep.txt") << "deep";
    open_dialogs();
    tool_locations.working_directory = tree_;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(tree_, ignored);
    DialogTest::TearDown();
  }

  // The selector in the box (0.05, 0.05) 0.9 by 0.85 with ten lines a pane.
  std::string select(ListingRoutine listing = DIRTXT) {
    float x = 0.05f, y = 0.05f;
    const int32_t lines[2] = {10, 10};
    const std::vector<std::string> labels = {"Directories", "Files"};
    FixedText<80> result("junk");
    FILSEL(x, y, 0.9f, 0.85f, lines, result.c, labels, listing);
    EXPECT_EQ(text_window.NWLINE, 0);
    return std::string(result.trimmed());
  }
  // A click on row k of pane p, as the selector lays it out.
  static void click_row(int32_t p, int k) {
    const FileSelectorPane& pane = file_selector.panes[p];
    const float lh = (pane.H - 0.01f) / static_cast<float>(pane.lines);
    click_in_box(gui::Button::Left, pane.X + 0.05f,
                 pane.Y + pane.H - 0.005f - (static_cast<float>(k) - 0.5f) * lh);
  }
  // Lays the selector out once (nothing chosen) so that the panes' places are known.
  void lay_out() {
    type("\x1b");
    select();
  }

  std::string tree_;
};

TEST_F(FileSelector, KeysWalkTheTreeAndChooseAFile) {
  struct Case {
    std::string what;
    std::function<void()> feed;
    std::string result;     // below the tree; empty for none
    std::string directory;  // where the selector is left, below the tree
  };
  const std::vector<Case> cases = {
      {"ESC", [] { type("\x1b"); }, "", ""},
      {"the first file", [] { type("\t\r"); }, "/f000", ""},
      {"the second file", [] { type("\t"); press(gui::Key::Down); type("\r"); }, "/f001", ""},
      {"into dir1 and its file", [] { press(gui::Key::Down); type("\r\t\r"); }, "/dir1/deep.txt",
       "/dir1"},
      {"\".\" appends a component", [] { type("\r\x1b"); }, "", "/."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool_locations.working_directory = tree_;
    c.feed();
    const std::string result = select();
    EXPECT_EQ(result, c.result.empty() ? "" : tree_ + c.result);
    EXPECT_EQ(tool_locations.working_directory.trimmed(), tree_ + c.directory);
  }
  // Up from the tree: its parent; the cursor of a root's pane is on its first line.
  tool_locations.working_directory = tree_;
  press(gui::Key::Home);
  type("\r\x1b");
  select();
  EXPECT_EQ(tool_locations.working_directory.trimmed(), "/tmp");
  tool_locations.working_directory = "/";
  type("\x1b");
  select();
  EXPECT_EQ(file_selector.panes[1].cursor, 1);
  EXPECT_EQ(unfed_waits_, 0);

  // Nobody at the keyboard: nothing chosen.
  fail_unfed_waits_ = false;
  tool_locations.working_directory = tree_;
  EXPECT_EQ(select(), "");
}

TEST_F(FileSelector, UpKeepsTheRootOfTheStartDrive) {
  struct Case {
    char drive;
    std::string from, to;
  };
  for (const Case& c : {Case{'C', "C:/first", "C:/"},
                        Case{'C', "C:/first/second", "C:/first"}, Case{'D', "C:/first", "C:"}}) {
    SCOPED_TRACE(c.from);
    tool_locations.current_drive = c.drive;
    tool_locations.working_directory = c.from;
    press(gui::Key::Home);  // ".." on the first line
    type("\r\x1b");
    select();
    EXPECT_EQ(tool_locations.working_directory.trimmed(), c.to);
  }
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(FileSelector, ClicksPickDoubleClicksChooseAndTheButtonsEnd) {
  lay_out();
  // A double click on the third file returns its path at once.
  click_row(2, 3);
  click_row(2, 3);
  EXPECT_EQ(select(), tree_ + "/f002");
  // A pick of the second file, then OK.
  click_row(2, 2);
  const FileSelectorState& s = file_selector;
  click_in_box(gui::Button::Left, s.ok_x + 0.01f, s.button_y + 0.01f);
  EXPECT_EQ(select(), tree_ + "/f001");
  // Cancel.
  click_row(2, 2);
  click_in_box(gui::Button::Left, s.cancel_x + 0.01f, s.button_y + 0.01f);
  EXPECT_EQ(select(), "");
  // A double click on a directory enters it: "..", ".", dir1, dir2.
  click_row(1, 4);
  click_row(1, 4);
  type("\x1b");
  select();
  EXPECT_EQ(tool_locations.working_directory.trimmed(), tree_ + "/dir2");
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(FileSelector, APathLongerThanItsTextIsPassedOver) {
  // A directory whose path with a file name runs past 80 characters.
  const std::size_t room = 80 - tree_.size() - 2;
  ASSERT_GT(room, 10u) << "the temporary directory's path is too long for this test";
  const std::string deep = tree_ + "/" + std::string(room - 5, 'd');
  fs::create_directories(deep);
  std::ofstream(deep + "/longer-name") << 1;
  lay_out();
  tool_locations.working_directory = deep;
  click_row(2, 1);
  click_row(2, 1);  // the path would not fit: the selector goes on
  type("\x1b");
  EXPECT_EQ(select(), "");
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(FileSelector, TheListingRoutines) {
  open_box();
  FixedText<80> text;
  DIRTXT(0.05f, 0.05f, 0.3f, 0.4f, 10, false, 1, text.c);
  EXPECT_EQ(text_window.NWLINE, 98);  // 150 files, 98 shown
  EXPECT_EQ(text.trimmed(), "f000");
  DIRTXT(0.05f, 0.05f, 0.3f, 0.4f, 10, true, 3, text.c);
  EXPECT_EQ(text_window.NWLINE, 4);
  EXPECT_EQ(text_window_line(1).substr(0, 2), "..");
  EXPECT_EQ(text_window_line(2).substr(0, 2), ". ");
  EXPECT_EQ(text.trimmed(), "dir1");
  // DIRTX2: no "."; file names shortened by the listing pattern ("/*") less one; a name shorter
  // than that is empty.
  std::ofstream(tree_ + "/x") << 1;
  tool_locations.listing_pattern = "/*x";
  DIRTX2(0.05f, 0.05f, 0.3f, 0.4f, 10, false, 1, text.c);
  EXPECT_EQ(text_window.NWLINE, 1);
  EXPECT_EQ(text.trimmed(), "");
  tool_locations.listing_pattern = "/*";
  DIRTX2(0.05f, 0.05f, 0.3f, 0.4f, 10, false, 2, text.c);
  EXPECT_EQ(text_window.NWLINE, 98);
  EXPECT_EQ(text.trimmed(), "f00");
  DIRTX2(0.05f, 0.05f, 0.3f, 0.4f, 10, true, 1, text.c);
  EXPECT_EQ(text_window.NWLINE, 3);
  EXPECT_EQ(text_window.NWTOP, 1);
  close_box();
}

TEST(PathRoutines, JoinTestAndConvert) {
  const std::string blank(80, ' ');
  struct Join {
    std::string dir, name, path;
  };
  for (const Join& j : {Join{"/home/u", "f.q1", "/home/u/f.q1"}, Join{"/home/u/", "f.q1", "/home/u/f.q1"},
                        Join{"/", "etc", "/etc"}, Join{"/home/u", "   ", ""},
                        Join{"/" + std::string(75, 'd'), "name", ""}})
    EXPECT_EQ(PTHCAT(j.dir, j.name), j.path.empty() ? blank : FixedText<80>(j.path).str()) << j.dir;

  for (const auto& [path, root] : std::vector<std::pair<std::string, bool>>{
           {"/", true}, {"C:", true}, {"C:/", true}, {"c:\\", false}, {"C:/d", false},
           {"/usr", false}, {"abc", false}, {"/  ", true}})
    EXPECT_EQ(ISROOT(path), root) << path;
  tool_locations.file_separator = "\\";
  EXPECT_TRUE(ISROOT("c:\\"));
  std::string path = "dir/sub/file.txt   ";
  SLSHBK(path);
  EXPECT_EQ(path, "dir\\sub\\file.txt   ");
  std::string plain = "file.txt";
  SLSHBK(plain);
  EXPECT_EQ(plain, "file.txt");
  tool_locations = ToolLocations{};
}

}  // namespace
}  // namespace braxo
