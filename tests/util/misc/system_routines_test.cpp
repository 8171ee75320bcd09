/*
 * Checks case conversion, bit operations, system hooks, random numbers and the conversion of day
 * counts to dates. Fixed tables cover the edge cases, and the dates are also compared day by day
 * with the C++ calendar over the whole supported range. The hook test sets the shared
 * last_key_word itself before polling, and the random tests seed the generator before drawing, so
 * neither depends on the order in which tests run.
 */
#include "util/misc/system_routines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/sys/sys.hpp"

namespace braxo {
namespace {

TEST(CaseConversion, DirectionAndLengthFollowTheCount) {
  struct Case {
    std::string text;
    int32_t n;
    std::string expected;
  };
  // The sign of the count chooses the direction, positive for upper case and negative for lower,
  // and its size limits how many characters are converted. With 2, "Abc1z" becomes "ABc1z".
  const Case cases[] = {
      {"Abc1z", 5, "ABC1Z"},
      {"Abc1z", -5, "abc1z"},
      {"Abc1z", 0, "Abc1z"},
      {"Abc1z", 2, "ABc1z"},
      {"ABC", -2, "abC"},
      {"abc", 50, "ABC"},     // a count beyond the text stops at its end
      {"xyz", -50, "xyz"},
      {"@[`{az", 6, "@[`{AZ"},  // the neighbours of the letter ranges stay
      {"@[`{AZ", -6, "@[`{az"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    CASEUL(text, c.n);
    EXPECT_EQ(text, c.expected) << c.text << " n=" << c.n;
  }
  FixedText<4> name = "ke1";
  CASEUL(name, 4);
  EXPECT_EQ(name.view(), "KE1 ");
  // Bytes above 127 are negative where char is signed; they must pass through unchanged while the
  // 't' between them is converted. The escape ends at 't' because that is not a hexadecimal digit.
  std::string accented = "\xe9t\xe9";
  CASEUL(accented, 3);
  EXPECT_EQ(accented, "\xe9T\xe9");
}

TEST(Bits, PositionsBeyond31NameNoBitAndNegativeOnesCountModulo32) {
  // The word with only bit 31 set.
  constexpr int32_t kSign = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t word, n;
    int32_t after_set, after_clear;
    bool set_before;
  };
  // For n of 32 or more, the test is false and setting or clearing changes nothing. A negative n
  // wraps instead: -1 is bit 31 and -32 is bit 0, so clearing bit -32 of -1 gives -2.
  const Case cases[] = {
      {0, 0, 1, 0, false},
      {0, 31, kSign, 0, false},
      {-1, 31, -1, 0x7FFFFFFF, true},
      {0x1234, 32, 0x1234, 0x1234, false},
      {-1, 32, -1, -1, false},
      {-1, 40, -1, -1, false},
      {0, -1, kSign, 0, false},
      {kSign, -1, kSign, 0, true},
      {-1, -32, -1, -2, true},  // -32 is bit 0
      {6, 1, 6, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word << " bit " << c.n);
    EXPECT_EQ(BITTST(c.word, c.n), c.set_before);
    int32_t w = c.word;
    BITSET(w, c.n);
    EXPECT_EQ(w, c.after_set);
    // BITSET changed w in place, so BITCLR must start from the original word again.
    w = c.word;
    BITCLR(w, c.n);
    EXPECT_EQ(w, c.after_clear);
  }
}

TEST(Hooks, ConventionCodeAndKeyboardPoll) {
  int32_t k = 0;
  SYSKND(k);
  EXPECT_EQ(k, 2);

  // A key is left pending to show that the poll clears it, yet still reports 0 and puts 'k' in the
  // character.
  last_key_word = 27;
  int32_t key = 99;
  char c = 'x';
  INKEY0(key, c);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(c, 'k');
  EXPECT_EQ(last_key_word, 0);
  key = 99;
  INKEY0(key, c, 1);
  EXPECT_EQ(key, 0);

  // Nothing to compare here; the call only has to return.
  PAGEJ(6);
  const float x = 2.5f;
  EXPECT_EQ(NULLFN(x), 0);
  EXPECT_EQ(x, 2.5f);
}

TEST(RandomNumbers, DrawsStayBelowOne) {
  // The largest draw of the generator rounds up to 1.0 in single precision.
  const double largest_draw = 1.0 - 0x1p-31;
  // Floats just below 1 are 2^-24 apart, so 1 - 2^-31 rounds to 1. unit_interval_real must give
  // the next float below instead, or the half-open range of RANUNI would be broken.
  ASSERT_EQ(static_cast<float>(largest_draw), 1.0f);
  EXPECT_LT(unit_interval_real(largest_draw), 1.0f);
  EXPECT_EQ(unit_interval_real(largest_draw), std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(unit_interval_real(0.0), 0.0f);
  EXPECT_EQ(unit_interval_real(0.5), 0.5f);

  RANSED();
  // Started at the opposite ends, so the first draw replaces both.
  float low = 1.0f, high = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float r = RANUNI();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // Of 20000 evenly spread draws about 200 fall below 0.01, so missing that end by chance is
  // practically impossible.
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
}

TEST(RandomNumbers, ReseedingRepeatsTheSequence) {
  sys::seed_random(12345);
  const float first = RANUNI(), second = RANUNI();
  sys::seed_random(12345);
  EXPECT_EQ(RANUNI(), first);
  // The second draw shows that the whole sequence is repeated, not just its first value.
  EXPECT_EQ(RANUNI(), second);
}

TEST(DayCount, KnownDates) {
  struct Case {
    int32_t n, year, month, day;
  };
  // Day 0 is 1 January 1980. That year is a leap year, so day 59 = 31 + 28 is 29 February. Day
  // 7305 = 20 * 365 + 5 leap days opens 2000, and -1095 = -3 * 365 opens 1977.
  const Case cases[] = {
      {0, 1980, 1, 1},      {59, 1980, 2, 29},    {60, 1980, 3, 1},  {365, 1980, 12, 31},
      {366, 1981, 1, 1},    {-1, 1979, 12, 31},   {-1095, 1977, 1, 1}, {43888, 2100, 2, 28},
      {7305, 2000, 1, 1},   {7364, 2000, 2, 29},
  };
  for (const Case& c : cases) {
    int32_t y = 0, m = 0, d = 0;
    DAYDAT(c.n, y, m, d);
    EXPECT_EQ(y, c.year) << c.n;
    EXPECT_EQ(m, c.month) << c.n;
    EXPECT_EQ(d, c.day) << c.n;
  }
}

TEST(DayCount, MatchesTheCalendarOverTheWholeRange) {
  using namespace std::chrono;
  const sys_days origin = year{1980} / 1 / 1;
  // From 1977 to 28 February 2100 every fourth year is a leap year. 2100 is not one, so a plain
  // four-year rule stops being right after the last day tested here.
  for (int32_t n = -1095; n <= 43888; ++n) {
    const year_month_day date{origin + days{n}};
    int32_t y = 0, m = 0, d = 0;
    DAYDAT(n, y, m, d);
    // ASSERT ends the test at the first wrong day, as one error could otherwise be reported for
    // thousands of days.
    ASSERT_EQ(y, int(date.year())) << n;
    ASSERT_EQ(m, int(unsigned(date.month()))) << n;
    ASSERT_EQ(d, int(unsigned(date.day()))) << n;
  }
}

TEST(DayCount, OutsideTheRangeGivesValidDates) {
  // Both integer limits are included, so shifting the count by an offset must not overflow. Only
  // the ranges of month and day are checked for these counts.
  for (int32_t n : {-1096, -100000, std::numeric_limits<int32_t>::min(), 43889,
                    std::numeric_limits<int32_t>::max()}) {
    int32_t y = 0, m = 0, d = 0;
    DAYDAT(n, y, m, d);
    EXPECT_GE(m, 1) << n;
    EXPECT_LE(m, 12) << n;
    EXPECT_GE(d, 1) << n;
    EXPECT_LE(d, 31) << n;
  }
  int32_t y = 0, m = 0, d = 0;
  // One day before the range the result is still the true calendar date.
  DAYDAT(-1096, y, m, d);
  EXPECT_EQ(y, 1976);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 31);
}

}  // namespace
}  // namespace braxo
