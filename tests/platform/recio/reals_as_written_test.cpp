// Reals as written: a format's implied decimals and scale factors are dropped and nothing else
// changes; a field without an exponent or point reads as the number it shows; and everything the
// system writes reads back bit for bit, as it does by the standard.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo::recio {
namespace {

TEST(RealsAsWritten, OnlyTheDecimalsOfRealEditsAndTheScaleFactorsBecomeZero) {
  struct Case {
    const char* format;
    const char* as_written;
  };
  const Case cases[] = {
      {"(1P6E13.6)", "(0P6E13.0)"},
      {"(13X,1P6E13.4)", "(13X,0P6E13.0)"},
      {"(5(1PE13.6))", "(5(0PE13.0))"},
      {"(A4,4I8,1PE10.3)", "(A4,4I8,0PE10.0)"},
      {"(1X,I2,3(1X,A16,F5.2))", "(1X,I2,3(1X,A16,F5.0))"},
      {"(-2P,E12.4E3,G10.3,D9.2,ES11.4,F7.0)", "(0P,E12.0E3,G10.0,D9.0,ES11.0,F7.0)"},
      // Literals, an nH text, Iw.m and blanks inside numbers are left as they are.
      {"('E13.6 1P',F7.3,3H2.5,I5.3)", "('E13.6 1P',F7.0,3H2.5,I5.3)"},
      {"( 1 P 6 E 13 . 1 2 )", "( 0P 6 E 13 . 0 )"},
      {"(7I10)", "(7I10)"},
      {"(78L1)", "(78L1)"},
      // A text that does not parse is given back: its read fails as before.
      {"(1P6E13.6", "(1P6E13.6"},
      {"(E13)", "(E13)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reals_as_written(c.format), c.as_written) << c.format;
    EXPECT_EQ(check_format(reals_as_written(c.format)), check_format(c.format)) << c.format;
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
  const std::string as_written = reals_as_written("(1PE13.6)");
  for (const Case& c : cases) {
    float value = -99.0f, standard = -99.0f;
    ASSERT_EQ(read_internal(c.field, as_written, {value}), IO_OK) << c.field;
    EXPECT_EQ(value, c.as_written) << c.field;
    ASSERT_EQ(read_internal(c.field, "(1PE13.6)", {standard}), IO_OK) << c.field;
    EXPECT_FLOAT_EQ(standard, c.standard) << c.field;
    float by_reader = -99.0f;
    ASSERT_EQ(read_internal_as_written(c.field, "(1PE13.6)", {by_reader}), IO_OK) << c.field;
    EXPECT_EQ(by_reader, c.as_written) << c.field;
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
      ASSERT_EQ(read_internal(text, reals_as_written(format), {written}), IO_OK) << text;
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
