/*
 * Checks wildcard matching, directory listings, and making, entering and removing directories. The
 * listing tests build a small scratch tree and compare names in order, so sorting and filtering
 * are checked together. The last test moves the working directory of the whole process and has to
 * bring it back, because later tests and the removal of the scratch directory run in the same
 * process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/scratch_directory.hpp"
#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

using testing::ScratchDirectory;

TEST(SysWildcard, MatchesStarsQuestionMarksAndDots) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The star also matches an empty run and a leading dot, and letter case counts. The last row,
  // seven stars against a long run of x without a y, would take a matcher that tries every split
  // far too long.
  const Case cases[] = {
      {"*", "anything.dat", true},     {"*", ".hidden", true},
      {"*.dat", "a.dat", true},        {"*.dat", "a.dat.bak", false},
      {"*.dat", "dat", false},         {"*.*", "nodot", false},
      {"*.c", "a.b.c", true},          {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},      {"?", "x", true},
      {"?", "", false},                {"?", "xy", false},
      {"???.dat", "abc.dat", true},    {"???.dat", "ab.dat", false},
      {"phi", "phi", true},            {"phi", "PHI", false},
      {"", "", true},                  {"", "a", false},
      {"**", "", true},                {"*?", "", false},
      {"a?c*", "abcdef", true},        {"*a", "bbbbbbbbbbbbbbbbbbbbbbbb", false},
      {"*x*x*x*x*x*x*y", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxz", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

// Keeps the order of the entries, so comparing the names also checks the sorting.
std::vector<std::string> names_of(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(SysDirectories, ListingIsSortedAndFilteredByPattern) {
  ScratchDirectory dir;
  dir.write("b.dat", "12345");
  dir.write("a.dat", "1");
  dir.write("c.txt", "");
  dir.write(".hidden.dat", "");
  dir.write("B.dat", "");
  ASSERT_EQ(make_directory(dir / "d.dat"), 0);

  const std::vector<DirectoryEntry> dat = list_directory(dir.path(), "*.dat");
  // Sorted by byte value: the dot (46) comes before B (66), and B before a (97).
  EXPECT_EQ(names_of(dat), (std::vector<std::string>{".hidden.dat", "B.dat", "a.dat", "b.dat",
                                                      "d.dat"}));
  ASSERT_EQ(dat.size(), 5u);
  // Index 3 is b.dat with its five bytes; index 4 is the directory d.dat, whose size is given as
  // 0.
  EXPECT_EQ(dat[3].size, 5);
  EXPECT_FALSE(dat[3].is_directory);
  EXPECT_TRUE(dat[4].is_directory);
  EXPECT_EQ(dat[4].size, 0);
  EXPECT_GT(dat[3].modified_time, 0);

  EXPECT_EQ(names_of(list_directory(dir.path(), "?.dat")),
            (std::vector<std::string>{"B.dat", "a.dat", "b.dat", "d.dat"}));
  // Five files and the directory d.dat make six.
  EXPECT_EQ(list_directory(dir.path(), "*").size(), 6u) << "\".\" and \"..\" are never listed";
  EXPECT_TRUE(list_directory(dir.path(), "*.none").empty());
  // A missing directory, a plain file and an empty path all give an empty list, which a caller
  // can't tell from a pattern that matched nothing.
  EXPECT_TRUE(list_directory(dir / "missing", "*").empty());
  EXPECT_TRUE(list_directory(dir / "a.dat", "*").empty());
  EXPECT_TRUE(list_directory("", "*").empty());
}

TEST(SysDirectories, MakeChangeCurrentRemove) {
  ScratchDirectory dir;
  const std::string start = current_directory();
  ASSERT_FALSE(start.empty());
  const std::string sub = dir / "work";

  ASSERT_EQ(make_directory(sub), 0);
  EXPECT_TRUE(is_directory(sub));
  EXPECT_GT(make_directory(sub), 0) << "an existing directory is not made again";
  EXPECT_GT(make_directory(dir / "no/such/parent"), 0);

  ASSERT_EQ(change_directory(sub), 0);
  const std::string inside = current_directory();
  // Back to the start before anything is checked, so that sub is no longer the working directory
  // when it is removed below.
  ASSERT_EQ(change_directory(start), 0);
  // The temporary area may be reached through a symbolic link, while the current directory is
  // reported with links resolved; comparing with sub itself could then fail.
  EXPECT_EQ(inside, std::filesystem::canonical(sub).string());
  EXPECT_EQ(current_directory(), start);
  EXPECT_GT(change_directory(dir / "missing"), 0);
  EXPECT_EQ(current_directory(), start);

  dir.write("work/file", "x");
  EXPECT_GT(remove_directory(sub), 0) << "a directory with files in it stays";
  EXPECT_TRUE(is_directory(sub));
  EXPECT_EQ(delete_file(sub + "/file"), 0);
  EXPECT_EQ(remove_directory(sub), 0);
  EXPECT_FALSE(file_exists(sub));
  // Unlike delete_file, which counts an absent file as deleted, removing an absent directory is an
  // error.
  EXPECT_GT(remove_directory(sub), 0);

  EXPECT_GT(make_directory(""), 0);
  EXPECT_GT(remove_directory(""), 0);
  EXPECT_GT(change_directory(""), 0);
  EXPECT_EQ(current_directory(), start);
}

}  // namespace
}  // namespace braxo::sys
