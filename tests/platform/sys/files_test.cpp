/*
 * Checks copying, renaming, deleting and querying files, first where the calls succeed and then
 * where they must be refused. Actions return 0 on success and a positive code on failure, while
 * size and time queries return -1 for a file that can't be found. The tests also count the
 * directory entries afterwards, so a temporary left behind by a copy shows up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/sys/scratch_directory.hpp"
#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

using testing::read_file;
using testing::ScratchDirectory;

// Larger than one copy buffer, and with NULs and every byte value in it.
std::string binary_contents(size_t size) {
  std::string text(size, '\0');
  // 7919 is odd, so its multiples run through all 256 byte values before repeating: 0, 239, 222
  // and so on.
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919) % 256);
  return text;
}

TEST(SysFiles, CopyRenameDeleteRoundTrip) {
  ScratchDirectory dir;
  const std::string contents = binary_contents(200000);
  const std::string original = dir.write("original.bin", contents);
  // The old file is 100000 bytes longer than the new contents, so a copy that overwrote without
  // cutting the file would leave a tail of x.
  const std::string copy = dir.write("copy.bin", std::string(300000, 'x'));  // longer, replaced
  const std::string renamed = dir / "renamed.bin";

  ASSERT_TRUE(file_exists(original));
  EXPECT_EQ(file_size(original), 200000);
  EXPECT_LE(std::abs(file_modified_time(original) - static_cast<int64_t>(std::time(nullptr))), 5);

  ASSERT_EQ(copy_file(original, copy), 0);
  EXPECT_EQ(read_file(copy), contents);
  EXPECT_EQ(read_file(original), contents);

  ASSERT_EQ(rename_file(copy, renamed), 0);
  EXPECT_FALSE(file_exists(copy));
  EXPECT_EQ(read_file(renamed), contents);

  ASSERT_EQ(copy_file(original, renamed), 0);  // onto itself through another name's content
  // Opening the target for writing first would empty the source, so a copy onto itself has to be
  // handled before that.
  ASSERT_EQ(copy_file(renamed, renamed), 0);   // onto itself
  EXPECT_EQ(read_file(renamed), contents);

  EXPECT_EQ(delete_file(renamed), 0);
  EXPECT_FALSE(file_exists(renamed));
  EXPECT_EQ(file_size(renamed), -1);
  EXPECT_EQ(delete_file(renamed), 0) << "an absent file counts as deleted";

  EXPECT_EQ(list_directory(dir.path(), "*").size(), 1u) << "a copy left a stray file behind";
}

TEST(SysFiles, CopyKeepsPermissionBits) {
  ScratchDirectory dir;
  const std::string script = dir.write("run.sh", "#!/bin/sh\n");
  // Set explicitly, because the mode of a newly written file depends on the umask.
  ASSERT_EQ(::chmod(script.c_str(), 0754), 0);
  ASSERT_EQ(copy_file(script, dir / "run2.sh"), 0);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "run2.sh").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0754u);
}

TEST(SysFiles, FailedCallsReportAndLeaveFilesAlone) {
  ScratchDirectory dir;
  const std::string target = dir.write("target.txt", "keep me");
  const std::string missing = dir / "missing.txt";
  const std::string subdirectory = dir / "sub";
  ASSERT_EQ(make_directory(subdirectory), 0);
  // As a C string this ends at the NUL and names the target itself, so a call that passed it on
  // unchecked would act on target.txt.
  const std::string with_nul = target + std::string(1, '\0') + "tail";

  for (const std::string_view bad : {std::string_view(), std::string_view(missing),
                                     std::string_view(with_nul)}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_FALSE(file_exists(bad));
    EXPECT_FALSE(is_directory(bad));
    EXPECT_EQ(file_size(bad), -1);
    EXPECT_EQ(file_modified_time(bad), -1);
    EXPECT_GT(copy_file(bad, target), 0);
    EXPECT_GT(rename_file(bad, target), 0);
    // The bad names as destinations: an empty path, a file under a missing parent, and a path with
    // a NUL inside.
    EXPECT_GT(copy_file(target, std::string(bad) + (bad.empty() ? "" : "/x")), 0);
  }
  // The missing file is not tried here, since deleting an absent file succeeds.
  EXPECT_GT(delete_file(""), 0);
  EXPECT_GT(delete_file(with_nul), 0);
  EXPECT_EQ(read_file(target), "keep me") << "a failed call touched the target";

  EXPECT_GT(copy_file(subdirectory, dir / "copy_of_dir"), 0);
  EXPECT_GT(copy_file(target, subdirectory), 0);
  // Refused although the directory is empty; only remove_directory takes directories away.
  EXPECT_GT(delete_file(subdirectory), 0);
  EXPECT_TRUE(is_directory(subdirectory));
  EXPECT_EQ(file_size(subdirectory), 0);

  // Nothing half-made was left beside the targets.
  EXPECT_EQ(list_directory(dir.path(), "*").size(), 2u);
  // Copying a file onto a directory must fail, not put the file inside it.
  EXPECT_TRUE(list_directory(subdirectory, "*").empty());
}

}  // namespace
}  // namespace braxo::sys
