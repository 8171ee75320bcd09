#include "rundata/fieldfile/number_compression.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rundata/fieldfile/fieldfile_fixture.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo {
namespace {

class NumberCompression : public testing_support::FieldFiles {
 protected:
  static constexpr int kUnit = 41;
  void SetUp() override {
    FieldFiles::SetUp();
    CMPPHI = false;
    INICMP();
  }
  void TearDown() override {
    recio::close_unit(kUnit);
    CMPPHI = false;
    FieldFiles::TearDown();
  }
  static std::string pack(std::string_view plain) {
    std::string out;
    int32_t m = -1;
    CMPENC(plain, static_cast<int32_t>(plain.size()), out, m);
    EXPECT_EQ(m, static_cast<int32_t>(out.size()));
    return out;
  }
  static std::string unpack(std::string_view packed) {
    std::string out;
    int32_t m = -1;
    CMPDEC(packed, out, m);
    EXPECT_EQ(m, static_cast<int32_t>(out.size()));
    return out;
  }
  void open_file(const char* name, recio::FileStatus status) {
    recio::OpenOptions o;
    o.file = path_of(name);
    o.status = status;
    ASSERT_EQ(recio::open_unit(kUnit, o), 0);
  }
};

TEST_F(NumberCompression, TemplatesAreSearchedLongestFirstWithTheirEntryCodes) {
  const CompressionTable& t = compression_table;
  ASSERT_EQ(t.count, 20);
  // Entry numbers in search order, and the first code each entry owns.
  const int entry_order[20] = {17, 18, 11, 12, 13, 14, 15, 16, 19, 20, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5};
  const int base_of_entry[21] = {0,    0,    1000, 2000, 3000, 4000, 5000, 5100, 5200, 5300, 5400,
                                 5500, 5600, 5700, 5800, 5900, 6000, 6100, 6200, 6300, 6301};
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(t.entry[k].base, base_of_entry[entry_order[k]]) << "search place " << k;
  EXPECT_EQ(t.entry[0].view(), " X.000000E+00 Y.000000E+00");
  EXPECT_EQ(t.entry[19].view(), "XYZ");
  EXPECT_EQ(t.entry[19].kind, 3);
  EXPECT_EQ(t.entry[10].kind, 2);
  EXPECT_EQ(t.entry[8].kind, 0);

  // A 21st template marks the table as full and is not entered.
  CMPTPL("QQ", 2);
  EXPECT_TRUE(compression_table.full);
  EXPECT_EQ(compression_table.count, 20);
  INICMP();
  EXPECT_FALSE(compression_table.full);
}

TEST_F(NumberCompression, FieldsPackToTheirCodesAndUnpackExactly) {
  struct Case {
    const char* plain;
    const char* packed;
  };
  const Case cases[] = {
      {" 1.234567E+05", "bLZ:FN"},  // 1 with 123, 5 with 456, 3 with 705
      {"-2.500000E-03", "7ZI$"},    // 7 with 25, 4 with 003
      {" 0.000000E+00", "->"},      // 11 with 00
      {" 1.000000E+19", "#w"},      // 19
      {" 1.000000E-10", "#x"},      // 20
      {" 0.000000E+00 0.000000E+00", ":%"},  // 17 with 00: two zero fields in two characters
      {"-3.000000E+00-4.000000E+00", "@Q"},  // 18 with 34
      {"          NaN", "_  _  _  _  _  _Na^N"},  // no template: escapes only
      {"12", "^1^2"},                        // too short for a template
      {"123ab", "V<^a^b"},                   // "XYZ", then the last two behind "^"
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pack(c.plain), c.packed) << '"' << c.plain << '"';
    EXPECT_EQ(unpack(c.packed), c.plain) << '"' << c.packed << '"';
  }
  // Unpacking stops at a blank and at a code that belongs to no entry.
  EXPECT_EQ(unpack(" ->"), "");
  EXPECT_EQ(unpack("->\"\"->"), " 0.000000E+00");
}

TEST_F(NumberCompression, EveryPlainLineComesBackFromItsPackedForm) {
  // Values of every size and sign, written by the plain format, pack and unpack to the same line.
  std::vector<float> values;
  for (int k = -40; k <= 40; ++k)
    for (float mantissa : {1.0f, -1.0f, 1.5f, -2.25f, 9.999999f, 3.1415927f, -7.654321f})
      values.push_back(mantissa * std::pow(10.0f, static_cast<float>(k)));
  values.push_back(0.0f);
  values.push_back(-0.0f);
  values.push_back(std::numeric_limits<float>::infinity());
  values.push_back(-std::numeric_limits<float>::infinity());
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  values.push_back(std::numeric_limits<float>::denorm_min());
  for (size_t first = 0; first < values.size(); first += 6) {
    const size_t count = std::min<size_t>(6, values.size() - first);
    const std::string line = recio::format_text(
        "(1P6E13.6)", {std::span<const float>(values.data() + first, count)});
    const std::string packed = pack(line);
    EXPECT_EQ(unpack(packed), line) << packed;
  }
}

TEST_F(NumberCompression, ArraysAreWrittenSixPerLineAndReadBack) {
  constexpr int32_t L0 = 100;
  const float values[13] = {1.234567E+05f, -2.5E-03f, 0.0f, 0.0f, 1.0E+19f, 3.0f,
                            -4.0f, 1.0E-10f, 7.0f, 0.125f, -1.5E+30f, 6.02214E+23f, 42.0f};
  for (int k = 0; k < 13; ++k) F[L0 + 1 + k] = values[k];
  const std::vector<std::string> plain = {
      " 1.234567E+05-2.500000E-03 0.000000E+00 0.000000E+00 1.000000E+19 3.000000E+00",
      "-4.000000E+00 1.000000E-10 7.000000E+00 1.250000E-01-1.500000E+30 6.022140E+23",
      " 4.200000E+01"};
  for (const bool compressed : {false, true}) {
    CMPPHI = compressed;
    open_file("array", recio::FileStatus::Replace);
    CMPWRT(kUnit, L0, 13);
    CMPWRT(kUnit, L0, 0);  // an empty array still has its line
    CMPWRT(kUnit, L0, 2);
    recio::close_unit(kUnit);

    const std::vector<std::string> lines = testing_support::read_text_lines(path_of("array"));
    ASSERT_EQ(lines.size(), 5u) << compressed;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(compressed ? unpack(lines[static_cast<size_t>(k)]) : lines[static_cast<size_t>(k)],
                plain[static_cast<size_t>(k)]);
    EXPECT_EQ(lines[3], "");
    if (compressed) {
      EXPECT_EQ(lines[0], "bLZ:FN7ZI$:%#w*A");
      EXPECT_EQ(lines[4], "bLZ:FN7ZI$");
    }

    // Reading back: the array past the empty line, then the last one.
    for (int k = 1; k <= 40; ++k) F[200 + k] = -1.0f;
    open_file("array", recio::FileStatus::Old);
    RSTRD2(kUnit, 13);
    RSTRD2(kUnit, 0);
    RSTRD1(kUnit, 200, 2);
    recio::rewind_unit(kUnit);
    RSTRD1(kUnit, 210, 13);
    recio::close_unit(kUnit);
    EXPECT_EQ(F[201], values[0]);
    EXPECT_EQ(F[202], values[1]);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(F[211 + k], values[k]) << k;
  }
}

TEST_F(NumberCompression, AValueEditedByHandReadsAsWritten) {
  CMPPHI = false;
  write_file("edited", {std::string("          1.0") + "            2" + "       0.0625" +
                         "        -12.5" + "         1E-3" + " 3.000000E+00"});
  open_file("edited", recio::FileStatus::Old);
  RSTRD1(kUnit, 200, 6);
  recio::close_unit(kUnit);
  const float written[6] = {1.0f, 2.0f, 0.0625f, -12.5f, 1.0E-3f, 3.0f};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(F[201 + k], written[k]) << k;
}

TEST_F(NumberCompression, ACutFileStopsWithTheRestartMessage) {
  for (const bool compressed : {false, true}) {
    CMPPHI = compressed;
    F[101] = 1.0f;
    open_file("cut", recio::FileStatus::Replace);
    CMPWRT(kUnit, 100, 1);
    recio::close_unit(kUnit);
    open_file("cut", recio::FileStatus::Old);
    // Two lines are wanted, the file has one.
    EXPECT_EQ(stop_code([&] { RSTRD1(kUnit, 200, 7); }), 1);
    EXPECT_TRUE(shown("Error in reading RESTRT file; right one?")) << shown_lines();
    // A length near the top of the INTEGER range, as a damaged file gives it, is as many lines
    // as it says: the end of the file is met, not one line read for it.
    recio::rewind_unit(kUnit);
    EXPECT_EQ(stop_code([&] { RSTRD2(kUnit, 2147483647); }), 1);
    recio::rewind_unit(kUnit);
    EXPECT_EQ(stop_code([&] { RSTRD2(kUnit, 2147483642); }), 1);
  }
}

TEST_F(NumberCompression, StripcKeepsTheCharactersThatAreNotBlank) {
  std::string text = " a b  c d ";
  int32_t n = 8;
  STRIPC(text, n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(text, "abc     d ");
  std::string blank = "    ";
  n = 4;
  STRIPC(blank, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(blank, "    ");
}

}  // namespace
}  // namespace braxo
