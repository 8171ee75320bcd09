// Limits of the format engine: whatever a format text holds, a transfer returns a status at
// once. Repeats around items that consume no data are refused before anything is written, moves
// far beyond a record overflow it instead of growing it, and the parse cache stays bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/recio/format_program.hpp"
#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"
#include "support/timing.hpp"

namespace braxo::recio {
namespace {

using testing_support::milliseconds_of;
using testing_support::time_limit_ms;

// Formats whose expansion between two items would run to millions of steps or records.
const char* const RUNAWAY_FORMATS[] = {
    "(I1,99(9999999(X)))",
    "(9999999(9999999(X)))",
    "(111(1111140/))",
    "(9999999(9999999X),'a')",
    "(9999999/)",
    "(I5,1000(1000('ab')))",
};

class FormatLimits : public testing::UnitTest {};

TEST_F(FormatLimits, RunawayRepeatsAreFormatErrorsBeforeAnythingIsWritten) {
  ASSERT_EQ(open(20, "out.txt", FileStatus::Replace), IO_OK);
  for (const char* format : RUNAWAY_FORMATS) {
    SCOPED_TRACE(format);
    int status = IO_OK;
    std::string text = "unchanged";
    std::string record(20, '.');
    const double ms = milliseconds_of([&] {
      EXPECT_EQ(check_format(format), IO_BAD_FORMAT);
      text = format_text(format, {1}, &status);
      EXPECT_EQ(write_internal(record, format, {1}), IO_BAD_FORMAT);
      EXPECT_EQ(write_formatted(20, format, {}), IO_BAD_FORMAT);
      EXPECT_EQ(write_formatted(20, format, {1, 2}), IO_BAD_FORMAT);
      int32_t value = 0;
      EXPECT_EQ(read_internal("1", format, {value}), IO_BAD_FORMAT);
    });
    EXPECT_EQ(status, IO_BAD_FORMAT);
    EXPECT_EQ(text, "");
    EXPECT_EQ(record, std::string(20, '.'));
    EXPECT_LT(ms, time_limit_ms(50.0));
  }
  ASSERT_EQ(close_unit(20), IO_OK);
  EXPECT_EQ(contents("out.txt"), "");
}

TEST_F(FormatLimits, RepeatsThatPrintOrdinaryLinesStillWork) {
  EXPECT_EQ(format_text("(1X,60('*'))", {}), " " + std::string(60, '*'));
  EXPECT_EQ(format_text("(3(I2,20(' ')))", {1, 2}), " 1" + std::string(20, ' ') + " 2" +
                                                         std::string(20, ' '));
  // A group holding a data descriptor stops at it on every turn: its repeat count is no cost.
  std::vector<int32_t> values(2000, 7);
  const std::string text = format_text("(9999999(I1,3X))", {values});
  EXPECT_EQ(text.size(), 2000u * 4u - 3u);
  EXPECT_EQ(format_text("(5(1000X),'a')", {}), std::string(5000, ' ') + "a");
}

TEST_F(FormatLimits, MovesBeyondTheRecordOverflowWhenSomethingIsWrittenThere) {
  int status = IO_OK;
  const std::string far = format_text("(9999999X,'a')", {}, &status);
  EXPECT_EQ(status, IO_RECORD_OVERFLOW);
  EXPECT_LT(far.size(), 100u);
  format_text("(A,9999999X,I3)", {"ab", 5}, &status);
  EXPECT_EQ(status, IO_RECORD_OVERFLOW);
  // A move that comes back before anything is written is no overflow, nor is a move at the end.
  EXPECT_EQ(format_text("(2000000X,T5,'a')", {}, &status), "    a");
  EXPECT_EQ(status, IO_OK);
  EXPECT_EQ(format_text("(A,9999999X)", {"ab"}, &status), "ab");
  EXPECT_EQ(status, IO_OK);

  // An internal record's limit is its length (as gfortran: a trailing move is no error).
  std::string record(10, '.');
  EXPECT_EQ(write_internal(record, "(A,20X)", {"ab"}), IO_OK);
  EXPECT_EQ(record, "ab        ");
  EXPECT_EQ(write_internal(record, "(A,20X,A)", {"cd", "e"}), IO_RECORD_OVERFLOW);
  EXPECT_EQ(write_internal(record, "(A,T11,A)", {"cd", "e"}), IO_RECORD_OVERFLOW);

  // A direct record's limit is its record length; a sequential file has a fixed one.
  ASSERT_EQ(open(21, "direct.txt", FileStatus::Replace, FileForm::Formatted, FileAccess::Direct,
                 10),
            IO_OK);
  EXPECT_EQ(write_formatted_record(21, 1, "(20X,'a')", {}), IO_RECORD_OVERFLOW);
  EXPECT_EQ(write_formatted_record(21, 1, "(9X,'a')", {}), IO_OK);
  ASSERT_EQ(open(22, "seq.txt", FileStatus::Replace), IO_OK);
  EXPECT_EQ(write_formatted(22, "(9999999X,'a')", {}), IO_RECORD_OVERFLOW);
  EXPECT_EQ(write_formatted(22, "(5000X,'a')", {}), IO_OK);
  ASSERT_EQ(close_unit(22), IO_OK);
  EXPECT_EQ(contents("seq.txt"), std::string(5000, ' ') + "a\n");
}

// Texts made of format characters in every order and nesting: each returns, with a status, fast
// (some 0.4 s in all on an idle machine; the limit leaves room for a loaded one and still
// catches work that grows with the square of a text's length).
TEST_F(FormatLimits, EveryFormatTextReturnsAStatus) {
  const std::string alphabet = "()(),,/:XXTLR9999910AIFEGPH'12345.";
  uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::vector<std::string> texts = {
      std::string(100000, '('),
      "(" + std::string(200000, 'X') + ")",
      [] {
        std::string t = "(";
        for (int i = 0; i < 200000; ++i) t += "1X,";
        return t + "1X)";
      }(),
      std::string(31, '(') + "9999999X,'a'" + std::string(31, ')'),
  };
  for (int k = 0; k < 3000; ++k) {
    std::string t = "(";
    const uint32_t length = 1 + next() % 24;
    for (uint32_t i = 0; i < length; ++i) t += alphabet[next() % alphabet.size()];
    texts.push_back(t + ")");
  }
  const auto known = [](int status) {
    return status >= IO_END_OF_RECORD && status <= IO_BAD_RECORD;
  };
  const double ms = milliseconds_of([&] {
    for (const std::string& t : texts) {
      int status = -99;
      format_text(t, {1, 2.5f, "ab"}, &status);
      EXPECT_TRUE(known(status)) << t;
      std::string record(40, ' ');
      EXPECT_TRUE(known(write_internal(record, t, {3}))) << t;
      int32_t value = 0;
      EXPECT_TRUE(known(read_internal("123", t, {value}))) << t;
    }
  });
  EXPECT_LT(ms, time_limit_ms(5000.0));
}

TEST_F(FormatLimits, TheParseCacheKeepsRecentTextsAndStaysBounded) {
  const auto first = detail::compiled_format("(I7,'kept')");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(detail::compiled_format("(I7,'kept')"), first);  // parsed once
  for (int n = 0; n < 5000; ++n) {
    detail::compiled_format("(I" + std::to_string(n + 1) + ",'x')");
    detail::compiled_format("(I" + std::to_string(n + 1) + ",");  // does not parse
  }
  EXPECT_LE(detail::cached_format_count(), 1000u);
  // A text pushed out is parsed again when it comes back; the one a caller holds stays valid.
  EXPECT_EQ(format_text("(I7,'kept')", {5}), "      5kept");
  EXPECT_EQ(first->ops.size(), detail::compiled_format("(I7,'kept')")->ops.size());
}

}  // namespace
}  // namespace braxo::recio
