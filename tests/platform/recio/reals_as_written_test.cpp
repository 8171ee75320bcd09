// Reals as written: a real field reads as the number it shows, whatever the edit's implied
// decimals and the scale factor, and nothing else changes; everything the system writes reads
// back bit for bit, as it does by the standard.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

// Each format's reals read as typed, from a string and from a file alike; integers, texts,
// literals, nH texts and blanks inside the format are as in a plain read.
TEST(RealsAsWritten, EveryRealEditReadsTheNumberTypedFromAStringAndFromAFile) {
  struct Case {
    const char* format;
    const char* record;
    std::vector<float> reals;
    std::vector<int32_t> integers;  // read before the reals, after the leading text when any
    const char* text;               // an A4 field first, or null
  };
  const Case cases[] = {
      {"(1P6E13.6)", "          1.5            2         -250", {1.5f, 2.0f, -250.0f}, {}, nullptr},
      {"(13X,1P6E13.4)", "ignored here            12", {12.0f}, {}, nullptr},
      {"(5(1PE13.6))", "            1          0.5", {1.0f, 0.5f}, {}, nullptr},
      {"(1X,3(F5.2))", "   125  1.5   -7", {125.0f, 1.5f, -7.0f}, {}, nullptr},
      {"(-2P,E12.4E3,G10.3,D9.2,ES11.4,F7.0)",
       "          12       2.5       -3         44      7",
       {12.0f, 2.5f, -3.0f, 44.0f, 7.0f}, {}, nullptr},
      {"( 1 P 6 E 13 . 1 2 )", "            3", {3.0f}, {}, nullptr},
      {"(A4,4I8,1PE10.3)", "U1         1       2       3     -40         1", {1.0f},
       {1, 2, 3, -40}, "U1  "},
      {"(I5.3,'E13.6 1P',F7.3,3H2.5)", "   12xxxxxxxx    125yyy", {125.0f}, {12}, nullptr},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    std::vector<float> reals(c.reals.size(), -99.0f);
    std::vector<int32_t> integers(c.integers.size(), -99);
    std::string text;
    const auto items = [&] {
      std::vector<InItem> list;
      if (c.text != nullptr) list.emplace_back(text);
      for (int32_t& i : integers) list.emplace_back(i);
      for (float& r : reals) list.emplace_back(r);
      return list;
    };
    const std::string file = dir.file("record.txt");
    std::ofstream(file) << c.record << "\n";
    ASSERT_EQ(open_unit(20, {.file = file, .status = FileStatus::Old}), IO_OK) << c.format;
    const std::vector<InItem> from_file = items();
    ASSERT_EQ(read_formatted_as_written(20, c.format, from_file, LastRecord::Padded,
                                        RecordCheck()),
              IO_OK)
        << c.format;
    close_unit(20);
    EXPECT_EQ(reals, c.reals) << c.format;
    EXPECT_EQ(integers, c.integers) << c.format;
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text) << c.format;
    }
    std::vector<float> again(c.reals.size(), -99.0f);
    if (c.text == nullptr && c.integers.empty()) {
      ASSERT_EQ(read_internal_as_written(c.record, c.format, {std::span<float>(again)}), IO_OK)
          << c.format;
      EXPECT_EQ(again, c.reals) << c.format;
    }
  }
  // A format that does not parse fails the read as a plain read does, and sets nothing.
  for (const char* format : {"(1P6E13.6", "(E13)"}) {
    float untouched = -99.0f;
    EXPECT_EQ(read_internal_as_written("1.0", format, {untouched}), IO_BAD_FORMAT) << format;
    EXPECT_EQ(read_internal("1.0", format, {untouched}), IO_BAD_FORMAT) << format;
    EXPECT_EQ(untouched, -99.0f);
  }
}

TEST(RealsAsWritten, AFieldWithoutExponentReadsAsWrittenWhereTheStandardScalesIt) {
  struct Case {
    const char* field;
    float as_written;
    float standard;  // what (1PE13.6) makes of it
  };
  const Case cases[] = {
      {"          1.0", 1.0f, 0.1f},
      {"            1", 1.0f, 1.0e-7f},
      {"   0.00842615", 0.00842615f, 8.42615e-4f},
      {"      12.3456", 12.3456f, 1.23456f},
      {"         -250", -250.0f, -2.5e-5f},
      {"1.5", 1.5f, 0.15f},  // left-justified, the rest of the record blank
      {"         1E-3", 1.0e-3f, 1.0e-9f},
      // With a point and an exponent both readings agree.
      {" 1.000000E+00", 1.0f, 1.0f},
      {"-2.500000e-03", -2.5e-3f, -2.5e-3f},
      {"   1.000000-2", 0.01f, 0.01f},
      {" 1.000000D+01", 10.0f, 10.0f},
  };
  for (const Case& c : cases) {
    float value = -99.0f, standard = -99.0f;
    ASSERT_EQ(read_internal_as_written(c.field, "(1PE13.6)", {value}), IO_OK) << c.field;
    EXPECT_EQ(value, c.as_written) << c.field;
    ASSERT_EQ(read_internal(c.field, "(1PE13.6)", {standard}), IO_OK) << c.field;
    EXPECT_FLOAT_EQ(standard, c.standard) << c.field;
  }
  float untouched = -99.0f;
  EXPECT_EQ(read_internal_as_written("1.0", "(1PE13.6", {untouched}), IO_BAD_FORMAT);
  EXPECT_EQ(untouched, -99.0f);
}

TEST(RealsAsWritten, WhatTheSystemWritesReadsBackBitForBit) {
  std::vector<float> values;
  for (int e = -38; e <= 38; ++e) {
    for (const float m : {1.0f, -1.0f, 1.2345678f, -9.999999f, 3.1415927f}) {
      values.push_back(m * std::pow(10.0f, static_cast<float>(e)));
    }
  }
  values.push_back(0.0f);
  values.push_back(-0.0f);
  for (const char* format : {"(1P6E13.6)", "(1P5E13.6)", "(1P8E10.3)", "(6E12.5)"}) {
    for (const float v : values) {
      std::string text = format_text(format, {v});
      float standard = 0.0f, written = 0.0f;
      ASSERT_EQ(read_internal(text, format, {standard}), IO_OK) << format << text;
      ASSERT_EQ(read_internal_as_written(text, format, {written}), IO_OK) << text;
      EXPECT_EQ(std::bit_cast<uint32_t>(written), std::bit_cast<uint32_t>(standard))
          << format << " '" << text << "'";
    }
  }
}

TEST(RealsAsWritten, AWholeTextReadsAsOneFieldOfItsWidth) {
  float f = -1.0f;
  double d = -1.0;
  int32_t i = -1;
  EXPECT_EQ(read_field_as_written("12.5", f), IO_OK);
  EXPECT_EQ(f, 12.5f);
  EXPECT_EQ(read_field_as_written("3", f), IO_OK);
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(read_field_as_written("1.5D3", d), IO_OK);
  EXPECT_EQ(d, 1500.0);
  EXPECT_EQ(read_field_as_written("  -7", i), IO_OK);
  EXPECT_EQ(i, -7);
  // What does not read leaves the value as it was.
  EXPECT_NE(read_field_as_written("", f), IO_OK);
  EXPECT_NE(read_field_as_written("1.2.3", f), IO_OK);
  EXPECT_NE(read_field_as_written("2.5", i), IO_OK);
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(i, -7);
}

}  // namespace
}  // namespace braxo::recio
