/*
 * Writes blocks of F to a direct-access file and checks them both as raw records and after reading
 * them back into another part of F. The fixture opens one unit with four-value records, and LENREC
 * must agree with that when a block is split. The remaining tests provoke the two stops: reading a
 * record that was never written, and a record length of zero.
 */
#include "rundata/fieldfile/direct_records.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "rundata/fieldfile/fieldfile_fixture.hpp"

namespace braxo {
namespace {

class DirectRecords : public testing_support::FieldFiles {
 protected:
  static constexpr int kUnit = 9;
  void SetUp() override {
    FieldFiles::SetUp();
    LENREC = 4;
    set_reference(21, kUnit, "blocks", 6, 4);
    OPENRQ(21);
  }
  void TearDown() override {
    recio::close_unit(kUnit);
    FieldFiles::TearDown();
  }
};

TEST_F(DirectRecords, BlocksStartOnFreshRecordsAndComeBackBitForBit) {
  // A 10-value block in records of 4 takes 3 records, the last one short.
  EXPECT_EQ(record_blocks(10), 3);
  EXPECT_EQ(record_blocks(0), 1);
  EXPECT_EQ(record_blocks(4), 1);
  // NaNs with distinct payloads never compare equal as floats, so the checks below compare bit
  // patterns.
  for (int i = 1; i <= 10; ++i) F[100 + i] = std::bit_cast<float>(0x7fc00000u + static_cast<uint32_t>(i));
  F[101] = -0.0f;
  // Slab 2 of a file with 5 stores per slab starts after record (2-1)·5·3 = 15.
  const int32_t k = (2 - 1) * 5 * record_blocks(10);
  EXPECT_EQ(k, 15);
  // k counts the records before the block and 100 the words before its first value, so F[101] to
  // F[110] go to records 16 to 18.
  WRTFIX(kUnit, k, 100, 10);
  WRTFIX(kUnit, 30, 100, 0);  // an empty block still writes its record
  recio::flush_unit(kUnit);
  EXPECT_EQ(record_words("blocks", 16, 4)[0], std::bit_cast<uint32_t>(-0.0f));
  EXPECT_EQ(record_words("blocks", 18, 4),
            (std::vector<uint32_t>{0x7fc00009u, 0x7fc0000au, 0u, 0u}));
  EXPECT_EQ(record_words("blocks", 31, 4), std::vector<uint32_t>(4, 0));

  REDFIX(kUnit, k, 200, 10);
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(F[200 + i]), std::bit_cast<uint32_t>(F[100 + i])) << i;

  int32_t kk = 40;
  // A zero first argument skips the transfer and leaves kk alone; otherwise kk advances by the
  // block's records, 40 + 3 = 43.
  WRTWHF(0, 3, kUnit, kk, 100, 10);
  EXPECT_EQ(kk, 40) << "no store, nothing written";
  WRTWHF(123, 3, kUnit, kk, 100, 10);
  EXPECT_EQ(kk, 43);
  kk = 40;
  REDWHF(123, 3, kUnit, kk, 300, 10);
  EXPECT_EQ(kk, 43);
  EXPECT_EQ(std::bit_cast<uint32_t>(F[310]), 0x7fc0000au);
}

TEST_F(DirectRecords, ARecordNeverWrittenEndsTheRunWithItsNumber) {
  F[101] = 1.0f;
  WRTFIX(kUnit, 0, 100, 4);
  WRTFIX(kUnit, 2, 100, 4);  // record 2 is left unwritten
  runs_left();
  // Twelve values span records 1 to 3, so the read meets the gap at record 2.
  EXPECT_EQ(stop_code([] { REDFIX(kUnit, 0, 200, 12); }), 1);
  EXPECT_TRUE(printed("Error in an attempt to read quantity")) << printed_lines();
  EXPECT_TRUE(printed("from d/a file in subroutine redfix.")) << printed_lines();
  EXPECT_TRUE(printed(" LU NO.  =       9 REC. NO.=       2")) << printed_lines();
  EXPECT_TRUE(printed("Are you trying a restart without phida ?")) << printed_lines();
}

TEST_F(DirectRecords, ARecordLengthThatIsNotPositiveIsRefused) {
  LENREC = 0;
  runs_left();
  EXPECT_EQ(stop_code([] { WRTFIX(kUnit, 0, 100, 4); }), 1);
  EXPECT_TRUE(printed("must be positive: check the CONFIG file.")) << printed_lines();
}

}  // namespace
}  // namespace braxo
