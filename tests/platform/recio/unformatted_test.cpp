// Unformatted records: the framing on disk, exact round trips of every value (NaN payloads and
// negative zero included), short and long reads, damaged files, and direct-access records.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

// Checks unformatted transfers from both sides: through the reads and writes of a unit, and
// through the raw bytes of the file. Sequential records lie between two length markers, which the
// tests compare, cut short or falsify. Direct records have a fixed size and no markers, so there
// the tests look at padding, holes and the end of the file. The two open helpers fix the form as
// unformatted, and each test starts in an empty directory.
class Unformatted : public testing::UnitTest {
 protected:
  int open_sequential(int unit, const std::string& name, FileStatus status) {
    return open(unit, name, status, FileForm::Unformatted);
  }
  int open_direct(int unit, const std::string& name, FileStatus status, int recl) {
    return open(unit, name, status, FileForm::Unformatted, FileAccess::Direct, recl);
  }
};

// The length comes from the vector, so zero bytes are kept; a C string would end at the first one.
std::string bytes_of(const std::vector<unsigned char>& b) { return std::string(b.begin(), b.end()); }

TEST_F(Unformatted, RecordsAreFramedByLittleEndianLengths) {
  ASSERT_EQ(open_sequential(10, "f.bin", FileStatus::Replace), IO_OK);
  // The data take 4 + 2 + 4 = 10 bytes, the length given before and after them. The text has no
  // length of its own, and true is a word with all bits set.
  ASSERT_EQ(write_unformatted(10, {int32_t{0x01020304}, "AB", true}), IO_OK);
  // A record without items still has both its markers, hence eight zero bytes at the end of the
  // expected ones.
  ASSERT_EQ(write_unformatted(10, {}), IO_OK);
  close_unit(10);
  const std::vector<unsigned char> expected{
      10, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 'A', 'B', 0xff, 0xff, 0xff, 0xff, 10, 0, 0, 0,
      0,  0, 0, 0, 0,    0,    0,    0};
  EXPECT_EQ(contents("f.bin"), bytes_of(expected));
}

TEST_F(Unformatted, RoundTripsAreBitExact) {
  // The exponent is all ones and the top fraction bit is clear, which makes this NaN signalling.
  // Arithmetic or a conversion on the way could set that bit, and the comparison of bits would
  // show it.
  const float signalling_nan = std::bit_cast<float>(uint32_t{0x7fa00001});
  const double payload_nan = std::bit_cast<double>(uint64_t{0x7ff8000000000123});
  const std::vector<float> reals{1.0f, -0.0f, signalling_nan, 1.4e-45f, 3.4028235e38f, -INFINITY};
  const std::vector<double> doubles{0.1, -0.0, payload_nan, 4.9e-324};
  // 2147483648 does not fit an int, so the lowest value is reached by a subtraction.
  const std::vector<int32_t> words{-2147483647 - 1, 0, 2147483647};
  // A plain array, since std::vector<bool> packs its elements and offers no bools for a span to
  // view.
  const bool flags[] = {true, false};
  const std::vector<std::string> names{"P1  ", "U1  "};

  ASSERT_EQ(open_sequential(10, "rt.bin", FileStatus::Replace), IO_OK);
  ASSERT_EQ(write_unformatted(10, {reals, doubles, words, std::span<const bool>(flags), names,
                                   signalling_nan, 123456789012LL, -0.0}),
            IO_OK);
  ASSERT_EQ(rewind_unit(10), IO_OK);

  std::vector<float> reals_in(reals.size());
  std::vector<double> doubles_in(doubles.size());
  std::vector<int32_t> words_in(words.size());
  // 5 is neither logical value as stored, so a word the read left alone would show.
  int32_t flag_words[2] = {5, 5};
  // Each text is sized to its 4 characters beforehand; an empty one would take the rest of the
  // record.
  std::vector<std::string> names_in(2, std::string(4, ' '));
  float scalar = 0.0f;
  std::string long_word;  // empty: takes the rest of the record
  // The record does not say what it holds, so the items must follow the order and sizes of the
  // write. Up to scalar they use 24 + 32 + 12 + 8 + 8 + 4 = 88 of 104 bytes, which leaves 16 for
  // long_word.
  ASSERT_EQ(read_unformatted(10, {reals_in, doubles_in, words_in,
                                  InItem::logical_words(flag_words), names_in, scalar, long_word}),
            IO_OK);
  // Bits are compared because a NaN is unequal to itself and -0.0 equals 0.0.
  for (size_t i = 0; i < reals.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(reals_in[i]), std::bit_cast<uint32_t>(reals[i])) << i;
  }
  for (size_t i = 0; i < doubles.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(doubles_in[i]), std::bit_cast<uint64_t>(doubles[i])) << i;
  }
  EXPECT_EQ(words_in, words);
  EXPECT_EQ(flag_words[0], -1);
  EXPECT_EQ(flag_words[1], 0);
  EXPECT_EQ(names_in, names);
  EXPECT_EQ(std::bit_cast<uint32_t>(scalar), 0x7fa00001u);
  // The copies below take 16 bytes from the text, so a wrong size has to stop the test here.
  ASSERT_EQ(long_word.size(), 16u);
  int64_t big = 0;
  double zero = 1.0;
  std::memcpy(&big, long_word.data(), 8);
  std::memcpy(&zero, long_word.data() + 8, 8);
  EXPECT_EQ(big, 123456789012LL);
  EXPECT_EQ(std::bit_cast<uint64_t>(zero), std::bit_cast<uint64_t>(-0.0));
}

TEST_F(Unformatted, ShortAndLongReadsKeepToRecordBoundaries) {
  ASSERT_EQ(open_sequential(10, "s.bin", FileStatus::Replace), IO_OK);
  for (int32_t r = 1; r <= 3; ++r) ASSERT_EQ(write_unformatted(10, {r, r * 10, r * 100}), IO_OK);
  ASSERT_EQ(rewind_unit(10), IO_OK);
  int32_t a = 0;
  int32_t b[4] = {};
  ASSERT_EQ(read_unformatted(10, {a}), IO_OK);  // the rest of record 1 is passed over
  EXPECT_EQ(a, 1);
  // Four words are asked of a record of three. The failed read still uses up record 2, so the next
  // one gets 3 and not 2.
  EXPECT_EQ(read_unformatted(10, {std::span<int32_t>(b)}), IO_END_OF_RECORD);
  ASSERT_EQ(read_unformatted(10, {a}), IO_OK);  // still on a record boundary
  EXPECT_EQ(a, 3);
  EXPECT_EQ(read_unformatted(10, {a}), IO_END_OF_FILE);
  // Backspace over unformatted records, also from the end of the file.
  ASSERT_EQ(backspace_unit(10), IO_OK);
  // The first backspace only undid the end of the file; this one goes back over record 3 and the
  // next over record 2.
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(backspace_unit(10), IO_OK);
  ASSERT_EQ(read_unformatted(10, {a}), IO_OK);
  EXPECT_EQ(a, 2);
}

TEST_F(Unformatted, DamagedFilesGiveAStatusNotGarbage) {
  ASSERT_EQ(open_sequential(10, "d.bin", FileStatus::Replace), IO_OK);
  ASSERT_EQ(write_unformatted(10, {std::vector<float>(100, 1.0f)}), IO_OK);
  close_unit(10);
  const std::string whole = contents("d.bin");
  std::vector<float> values(100, -1.0f);

  // The file has 4 + 400 + 4 = 408 bytes. Without the last 10 the trailing marker is gone and so
  // are 6 bytes of data, while the leading marker still promises 400.
  put_file("cut.bin", whole.substr(0, whole.size() - 10));  // the end of the record is lost
  ASSERT_EQ(open_sequential(11, "cut.bin", FileStatus::Old), IO_OK);
  EXPECT_EQ(read_unformatted(11, {values}), IO_BAD_RECORD);
  EXPECT_EQ(values[0], -1.0f);  // nothing was taken from the damaged record

  std::string bad_trailer = whole;
  // The leading marker and the data stay whole; only the high byte of the trailing length changes,
  // so the two lengths disagree.
  bad_trailer[bad_trailer.size() - 1] = 7;
  put_file("trailer.bin", bad_trailer);
  ASSERT_EQ(open_sequential(12, "trailer.bin", FileStatus::Old), IO_OK);
  EXPECT_EQ(read_unformatted(12, {values}), IO_BAD_RECORD);

  put_file("stub.bin", whole.substr(0, 2));  // not even a whole length marker
  ASSERT_EQ(open_sequential(13, "stub.bin", FileStatus::Old), IO_OK);
  EXPECT_EQ(read_unformatted(13, {values}), IO_BAD_RECORD);

  // Taken as a little-endian length, the letters "this" announce some 1.9 billion bytes in a file
  // of 33.
  put_file("text.bin", "this is a text file, not records\n");
  ASSERT_EQ(open_sequential(14, "text.bin", FileStatus::Old), IO_OK);
  EXPECT_EQ(read_unformatted(14, {values}), IO_BAD_RECORD);
  EXPECT_EQ(backspace_unit(14), IO_BAD_RECORD);  // no record ends where the unit stands
}

TEST_F(Unformatted, DirectRecordsPadWithZerosAndKnowWhatWasWritten) {
  ASSERT_EQ(open_direct(10, "da.bin", FileStatus::Replace, 16), IO_OK);  // 16 bytes: 4 words
  const float nan_bits = std::bit_cast<float>(uint32_t{0x7f800001});
  // Record 3 goes first, which leaves records 1 and 2 as a hole in the file.
  ASSERT_EQ(write_record(10, 3, {1.5f, nan_bits}), IO_OK);
  ASSERT_EQ(write_record(10, 1, {std::vector<int32_t>{1, 2, 3, 4}}), IO_OK);
  // Five words need 20 bytes and the record has 16. The refused write does not count as written,
  // as the read of record 2 below shows.
  EXPECT_EQ(write_record(10, 2, {std::vector<int32_t>{1, 2, 3, 4, 5}}), IO_RECORD_OVERFLOW);
  // Record numbers start at 1.
  EXPECT_EQ(write_record(10, 0, {1}), IO_BAD_ARGUMENT);

  std::vector<float> values(4, -1.0f);
  ASSERT_EQ(read_record(10, 3, {values}), IO_OK);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(std::bit_cast<uint32_t>(values[1]), 0x7f800001u);
  EXPECT_EQ(std::bit_cast<uint32_t>(values[2]), 0u);  // padding
  EXPECT_EQ(std::bit_cast<uint32_t>(values[3]), 0u);
  EXPECT_EQ(read_record(10, 2, {values}), IO_RECORD_NOT_WRITTEN);  // a hole of this file
  EXPECT_EQ(read_record(10, 4, {values}), IO_RECORD_NOT_WRITTEN);  // beyond the end
  std::vector<float> too_many(5);
  EXPECT_EQ(read_record(10, 1, {too_many}), IO_END_OF_RECORD);
  close_unit(10);
  // Three records of 16 bytes make 48: no markers are added, and the refused transfers did not
  // lengthen the file.
  EXPECT_EQ(std::filesystem::file_size(dir.file("da.bin")), 48u);

  // Another connection cannot tell the hole from zeros, but still knows the end of the file.
  ASSERT_EQ(open_direct(10, "da.bin", FileStatus::Old, 16), IO_OK);
  ASSERT_EQ(read_record(10, 2, {values}), IO_OK);
  EXPECT_EQ(values, std::vector<float>(4, 0.0f));
  EXPECT_EQ(read_record(10, 4, {values}), IO_RECORD_NOT_WRITTEN);
  std::vector<int32_t> first(4);
  ASSERT_EQ(read_record(10, 1, {first}), IO_OK);
  EXPECT_EQ(first, (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace braxo::recio
