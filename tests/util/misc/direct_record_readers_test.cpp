// The digit texts of 80-character direct-access records, and records of packed four-character
// codes, on scratch units the tests write.
#include "util/misc/direct_record_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

constexpr int kUnit = 77;

class DirectRecordReaders : public ::testing::Test {
 protected:
  void TearDown() override { recio::close_unit(kUnit); }
  void open_scratch(recio::FileForm form, int recl) {
    recio::OpenOptions options;
    options.status = recio::FileStatus::Scratch;
    options.form = form;
    options.access = recio::FileAccess::Direct;
    options.recl = recl;
    ASSERT_EQ(recio::open_unit(kUnit, options), recio::IO_OK);
  }
};

TEST_F(DirectRecordReaders, DigitTextsOfEightyCharacterRecords) {
  open_scratch(recio::FileForm::Formatted, 80);
  const std::vector<std::string> records = {
      "BLOCK 12 OF 0345; X9Y",
      "007 and 8",
      std::string(79, ' ') + "5",  // a run ends at the record's end ...
      "6 and nothing else",        // ... and does not go on into the next
  };
  for (std::size_t r = 0; r < records.size(); ++r)
    ASSERT_EQ(recio::write_formatted_record(kUnit, static_cast<int>(r) + 1, "(A)", {records[r]}),
              recio::IO_OK);

  std::vector<std::string> items(10, "-");
  int32_t n = -1;
  EXPECT_EQ(RDINTS(kUnit, 4, items, n), recio::IO_OK);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(items, (std::vector<std::string>{"12", "0345", "9", "007", "8", "5", "6", "-", "-",
                                             "-"}));

  // Too few items: the count tells how many there were.
  std::vector<std::string> two(2);
  EXPECT_EQ(RDINTS(kUnit, 2, two, n), recio::IO_OK);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(two, (std::vector<std::string>{"12", "0345"}));

  // A record that was never written ends the scan with its status.
  EXPECT_EQ(RDINTS(kUnit, 6, items, n), recio::IO_RECORD_NOT_WRITTEN);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(RDINTS(kUnit + 1, 1, items, n), recio::IO_UNIT_NOT_OPEN);
  EXPECT_EQ(n, 0);
}

TEST_F(DirectRecordReaders, PackedFourCharacterCodesUnpackAsTxt2iReadsThem) {
  open_scratch(recio::FileForm::Unformatted, 12);  // three 4-character words
  ASSERT_EQ(recio::write_record(kUnit, 2, {"P1  ", "ABCD", "xy z"}), recio::IO_OK);

  int32_t i1[3] = {}, i2[3] = {};
  EXPECT_EQ(RDIDAT(kUnit, 2, 3, i1, i2), recio::IO_OK);
  const char* const texts[3] = {"P1  ", "ABCD", "xy z"};
  for (int k = 0; k < 3; ++k) {
    int32_t e1 = 0, e2 = 0;
    TXT2I(texts[k], e1, e2);
    EXPECT_EQ(i1[k], e1) << texts[k];
    EXPECT_EQ(i2[k], e2) << texts[k];
    std::string back(4, ' ');
    TXTHLP(i1[k], i2[k], back);
    EXPECT_EQ(back, texts[k]);
  }
  // By hand: "P1  " is (80-32) + 98*(49-32) + 98*98*0 and a blank.
  EXPECT_EQ(i1[0], 48 + 98 * 17);
  EXPECT_EQ(i2[0], 0);

  int32_t untouched1[1] = {-5}, untouched2[1] = {-5};
  EXPECT_EQ(RDIDAT(kUnit, 1, 1, untouched1, untouched2), recio::IO_RECORD_NOT_WRITTEN);
  EXPECT_EQ(RDIDAT(kUnit, 2, 5, untouched1, untouched2), recio::IO_END_OF_RECORD);
  EXPECT_EQ(RDIDAT(kUnit, 2, 0, untouched1, untouched2), recio::IO_OK);
  EXPECT_EQ(untouched1[0], -5);
  EXPECT_EQ(untouched2[0], -5);
}

}  // namespace
}  // namespace braxo
