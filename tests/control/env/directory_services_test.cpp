// File and directory housekeeping in a scratch directory: copies by mode, dates, the text copy,
// deletion and listings (past 1000 files), directories, the directory search and reading a line
// at the end of a file.
#include "control/env/directory_services.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "control/env/scratch_working_directory.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/console_input.hpp"

namespace braxo::testing_support {
namespace {

using DirectoryServices = ScratchWorkingDirectory;
namespace fs = std::filesystem;

TEST_F(DirectoryServices, CopiesByMode) {
  write("src", "new");
  write("dst", "old");
  // FCOPY returns nonzero on failure, the reverse of CPYFIL, which returns 0 when its copy fails.
  // Mode 2 refuses an existing target, while mode 1 replaces it.
  EXPECT_NE(FCOPY("src   ", "dst   ", 2), 0) << "mode 2 onto an existing target";
  EXPECT_EQ(read("dst"), "old");
  EXPECT_EQ(FCOPY("src", "dst", 1), 0);
  EXPECT_EQ(read("dst"), "new");
  EXPECT_NE(FCOPY("absent", "dst", 1), 0);
  EXPECT_NE(FCOPY("absent", "dst", 3), 0) << "mode 3 tries, and fails quietly";
  EXPECT_EQ(read("dst"), "new");
  EXPECT_EQ(FCOPY("src", "fresh", 2), 0);
  EXPECT_EQ(read("fresh"), "new");
}

TEST_F(DirectoryServices, NewerFileByModificationTime) {
  EXPECT_FALSE(FILNEW("a", "b")) << "both missing";
  write("a", "1");
  EXPECT_TRUE(FILNEW("a", "b")) << "only b missing";
  EXPECT_FALSE(FILNEW("b", "a")) << "only a missing";
  write("b", "2");
  // The times are set explicitly because two writes in quick succession may carry the same
  // timestamp.
  const auto now = fs::last_write_time("a");
  fs::last_write_time("b", now - std::chrono::hours(1));
  EXPECT_TRUE(FILNEW("a", "b"));
  EXPECT_FALSE(FILNEW("b", "a"));
  fs::last_write_time("b", now);
  EXPECT_FALSE(FILNEW("a", "b")) << "equal times";
}

TEST_F(DirectoryServices, TextCopyDropsTrailingBlanks) {
  // The blank-only third line becomes an empty one, and the last line gains the newline it lacks
  // here.
  write("in.txt", "first   \n\n   \nlast line  ");
  // The old target is longer than the new text, so any bytes left over from it would show.
  write("out.txt", "a longer old text\nthat goes away\nand more\nand more\n");
  int32_t status = -1;
  TXTCPY("in.txt", "out.txt", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("out.txt"), "first\n\n\nlast line\n");
  TXTCPY("missing.txt", "out2.txt", status);
  EXPECT_EQ(status, 1);
}

// Mode 2 deletes the first 1000 files (in name order) and then cannot remove the directory.
TEST_F(DirectoryServices, DirectoryListingPastAThousandFiles) {
  fs::create_directory("many");
  for (int k = 1; k <= 1003; ++k) {
    char name[32];
    // Zero padding makes name order equal number order: f1000 is the thousandth name, which leaves
    // f1001 to f1003.
    std::snprintf(name, sizeof name, "many/f%04d", k);
    write(name, "");
  }
  // True reports failure: the three files left over keep the directory from being removed, so a
  // second call is needed.
  EXPECT_TRUE(DIRLST("many", 2));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator("many")) left.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"f1001", "f1002", "f1003"}));
  EXPECT_FALSE(DIRLST("many", 2)) << "the rest, then the empty directory";
  EXPECT_FALSE(fs::exists("many"));

  // A blank directory would name the root: nothing is deleted.
  write("keep.txt", "x");
  EXPECT_TRUE(DIRLST("   ", 2));
  EXPECT_TRUE(fs::exists("keep.txt"));
  // Another mode deletes the files the name matches.
  write("drop1.tmp", "");
  write("drop2.tmp", "");
  EXPECT_FALSE(DIRLST("drop*.tmp", 1));
  EXPECT_FALSE(fs::exists("drop1.tmp") || fs::exists("drop2.tmp"));
  EXPECT_TRUE(fs::exists("keep.txt"));
}

TEST_F(DirectoryServices, DeletionDirectoriesAndListings) {
  bool fail = false;
  FILDEL("nothing*", fail);
  EXPECT_TRUE(fail);
  FixedText<80> text;
  // The 1 is not an errno value, which would read "Operation not permitted"; the text fits the
  // deletion that failed just above.
  ERRTXT(1, text);
  EXPECT_EQ(text, "No such file or directory");
  ERRTXT(0, text);
  EXPECT_TRUE(text.is_blank());

  // The 7 is a marker: success writes 0 and failure writes nothing, so a caller must preset a
  // nonzero value to tell them apart.
  directory_status = 7;
  DIRMAK("d1");
  EXPECT_EQ(directory_status, 0);
  directory_status = 7;
  DIRMAK("d1");
  EXPECT_EQ(directory_status, 7) << "a failure leaves the word";
  EXPECT_TRUE(DIREXS("d1"));
  EXPECT_FALSE(DIREXS("d2"));
  EXPECT_TRUE(DIREXS("/"));
  write("d1/x.dat", "12345");
  fs::create_directory("d1/inner");
  write("d1/y.", "");
  FixedText<48> names[4];
  // On entry n is the room in names, on return the number found, so it is set to 4 again before
  // the next call.
  int32_t n = 4;
  DIRENT("d1\\*", false, names, n);  // "\" separates like "/"
  ASSERT_EQ(n, 1) << "directories and names ending in a dot are left out";
  EXPECT_EQ(names[0], "x.dat");
  n = 4;
  // With true, directories are listed instead of files, and "*.*" matches "inner" although it has
  // no dot.
  DIRENT("d1/*.*", true, names, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(names[0], "inner");

  FoundEntry found[2];
  int32_t count = 0;
  FixedText<80> error = "unchanged";
  // The entries come in name order, inner, x.dat, y., so with room for two it is "y." that drops
  // out. Names keep their "d1/" prefix here, unlike those from DIRENT.
  FILSRC("d1/*", count, 2, found, error);
  ASSERT_EQ(count, 2) << "a third entry is passed over";
  EXPECT_EQ(found[0].name, "d1/inner");
  EXPECT_EQ(found[0].attribute, 16);
  EXPECT_EQ(found[1].name, "d1/x.dat");
  EXPECT_EQ(found[1].attribute, 32);
  EXPECT_EQ(found[1].size, 5);
  EXPECT_GT(found[1].time, 0);
  FILSRC("nowhere/*", count, 2, found, error);
  EXPECT_EQ(error, "unchanged") << "no such file";

  DIRDEL("d1", fail);
  EXPECT_TRUE(fail) << "not empty";
  directory_status = 7;
  // This moves the whole process into d1, so relative names used after it would resolve there.
  DIRCHG("d1");
  EXPECT_EQ(directory_status, 0);
  FixedText<256> here;
  CURDIR(here);
  // Only the last component is compared, since the path above it may be spelled differently
  // through a symbolic link.
  EXPECT_EQ(fs::path(std::string(here.trimmed())).filename(), "d1");
}

TEST_F(DirectoryServices, LineReadsAtTheEndOfAFile) {
  write("lines.txt", "first line\nsecond\n");
  ASSERT_EQ(recio::open_unit(33, {.file = "lines.txt", .status = recio::FileStatus::Old}), 0);
  FixedText<68> line;
  int32_t end = -1;
  LINRD(33, line, end);
  EXPECT_EQ(line, "first line");
  EXPECT_EQ(end, 0);
  LINRD(33, line, end);
  // The second call consumed "second"; this third one meets the end, blanks the line, sets end to
  // 1 and rewinds, so a fourth call starts over at "first line".
  LINRD(33, line, end);
  EXPECT_EQ(end, 1);
  EXPECT_TRUE(line.is_blank());
  LINRD(33, line, end);
  EXPECT_EQ(line, "first line") << "the unit was rewound";
  recio::close_unit(33);
  LINRD(33, line, end);
  EXPECT_EQ(end, 1) << "a unit that is not open";

  // In console mode the words come from the console buffer.
  console_mode = true;
  CLRBUF();
  ADDBUF("abc def");
  // Unit 33 is closed by now, yet the read succeeds. Each call takes one blank-separated word, not
  // the whole line: "abc def" gives "abc", then "def".
  LINRD(33, line, end);
  EXPECT_EQ(line, "abc");
  LINRD(33, line, end);
  EXPECT_EQ(line, "def");
  console_mode = false;
}

}  // namespace
}  // namespace braxo::testing_support
