// Units: connecting files with each status, closing and deleting, positioning sequential files,
// formatted direct access, sharing a file between units, and the standard streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

class Units : public testing::UnitTest {};

TEST_F(Units, StatusesDecideWhatAnOpenAccepts) {
  EXPECT_EQ(open(10, "missing.txt", FileStatus::Old), IO_FILE_NOT_FOUND);
  EXPECT_FALSE(unit_is_open(10));
  put_file("there.txt", "keep me\n");
  EXPECT_EQ(open(10, "there.txt", FileStatus::New), IO_FILE_EXISTS);
  ASSERT_EQ(open(10, "there.txt", FileStatus::Unknown), IO_OK);
  std::string line;
  ASSERT_EQ(read_line(10, line), IO_OK);
  EXPECT_EQ(line, "keep me");
  ASSERT_EQ(open(11, "fresh.txt", FileStatus::Unknown), IO_OK);  // created when missing
  EXPECT_TRUE(std::filesystem::exists(dir.file("fresh.txt")));
  ASSERT_EQ(open(12, "there.txt", FileStatus::Replace), IO_WRONG_ACCESS);  // unit 10 reads it
  close_unit(10);
  ASSERT_EQ(open(12, "there.txt", FileStatus::Replace), IO_OK);
  close_unit(12);
  EXPECT_EQ(contents("there.txt"), "");
  ASSERT_EQ(open(13, "new.txt", FileStatus::New), IO_OK);
  EXPECT_EQ(unit_file(13), dir.file("new.txt"));
}

TEST_F(Units, BadArgumentsAreRefused) {
  EXPECT_EQ(open(-1, "a.txt", FileStatus::Unknown), IO_BAD_ARGUMENT);
  EXPECT_EQ(open(MAX_UNIT + 1, "a.txt", FileStatus::Unknown), IO_BAD_ARGUMENT);
  EXPECT_EQ(open(10, "a.txt", FileStatus::Unknown, FileForm::Unformatted, FileAccess::Direct, 0),
            IO_BAD_ARGUMENT);
  OpenOptions no_name;
  EXPECT_EQ(open_unit(10, no_name), IO_BAD_ARGUMENT);
  EXPECT_EQ(open(10, ".", FileStatus::Old), IO_SYSTEM_ERROR);  // a directory
}

TEST_F(Units, UnitsThatAreNotOpenRefuseEveryTransfer) {
  int32_t i = 0;
  std::string s;
  EXPECT_EQ(write_formatted(40, "(I5)", {1}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(write_line(40, "x"), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(write_list(40, {1}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(write_unformatted(40, {1}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(write_record(40, 1, {1}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(write_formatted_record(40, 1, "(I5)", {1}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(read_formatted(40, "(I5)", {i}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(read_line(40, s), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(rewind_unit(40), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(write_formatted(MAX_UNIT + 5, "(I5)", {1}), IO_UNIT_NOT_OPEN);
  EXPECT_EQ(close_unit(40), IO_OK);
  // Nothing was created behind the caller's back.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));
}

TEST_F(Units, TransfersMustSuitTheConnection) {
  ASSERT_EQ(open(10, "u.bin", FileStatus::Replace, FileForm::Unformatted), IO_OK);
  EXPECT_EQ(write_formatted(10, "(I5)", {1}), IO_WRONG_ACCESS);
  EXPECT_EQ(write_line(10, "x"), IO_WRONG_ACCESS);
  ASSERT_EQ(open(11, "f.txt", FileStatus::Replace), IO_OK);
  EXPECT_EQ(write_unformatted(11, {1}), IO_WRONG_ACCESS);
  EXPECT_EQ(write_formatted_record(11, 1, "(I5)", {1}), IO_WRONG_ACCESS);
  put_file("r.txt", "1\n");
  OpenOptions read_only;
  read_only.file = dir.file("r.txt");
  read_only.status = FileStatus::Old;
  read_only.action = FileAction::Read;
  ASSERT_EQ(open_unit(12, read_only), IO_OK);
  EXPECT_EQ(write_line(12, "x"), IO_WRONG_ACCESS);
  EXPECT_EQ(endfile_unit(12), IO_WRONG_ACCESS);
  read_only.status = FileStatus::Replace;
  EXPECT_EQ(open_unit(13, read_only), IO_BAD_ARGUMENT);
}

// A scratch file has no name from its opening on (nothing is left of it however the process
// ends), yet holds its records; its unit keeps the name it was made under for messages.
TEST_F(Units, ClosingKeepsOrDeletesAndAScratchFileHasNoName) {
  ASSERT_EQ(open(10, "kept.txt", FileStatus::Replace), IO_OK);
  ASSERT_EQ(write_line(10, "data"), IO_OK);
  ASSERT_EQ(close_unit(10, CloseDisposal::Keep), IO_OK);
  EXPECT_EQ(contents("kept.txt"), "data\n");
  ASSERT_EQ(open(10, "kept.txt", FileStatus::Old), IO_OK);
  ASSERT_EQ(close_unit(10, CloseDisposal::Delete), IO_OK);
  EXPECT_FALSE(std::filesystem::exists(dir.file("kept.txt")));

  OpenOptions scratch;
  scratch.status = FileStatus::Scratch;
  scratch.form = FileForm::Unformatted;
  scratch.access = FileAccess::Direct;
  scratch.recl = 4;
  ASSERT_EQ(open_unit(11, scratch), IO_OK);
  const std::string path = unit_file(11);
  const std::string pattern = scratch_file_pattern();
  ASSERT_EQ(path.size(), pattern.size());
  EXPECT_EQ(path.substr(0, path.size() - 6), pattern.substr(0, pattern.size() - 6));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(write_record(11, 2, {1.0f}), IO_OK);
  float back = 0.0f;
  ASSERT_EQ(read_record(11, 2, {back}), IO_OK);
  EXPECT_EQ(back, 1.0f);
  ASSERT_EQ(close_unit(11), IO_OK);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Units, ReopeningAUnitClosesItsOldFileFirstAndCloseAllFlushes) {
  ASSERT_EQ(open(10, "first.txt", FileStatus::Replace), IO_OK);
  ASSERT_EQ(write_line(10, "one"), IO_OK);
  ASSERT_EQ(open(10, "second.txt", FileStatus::Replace), IO_OK);
  EXPECT_EQ(contents("first.txt"), "one\n");
  ASSERT_EQ(write_line(10, "two"), IO_OK);
  ASSERT_EQ(open(11, "third.txt", FileStatus::Replace), IO_OK);
  ASSERT_EQ(write_line(11, "three"), IO_OK);
  close_all_units();
  EXPECT_FALSE(unit_is_open(10));
  EXPECT_FALSE(unit_is_open(11));
  EXPECT_EQ(contents("second.txt"), "two\n");
  EXPECT_EQ(contents("third.txt"), "three\n");
}

TEST_F(Units, AppendGoesOnAfterTheLastRecord) {
  put_file("log.txt", "old\n");
  OpenOptions options;
  options.file = dir.file("log.txt");
  options.append = true;
  ASSERT_EQ(open_unit(10, options), IO_OK);
  ASSERT_EQ(write_line(10, "new"), IO_OK);
  close_unit(10);
  EXPECT_EQ(contents("log.txt"), "old\nnew\n");
}

TEST_F(Units, AWriteRightAfterTheOpenRewritesTheFile) {
  for (const FileForm form : {FileForm::Formatted, FileForm::Unformatted}) {
    put_file("old.dat", "a long line of an earlier run\nand another one\n");
    OpenOptions options;
    options.file = dir.file("old.dat");
    options.form = form;
    ASSERT_EQ(open_unit(10, options), IO_OK);
    ASSERT_EQ(form == FileForm::Formatted ? write_line(10, "new") : write_unformatted(10, {7}), IO_OK);
    close_unit(10);
    EXPECT_EQ(contents("old.dat").size(), form == FileForm::Formatted ? 4u : 12u);
  }
}

TEST_F(Units, RewindBackspaceEndfileAndTheEndOfTheFile) {
  ASSERT_EQ(open(10, "seq.txt", FileStatus::Replace), IO_OK);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(write_formatted(10, "(I3)", {i}), IO_OK);
  int32_t v = 0;
  // Back over the last record written, and read it.
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(read_formatted(10, "(I3)", {v}), IO_OK);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(read_formatted(10, "(I3)", {v}), IO_END_OF_FILE);
  EXPECT_EQ(read_formatted(10, "(I3)", {v}), IO_END_OF_FILE);
  // After the end: one backspace steps before the end, the next over the last record.
  ASSERT_EQ(backspace_unit(10), IO_OK);
  EXPECT_EQ(read_formatted(10, "(I3)", {v}), IO_END_OF_FILE);
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(read_formatted(10, "(I3)", {v}), IO_OK);
  EXPECT_EQ(v, 3);
  ASSERT_EQ(rewind_unit(10), IO_OK);
  ASSERT_EQ(read_formatted(10, "(I3)", {v}), IO_OK);
  EXPECT_EQ(v, 1);
  // A write after a read makes its record the last one.
  ASSERT_EQ(write_formatted(10, "(I3)", {9}), IO_OK);
  ASSERT_EQ(rewind_unit(10), IO_OK);
  std::string line;
  ASSERT_EQ(read_line(10, line), IO_OK);
  ASSERT_EQ(read_line(10, line), IO_OK);
  EXPECT_EQ(line, "  9");
  EXPECT_EQ(read_line(10, line), IO_END_OF_FILE);
  // Endfile cuts the file where the unit stands.
  ASSERT_EQ(rewind_unit(10), IO_OK);
  ASSERT_EQ(read_line(10, line), IO_OK);
  ASSERT_EQ(endfile_unit(10), IO_OK);
  EXPECT_EQ(read_line(10, line), IO_END_OF_FILE);
  close_unit(10);
  EXPECT_EQ(contents("seq.txt"), "  1\n");
  ASSERT_EQ(open(10, "seq.txt", FileStatus::Old), IO_OK);
  EXPECT_EQ(backspace_unit(10), IO_OK);  // at the start: nothing to step over
}

TEST_F(Units, LinesFromOtherSystemsReadAsTheyStand) {
  put_file("crlf.txt", "first\r\n\r\nlast without end");
  ASSERT_EQ(open(10, "crlf.txt", FileStatus::Old), IO_OK);
  std::string line;
  ASSERT_EQ(read_line(10, line), IO_OK);
  EXPECT_EQ(line, "first");
  ASSERT_EQ(read_line(10, line), IO_OK);
  EXPECT_EQ(line, "");
  ASSERT_EQ(read_line(10, line), IO_OK);
  EXPECT_EQ(line, "last without end");
  EXPECT_EQ(read_line(10, line), IO_END_OF_FILE);
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(read_line(10, line), IO_OK);
  EXPECT_EQ(line, "last without end");
}

// A line of MAX_TEXT_RECORD characters reads whole, with or without its line end; one character
// more is refused as too long.
TEST_F(Units, TheLongestLineReadsWithOrWithoutItsLineEnd) {
  struct Case {
    size_t length;
    const char* end;
    int status;
  };
  const Case cases[] = {
      {MAX_TEXT_RECORD, "\n", IO_OK},
      {MAX_TEXT_RECORD, "", IO_OK},
      {MAX_TEXT_RECORD - 1, "\r\n", IO_OK},
      {MAX_TEXT_RECORD + 1, "\n", IO_RECORD_TOO_LONG},
      {MAX_TEXT_RECORD + 1, "", IO_RECORD_TOO_LONG},
  };
  for (const Case& c : cases) {
    const bool ended = *c.end != '\0';  // a line end, and then a line more
    SCOPED_TRACE(std::to_string(c.length) + (ended ? "" : " at the end of the file"));
    put_file("long.txt", std::string(c.length, '7') + c.end + (ended ? "next\n" : ""));
    ASSERT_EQ(open(10, "long.txt", FileStatus::Old), IO_OK);
    std::string line;
    EXPECT_EQ(read_line(10, line), c.status);
    if (c.status == IO_OK) {
      EXPECT_EQ(line.size(), c.length);  // (the line itself is too long to show)
      EXPECT_EQ(line.find_first_not_of('7'), std::string::npos);
      if (ended) {
        ASSERT_EQ(read_line(10, line), IO_OK);
        EXPECT_EQ(line, "next");
      }
    }
    close_unit(10);
  }
}

// The file's last line, shorter than the fields asked of it: blank-padded as every short
// record, unless the read asks for whole records; then a number or logical past its end, or any
// field past the end of a last line without its line end, is the end of the file.
TEST_F(Units, AFileCutInsideItsLastRecord) {
  struct Case {
    const char* text;
    const char* format;
    bool is_text;
    int padded;  // status of each kind of read
    int whole;
  };
  const Case cases[] = {
      {"    12\n    34\n", "(I6)", false, IO_OK, IO_OK},
      {"    12\n    34", "(I6)", false, IO_OK, IO_OK},           // whole, no line end
      {"    12\n   3\n", "(I6)", false, IO_OK, IO_END_OF_FILE},  // cut, the line end added
      {"    12\n   3", "(I6)", false, IO_OK, IO_END_OF_FILE},
      {"    12\n  34 T", "(I4,L2)", false, IO_OK, IO_OK},
      {"    12\n  34T\n", "(I4,L2)", false, IO_OK, IO_END_OF_FILE},
      {"    12\nab\n", "(A4)", true, IO_OK, IO_OK},  // a text loses its trailing blanks
      {"    12\nab", "(A4)", true, IO_OK, IO_END_OF_FILE},
      {"   3\n    12\n", "(I6)", false, IO_OK, IO_OK},  // a short line that is not the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const LastRecord rule : {LastRecord::Padded, LastRecord::Whole}) {
      put_file("cut.txt", c.text);
      ASSERT_EQ(open(10, "cut.txt", FileStatus::Old), IO_OK);
      int32_t first = 0, second = 0;
      std::string word(4, ' ');
      int32_t flag = 0;
      ASSERT_EQ(read_formatted(10, "(I6)", {first}, rule), IO_OK);
      const bool with_logical = std::string_view(c.format).find('L') != std::string_view::npos;
      const int status =
          c.is_text        ? read_formatted(10, c.format, {word}, rule)
          : with_logical ? read_formatted(10, c.format, {second, InItem::logical_word(flag)}, rule)
                         : read_formatted(10, c.format, {second}, rule);
      EXPECT_EQ(status, rule == LastRecord::Padded ? c.padded : c.whole);
      close_unit(10);
    }
  }
}

TEST_F(Units, OneFileOnTwoUnitsIsForReading) {
  put_file("shared.txt", "a\nb\n");
  ASSERT_EQ(open(10, "shared.txt", FileStatus::Old), IO_OK);
  ASSERT_EQ(open(11, "shared.txt", FileStatus::Unknown), IO_OK);
  std::string first;
  std::string second;
  ASSERT_EQ(read_line(10, first), IO_OK);
  ASSERT_EQ(read_line(10, first), IO_OK);
  ASSERT_EQ(read_line(11, second), IO_OK);  // each unit has its own position
  EXPECT_EQ(first, "b");
  EXPECT_EQ(second, "a");
  EXPECT_EQ(write_line(11, "c"), IO_WRONG_ACCESS);
  EXPECT_EQ(write_line(10, "c"), IO_WRONG_ACCESS);
  close_unit(10);
  EXPECT_EQ(write_line(11, "c"), IO_OK);  // its own again
  close_unit(11);
  EXPECT_EQ(contents("shared.txt"), "a\nc\n");
}

TEST_F(Units, FormattedDirectAccessRecords) {
  ASSERT_EQ(open(10, "da.txt", FileStatus::New, FileForm::Formatted, FileAccess::Direct, 12),
            IO_OK);
  ASSERT_EQ(write_formatted_record(10, 3, "(A,I4)", {"three", 3}), IO_OK);
  ASSERT_EQ(write_formatted_record(10, 1, "(A)", {"one"}), IO_OK);
  EXPECT_EQ(write_formatted_record(10, 2, "(A)", {"far too long for 12"}), IO_RECORD_OVERFLOW);
  EXPECT_EQ(write_formatted_record(10, 0, "(A)", {"x"}), IO_BAD_ARGUMENT);
  std::string text(8, ' ');
  int32_t n = 0;
  ASSERT_EQ(read_formatted_record(10, 3, "(A5,I4)", {text, n}), IO_OK);
  EXPECT_EQ(text, "three   ");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(read_formatted_record(10, 2, "(A)", {text}), IO_RECORD_NOT_WRITTEN);
  EXPECT_EQ(read_formatted_record(10, 4, "(A)", {text}), IO_RECORD_NOT_WRITTEN);
  // A '/' goes on to the next record.
  ASSERT_EQ(write_formatted_record(10, 4, "(A/A)", {"four", "five"}), IO_OK);
  std::string four;
  std::string five;
  ASSERT_EQ(read_formatted_record(10, 4, "(A/A)", {four, five}), IO_OK);
  EXPECT_EQ(four, "four        ");  // records are blank-padded to recl
  EXPECT_EQ(five, "five        ");
  close_unit(10);
  EXPECT_EQ(contents("da.txt").substr(0, 13), "one         \n");
  // A later connection finds the hole of record 2 unwritten as well.
  ASSERT_EQ(open(10, "da.txt", FileStatus::Old, FileForm::Formatted, FileAccess::Direct, 12),
            IO_OK);
  EXPECT_EQ(read_formatted_record(10, 2, "(A)", {text}), IO_RECORD_NOT_WRITTEN);
  ASSERT_EQ(read_formatted_record(10, 1, "(A)", {text}), IO_OK);
  EXPECT_EQ(text, "one     ");
}

TEST_F(Units, StandardStreams) {
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(connect_standard(6, StandardStream::Output), IO_OK);
  EXPECT_EQ(unit_file(6), "/dev/stdout");
  ASSERT_EQ(write_formatted(6, "(1X,A8,'=',I8)", {"LSWEEP", 100}), IO_OK);
  std::string line;
  EXPECT_EQ(read_line(6, line), IO_WRONG_ACCESS);
  OpenOptions by_name;
  by_name.file = "/dev/stdout";
  ASSERT_EQ(open_unit(7, by_name), IO_OK);  // the same stream, not a file of its own
  ASSERT_EQ(write_list(7, {"NSPM = ", 5001}), IO_OK);
  close_unit(7);
  close_unit(6);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "   LSWEEP=     100\n NSPM =         5001\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));
  EXPECT_EQ(connect_standard(-3, StandardStream::Error), IO_BAD_ARGUMENT);
}

TEST(StatusText, NamesEveryStatus) {
  for (int status = IO_END_OF_RECORD; status <= IO_BAD_RECORD; ++status) {
    EXPECT_STRNE(status_text(status), "unknown status") << status;
  }
  EXPECT_STREQ(status_text(999), "unknown status");
}

}  // namespace
}  // namespace braxo::recio
