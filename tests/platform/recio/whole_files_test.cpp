// Files written whole, the reasons of failures, and units whose records reach the file at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/recio/file_places.hpp"
#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

namespace fs = std::filesystem;

class WholeFiles : public testing::UnitTest {
 protected:
  int open_whole(int unit, const std::string& name, FileStatus status = FileStatus::Unknown,
                 FileForm form = FileForm::Formatted, FileAccess access = FileAccess::Sequential,
                 int recl = 0) {
    OpenOptions o = options_for(name, status, form, access, recl);
    o.whole = true;
    return open_unit(unit, o);
  }
  bool exists(const std::string& name) const { return fs::exists(dir.file(name)); }
  // The temporaries of files written whole in the test's folder.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(dir.file("x")).parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(WHOLE_FILE_SUFFIX)) names.push_back(name);
    }
    return names;
  }
};

TEST_F(WholeFiles, TheNewFileTakesTheNameOnlyWhenCommitted) {
  put_file("phi", "old fields\n");
  ASSERT_EQ(open_whole(10, "phi"), IO_OK);
  EXPECT_EQ(unit_file(10), dir.file("phi"));  // messages name the file itself
  ASSERT_EQ(write_line(10, "new fields"), IO_OK);
  ASSERT_EQ(flush_unit(10), IO_OK);
  EXPECT_EQ(contents("phi"), "old fields\n");
  // The temporary beside it: phi, a mark of six letters or digits, the suffix.
  const std::string temporary = fs::path(unit_temporary(10)).filename().string();
  EXPECT_EQ(temporaries(), std::vector<std::string>{temporary});
  EXPECT_EQ(temporary.size(), std::string("phi.XXXXXX.partial").size()) << temporary;
  EXPECT_TRUE(temporary.starts_with("phi.") && temporary.ends_with(WHOLE_FILE_SUFFIX));
  EXPECT_EQ(contents(temporary), "new fields\n");
  ASSERT_EQ(commit_unit(10), IO_OK);
  EXPECT_FALSE(unit_is_open(10));
  EXPECT_EQ(contents("phi"), "new fields\n");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});

  // A file that did not exist yet; status New refuses one that does.
  ASSERT_EQ(open_whole(11, "grid", FileStatus::New), IO_OK);
  ASSERT_EQ(write_line(11, "corners"), IO_OK);
  ASSERT_EQ(commit_unit(11), IO_OK);
  EXPECT_EQ(contents("grid"), "corners\n");
  // With the permissions of any file a run creates, not those of a private temporary.
  put_file("plain", "");
  EXPECT_EQ(fs::status(dir.file("grid")).permissions(),
            fs::status(dir.file("plain")).permissions());
  EXPECT_EQ(open_whole(11, "grid", FileStatus::New), IO_FILE_EXISTS);
  EXPECT_EQ(open_whole(11, "grid", FileStatus::Old), IO_BAD_ARGUMENT);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(WholeFiles, AFileNotCommittedIsGivenUpAndTheOldOneStays) {
  put_file("phi", "old fields\n");
  ASSERT_EQ(open_whole(10, "phi"), IO_OK);
  ASSERT_EQ(write_line(10, "half of the new"), IO_OK);
  EXPECT_EQ(close_unit(10, CloseDisposal::Keep), IO_OK);
  EXPECT_EQ(contents("phi"), "old fields\n");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});

  // Also when every unit is closed at an immediate stop, for direct access as well.
  ASSERT_EQ(open_whole(10, "phida", FileStatus::Replace, FileForm::Unformatted,
                       FileAccess::Direct, 8),
            IO_OK);
  ASSERT_EQ(write_record(10, 1, {1.0f, 2.0f}), IO_OK);
  float back[2] = {};
  ASSERT_EQ(read_record(10, 1, {std::span<float>(back)}), IO_OK);
  EXPECT_EQ(back[1], 2.0f);
  close_all_units();
  EXPECT_FALSE(exists("phida"));
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Temporaries that no writer holds were left by killed runs, of this version or an earlier one
// (phi.partial): the next writer of the same file removes them. One that a writer holds, and a
// temporary of another file, stay.
TEST_F(WholeFiles, TemporariesLeftByKilledRunsAreRemovedAndHeldOnesKept) {
  put_file("phi", "old fields\n");
  for (const char* left : {"phi.partial", "phi.a1B2c3.partial", "phida.x9Y8z7.partial"})
    put_file(left, "cut off by a kill");
  fs::permissions(dir.file("phi.partial"), fs::perms::owner_read);
  ASSERT_EQ(open_whole(9, "phi"), IO_OK);  // a writer that is still at work
  const std::string held = fs::path(unit_temporary(9)).filename().string();

  ASSERT_EQ(open_whole(10, "phi"), IO_OK);
  const std::string own = fs::path(unit_temporary(10)).filename().string();
  EXPECT_NE(own, held);
  std::vector<std::string> left = temporaries();
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {held, own, "phida.x9Y8z7.partial"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  ASSERT_EQ(write_line(10, "new fields"), IO_OK);
  ASSERT_EQ(commit_unit(10), IO_OK);
  EXPECT_EQ(contents("phi"), "new fields\n");
}

// Two writers of one file (two names that lead to it) each write a temporary of their own: the
// file is the complete file of the one that commits last, never a mixture, and the other's
// commit does not take the first one's temporary.
TEST_F(WholeFiles, TwoWritersOfOneFileEachWriteTheirOwn) {
  put_file("fields", "old\n");
  fs::create_symlink(dir.file("fields"), dir.file("phi_a"));
  fs::create_symlink(dir.file("fields"), dir.file("phi_b"));
  ASSERT_EQ(open_whole(10, "phi_a"), IO_OK);
  ASSERT_EQ(write_line(10, "first half of run A"), IO_OK);
  ASSERT_EQ(open_whole(11, "phi_b"), IO_OK);
  ASSERT_EQ(write_line(11, "the fields of run B"), IO_OK);
  ASSERT_EQ(write_line(10, "second half of run A"), IO_OK);
  EXPECT_NE(unit_temporary(10), unit_temporary(11));
  ASSERT_EQ(commit_unit(11), IO_OK);
  EXPECT_EQ(contents("fields"), "the fields of run B\n");
  ASSERT_EQ(commit_unit(10), IO_OK);
  EXPECT_EQ(contents("fields"), "first half of run A\nsecond half of run A\n");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Whether a file can be written whole is known before it is written: a folder in place of the
// file, and a folder that takes no new file, are named by the system's reason; nothing is left.
TEST_F(WholeFiles, WhetherAFileCanBeWrittenWholeIsKnownBeforehand) {
  put_file("phi", "old fields\n");
  EXPECT_EQ(check_whole_writable(dir.file("phi")), IO_OK);
  EXPECT_EQ(check_whole_writable(dir.file("new_file")), IO_OK);
  fs::create_directory(dir.file("folder"));
  EXPECT_EQ(check_whole_writable(dir.file("folder")), IO_SYSTEM_ERROR);
  EXPECT_EQ(last_system_error(), EISDIR);
  EXPECT_EQ(check_whole_writable(dir.file("no_folder/phi")), IO_FILE_NOT_FOUND);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  EXPECT_FALSE(exists("new_file"));
  EXPECT_EQ(contents("phi"), "old fields\n");
}

// What the file in the target's place allows. A file replaced keeps its permissions; one the
// process may not write is known beforehand as the file's refusal, not its folder's; a file written in place is never
// one a link names (read through one, it may be); a temporary that cannot take its name (a folder
// took the name meanwhile) is kept whole and named.
TEST_F(WholeFiles, WhatTheFileInTheTargetsPlaceAllows) {
  put_file("phi", "old fields\n");
  fs::permissions(dir.file("phi"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(open_whole(10, "phi"), IO_OK);
  ASSERT_EQ(write_line(10, "new fields"), IO_OK);
  ASSERT_EQ(commit_unit(10), IO_OK);
  EXPECT_EQ(contents("phi"), "new fields\n");
  EXPECT_EQ(fs::status(dir.file("phi")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(kept_temporary(), "");

  // Read-only for the process, unless the process is the superuser, who may write any file.
  fs::permissions(dir.file("phi"), fs::perms::owner_read | fs::perms::group_read);
  bool refused = false;
  if (::geteuid() != 0) {
    EXPECT_EQ(check_whole_writable(dir.file("phi"), refused), IO_SYSTEM_ERROR);
    EXPECT_TRUE(refused);
    EXPECT_EQ(last_system_error(), EACCES);
  } else {
    EXPECT_EQ(check_whole_writable(dir.file("phi"), refused), IO_OK);
    EXPECT_FALSE(refused);
  }
  EXPECT_EQ(check_whole_writable(dir.file("other"), refused), IO_OK);
  EXPECT_FALSE(refused);

  put_file("notes", "the user's own\n");
  fs::create_symlink(dir.file("notes"), dir.file("result"));
  for (const FileStatus status : {FileStatus::Unknown, FileStatus::Replace})
    EXPECT_EQ(open(11, "result", status), IO_SYMBOLIC_LINK);
  EXPECT_EQ(failure_reason(IO_SYMBOLIC_LINK),
            "a symbolic link, which is neither followed nor removed");
  EXPECT_EQ(contents("notes"), "the user's own\n");
  EXPECT_TRUE(fs::is_symlink(dir.file("result")));
  ASSERT_EQ(open(11, "result", FileStatus::Old), IO_OK);
  close_unit(11);

  ASSERT_EQ(open_whole(12, "grid"), IO_OK);
  ASSERT_EQ(write_line(12, "corners"), IO_OK);
  fs::create_directory(dir.file("grid"));
  put_file("grid/inside", "x\n");
  EXPECT_EQ(commit_unit(12), IO_SYSTEM_ERROR);
  const std::string kept = fs::path(kept_temporary()).filename().string();
  EXPECT_EQ(temporaries(), std::vector<std::string>{kept});
  EXPECT_EQ(contents(kept), "corners\n");
}

TEST_F(WholeFiles, ALinkKeepsPointingAtTheNewFileAndADeviceIsWrittenAsItStands) {
  put_file("fields", "old\n");
  fs::create_symlink(dir.file("fields"), dir.file("phi"));
  ASSERT_EQ(open_whole(10, "phi"), IO_OK);
  ASSERT_EQ(write_line(10, "new"), IO_OK);
  ASSERT_EQ(commit_unit(10), IO_OK);
  EXPECT_TRUE(fs::is_symlink(dir.file("phi")));
  EXPECT_EQ(contents("fields"), "new\n");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});

  // There is nothing to put in the place of a device or a pipe (here a named pipe, which holds
  // the line for a reader): it is written, never replaced.
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  ASSERT_EQ(open_whole(11, "pipe"), IO_OK);
  ASSERT_EQ(write_line(11, "through"), IO_OK);
  ASSERT_EQ(commit_unit(11), IO_OK);
  EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Writes fail beyond `bytes` (as on a full disk) while the object lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

TEST_F(WholeFiles, AFailedWriteIsKeptWithTheSystemsReason) {
  put_file("phi", "old fields\n");
  {
    const FileSizeLimit limit(100);
    ASSERT_EQ(open(10, "result", FileStatus::Replace), IO_OK);
    ASSERT_EQ(open_whole(11, "phi"), IO_OK);
    const std::string line(150, 'x');
    int status = write_line(10, line);
    if (status == IO_OK) status = flush_unit(10);
    EXPECT_EQ(status, IO_SYSTEM_ERROR);
    EXPECT_EQ(unit_write_error(10), EFBIG);
    EXPECT_EQ(failure_reason(status), std::strerror(EFBIG));
    // Later writes may fit again; the unit still says that something was lost.
    EXPECT_EQ(close_unit(10), IO_SYSTEM_ERROR);
    EXPECT_EQ(last_system_error(), EFBIG);

    ASSERT_EQ(write_line(11, line), IO_OK);  // still in the buffer
    EXPECT_EQ(commit_unit(11), IO_SYSTEM_ERROR);
    EXPECT_EQ(failure_reason(IO_SYSTEM_ERROR), std::strerror(EFBIG));
  }
  EXPECT_EQ(contents("phi"), "old fields\n");
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  EXPECT_EQ(unit_write_error(10), 0);  // not connected any more

  // The reason of a failed open is the system's.
  const int missing = open(12, "no_such_file", FileStatus::Old);
  EXPECT_EQ(missing, IO_FILE_NOT_FOUND);
  EXPECT_EQ(failure_reason(missing), std::strerror(ENOENT));
  EXPECT_EQ(failure_reason(IO_BAD_FORMAT), status_text(IO_BAD_FORMAT));
}

TEST_F(WholeFiles, ALineBufferedUnitWritesEachRecordAtOnce) {
  OpenOptions o;
  o.file = dir.file("screen");
  o.line_buffered = true;
  ASSERT_EQ(open_unit(10, o), IO_OK);
  ASSERT_EQ(open(11, "buffered", FileStatus::Unknown), IO_OK);
  ASSERT_EQ(write_line(10, "shown at once"), IO_OK);
  ASSERT_EQ(write_line(11, "kept for later"), IO_OK);
  EXPECT_EQ(contents("screen"), "shown at once\n");
  EXPECT_EQ(contents("buffered"), "");
}

}  // namespace
}  // namespace braxo::recio
