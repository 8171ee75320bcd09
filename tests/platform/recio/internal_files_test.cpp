// Internal files: strings as fixed-length records, and the text-building conveniences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo::recio {
namespace {

// A string's size on entry is its record length. The first format fills 18 of the 20 columns (1 +
// 8 + 1 + 8); the last two '#' turn blank because a short record is padded.
TEST(InternalFiles, WritesPadToTheRecordLengthAndRefuseOverflow) {
  std::string line(20, '#');
  ASSERT_EQ(write_internal(line, "(1X,A8,'=',I8)", {"LSWEEP", 100}), IO_OK);
  EXPECT_EQ(line, "   LSWEEP=     100  ");
  std::string small(5, '#');
  EXPECT_EQ(write_internal(small, "(I6)", {1}), IO_RECORD_OVERFLOW);
  std::vector<std::string> records(3, std::string(4, '#'));
  // The format starts over for each further item and takes the next string, so the four items
  // below would need a fourth record.
  ASSERT_EQ(write_internal(records, "(I4)", {1, 2}), IO_OK);
  EXPECT_EQ(records, (std::vector<std::string>{"   1", "   2", "####"}));  // not reached
  EXPECT_EQ(write_internal(records, "(I4)", {1, 2, 3, 4}), IO_END_OF_FILE);
  std::string bad(4, ' ');
  EXPECT_EQ(write_internal(bad, "(I4", {1}), IO_BAD_FORMAT);
}

TEST(InternalFiles, ReadsStringsAsRecords) {
  int32_t count = 0;
  float value = 0.0f;
  ASSERT_EQ(read_internal("  5001", "(I6)", {count}), IO_OK);
  EXPECT_EQ(count, 5001);
  const std::vector<std::string> lines{" 1.000000E+00 2.500000E-01", " 3.000000E+00"};
  std::vector<float> values(3);
  ASSERT_EQ(read_internal(lines, "(1P2E13.6)", {values}), IO_OK);
  EXPECT_EQ(values, (std::vector<float>{1.0f, 0.25f, 3.0f}));
  // Two 13-column fields use up the first string; the third covers columns 27 to 39, past its end,
  // and gives zero without moving on to the second string.
  ASSERT_EQ(read_internal(lines, "(1P6E13.6)", {values}), IO_OK);  // a short record reads blank
  EXPECT_EQ(values, (std::vector<float>{1.0f, 0.25f, 0.0f}));
  // Each slash skips a record, so the field falls on a third one, which two strings cannot supply.
  EXPECT_EQ(read_internal(lines, "(//E13.6)", {value}), IO_END_OF_FILE);
  EXPECT_EQ(read_list_internal("  12 ", {count}), IO_OK);
  EXPECT_EQ(count, 12);
}

TEST(InternalFiles, TextsJoinRecordsWithLineEnds) {
  EXPECT_EQ(format_text("(I3/I3)", {1, 2}), "  1\n  2");
  // With no items, output stops at the first data descriptor.
  EXPECT_EQ(format_text("(I3)", {}), "");
  EXPECT_EQ(list_text({"RDDF10: Error reading LDATA"}), " RDDF10: Error reading LDATA");
  // Spans of items, as a caller builds them at run time.
  const std::vector<OutItem> items{"A", 1};
  EXPECT_EQ(format_text("(A,I2)", items), "A 1");
  EXPECT_EQ(list_text(items), " A           1");
}

}  // namespace
}  // namespace braxo::recio
