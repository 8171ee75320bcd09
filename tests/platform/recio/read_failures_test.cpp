// Where a failed read stopped (the file's record, the value, its columns and text), and the
// records written as the record layer reports them to their watcher.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

class ReadFailures : public testing::UnitTest {};

// Each case: a file, reads on it up to the one that fails, and what the failure says. The
// columns and texts are counted by hand from the file's lines.
TEST_F(ReadFailures, AFailedReadSaysWhereItStopped) {
  struct Case {
    const char* what;
    const char* text;
    int (*reads)(int unit);  // the status of the read that is to fail
    int status;
    int64_t record;
    int item;
    int first_column, last_column;
    const char* field;
  };
  const Case cases[] = {
      {"an integer typed with a letter", "    12\n    34\n  1x  \n",
       [](int u) {
         int32_t v = 0;
         read_formatted(u, "(I6)", {v});
         read_formatted(u, "(I6)", {v});
         return read_formatted(u, "(I6)", {v});
       },
       IO_BAD_INPUT, 3, 1, 1, 6, "  1x  "},
      {"a logical on the second line of a group", "TTFT\nTTXT\n",
       [](int u) {
         int32_t words[8] = {};
         return read_formatted(u, "(4L1)", {InItem::logical_words(std::span<int32_t>(words))});
       },
       IO_BAD_INPUT, 2, 7, 3, 3, "X"},
      {"the second real of a line", " 1.000000E+00 2.0000O0E+00\n",
       [](int u) {
         float v[2] = {};
         return read_formatted(u, "(1P6E13.6)", {std::span<float>(v)});
       },
       IO_BAD_INPUT, 1, 2, 14, 26, " 2.0000O0E+00"},
      {"an integer beyond the range", "99999999999\n",
       [](int u) {
         int32_t v = 0;
         return read_formatted(u, "(I11)", {v});
       },
       IO_INPUT_OVERFLOW, 1, 1, 1, 11, "99999999999"},
      {"a last line cut inside its field", "    12\n   3",
       [](int u) {
         int32_t v = 0;
         read_formatted(u, "(I6)", {v}, LastRecord::Whole);
         return read_formatted(u, "(I6)", {v}, LastRecord::Whole);
       },
       IO_END_OF_FILE, 2, 1, 1, 6, "   3"},
      {"the end of the file", "    12\n",
       [](int u) {
         int32_t v = 0;
         read_formatted(u, "(I6)", {v});
         return read_formatted(u, "(I6)", {v});
       },
       IO_END_OF_FILE, 1, 0, 0, 0, ""},
      {"an empty file", "",
       [](int u) {
         std::string line;
         return read_line(u, line);
       },
       IO_END_OF_FILE, 0, 0, 0, 0, ""},
      {"a list-directed value", "1.0 2.0\n x3\n",
       [](int u) {
         float v[3] = {};
         return read_list(u, {std::span<float>(v)});
       },
       IO_BAD_INPUT, 2, 3, 0, 0, "x3"},
      {"a line read again after a backspace", "  1\n  2\n  z\n",
       [](int u) {
         std::string line;
         read_line(u, line);
         read_line(u, line);
         backspace_unit(u);
         read_line(u, line);
         int32_t v = 0;
         return read_formatted(u, "(I3)", {v});
       },
       IO_BAD_INPUT, 3, 1, 1, 3, "  z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file("data.txt", c.text);
    ASSERT_EQ(open(12, "data.txt", FileStatus::Old), IO_OK);
    EXPECT_EQ(c.reads(12), c.status);
    // Asked after the unit is closed: what a caller that closes the file first still gets.
    close_unit(12);
    const ReadFailure& f = last_read_failure();
    EXPECT_EQ(f.unit, 12);
    EXPECT_EQ(f.file, dir.file("data.txt"));
    EXPECT_TRUE(f.lines);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.record, c.record);
    EXPECT_EQ(f.item, c.item);
    EXPECT_EQ(f.first_column, c.first_column);
    EXPECT_EQ(f.last_column, c.last_column);
    EXPECT_EQ(f.text, c.field);
  }
}

TEST_F(ReadFailures, DirectRecordsAreNamedByNumberAndAReadThatSucceedsForgets) {
  ASSERT_EQ(open(13, "direct.bin", FileStatus::Replace, FileForm::Unformatted,
                 FileAccess::Direct, 8),
            IO_OK);
  ASSERT_EQ(write_record(13, 2, {1.0f, 2.0f}), IO_OK);
  float v[2] = {};
  EXPECT_EQ(read_record(13, 5, {std::span<float>(v)}), IO_RECORD_NOT_WRITTEN);
  EXPECT_EQ(last_read_failure().unit, 13);
  EXPECT_EQ(last_read_failure().record, 5);
  EXPECT_FALSE(last_read_failure().lines);
  EXPECT_EQ(last_read_failure().item, 0);
  // The next read on a unit is on its own: an earlier failure is not taken for its.
  ASSERT_EQ(read_record(13, 2, {std::span<float>(v)}), IO_OK);
  EXPECT_EQ(last_read_failure().unit, 0);
  // Reads of a text in memory leave a unit's failure alone.
  EXPECT_EQ(read_record(13, 7, {std::span<float>(v)}), IO_RECORD_NOT_WRITTEN);
  int32_t i = 0;
  EXPECT_NE(read_internal("abc", "(I3)", {i}), IO_OK);
  EXPECT_EQ(last_read_failure().unit, 13);
  EXPECT_EQ(last_read_failure().record, 7);
}

// The watcher hears every record of every formatted sequential write as it was written,
// whichever call made it; unformatted records are not text and are not reported.
std::vector<std::pair<int, std::string>> heard;
void listen(int unit, std::string_view record) { heard.emplace_back(unit, std::string(record)); }

TEST_F(ReadFailures, WrittenRecordsReachTheirWatcher) {
  heard.clear();
  const RecordObserver before = observe_written_records(listen);
  ASSERT_EQ(open(14, "out.txt", FileStatus::Replace), IO_OK);
  ASSERT_EQ(open(15, "out.bin", FileStatus::Replace, FileForm::Unformatted), IO_OK);
  ASSERT_EQ(write_formatted(14, "(1X,A/1X,I3)", {"two records", 7}), IO_OK);
  ASSERT_EQ(write_list(14, {"list", 1}), IO_OK);
  ASSERT_EQ(write_line(14, "a line"), IO_OK);
  ASSERT_EQ(write_unformatted(15, {1.0f}), IO_OK);
  observe_written_records(nullptr);
  ASSERT_EQ(write_line(14, "not heard"), IO_OK);
  observe_written_records(before);
  const std::vector<std::pair<int, std::string>> expected = {
      {14, " two records"}, {14, "   7"}, {14, " list           1"}, {14, "a line"}};
  EXPECT_EQ(heard, expected);
}

}  // namespace
}  // namespace braxo::recio
