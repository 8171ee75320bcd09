/*
 * Checks the small helpers for real comparison, word selection, assignment, filling, text
 * scanning, four-character packing and text sorting against tables of worked cases. Most tests
 * loop over a local Case table and compare each call with the result written beside its input, so
 * a new edge case is usually one more row. Bit patterns matter in several places: logical words,
 * negative zero and NaN payloads are checked as bits, because ordinary equality would not tell
 * them apart. Only the special-value tests change run data, and their fixture saves it before each
 * test and puts it back afterwards.
 */
#include "util/misc/comparisons.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "util/word_types.hpp"

namespace braxo {
namespace {

// A NaN is unequal to everything, itself included, so in the tables below only the not-equal
// column is true for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RealComparisons, ExactTestsOfTwoValues) {
  struct Case {
    float a, b;
    bool eq, ne, gt, lt, ge, le;
  };
  // The second row is one representable step above 1, so even the smallest tolerance inside a
  // comparison would fail it.
  const Case cases[] = {
      {1.0f, 1.0f, true, false, false, false, true, true},
      {1.0f, std::nextafter(1.0f, 2.0f), false, true, false, true, false, true},
      {2.0f, 1.0f, false, true, true, false, true, false},
      {-0.0f, 0.0f, true, false, false, false, true, true},
      {kNaN, 1.0f, false, true, false, false, false, false},
      {kNaN, kNaN, false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(REQ(c.a, c.b), c.eq);
    EXPECT_EQ(RNE(c.a, c.b), c.ne);
    EXPECT_EQ(RGT(c.a, c.b), c.gt);
    EXPECT_EQ(RLT(c.a, c.b), c.lt);
    EXPECT_EQ(RGE(c.a, c.b), c.ge);
    EXPECT_EQ(RLE(c.a, c.b), c.le);
  }
}

TEST(RealComparisons, TestsAgainstZero) {
  struct Case {
    float a;
    bool eq, ne, lt, gt, le, ge;
  };
  // 1.0e-38 lies below the smallest normal float, about 1.18e-38. It must still count as nonzero,
  // which fails if such values are flushed to zero.
  const Case cases[] = {
      {0.0f, true, false, false, false, true, true},
      {-0.0f, true, false, false, false, true, true},
      {1.0e-38f, false, true, false, true, false, true},
      {-1.0e-38f, false, true, true, false, true, false},
      {kNaN, false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a);
    EXPECT_EQ(RZEQ(c.a), c.eq);
    EXPECT_EQ(RZNE(c.a), c.ne);
    EXPECT_EQ(RZLT(c.a), c.lt);
    EXPECT_EQ(RZGT(c.a), c.gt);
    EXPECT_EQ(RZLE(c.a), c.le);
    EXPECT_EQ(RZGE(c.a), c.ge);
  }
}

TEST(RealComparisons, NearnessIsStrictAndZeroToleranceMatchesNothing) {
  // A match needs a difference strictly below the tolerance, so with tolerance 0 even two equal
  // values do not match. The difference of 0.5 used below is exact in binary, so the boundary case
  // does not depend on rounding.
  EXPECT_FALSE(RNEAR(1.0f, 1.0f, 0.0f));
  EXPECT_FALSE(RNEAR(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(RNEAR(1.0f, 1.5f, 0.5f));  // difference equal to the tolerance
  EXPECT_TRUE(RNEAR(1.0f, 1.25f, 0.5f));
  EXPECT_TRUE(RNEAR(1.25f, 1.0f, 0.5f));
  EXPECT_FALSE(RNEAR(1.0f, 1.0f, -1.0f));
}

// The special values of a run: TLPX and TLPXn = TLPX - 10n.
class SpecialValues : public testing::Test {
 protected:
  // RDAT is saved before the special values are written, so TearDown restores what was there
  // before the test.
  void SetUp() override {
    std::copy(std::begin(RDAT), std::end(RDAT), saved_);
    TLPX = kTlpx;
    // Gives -10010 for n = 1 down to -10100 for n = 10.
    for (int n = 1; n <= 10; ++n) TLPXN(n) = kTlpx - 10.0f * n;
  }
  void TearDown() override { std::copy(std::begin(saved_), std::end(saved_), RDAT); }

  static constexpr float kTlpx = -10000.0f;
  // Must have the same length as RDAT: SetUp copies the whole of RDAT into it and TearDown copies
  // all of it back.
  float saved_[NRDAT + 1];
};

TEST_F(SpecialValues, BandOfAllElevenValuesIsOpen) {
  struct Case {
    float v;
    bool in_band;
  };
  // The band runs from -10101 to -9999 with both ends excluded: one unit beyond the lowest value,
  // -10100, and the highest, -10000. So -10100.5 is inside, while -10101 and -9999 are not.
  const Case cases[] = {
      {kTlpx, true},           {kTlpx - 50.0f, true},  {kTlpx - 100.0f, true},
      {kTlpx + 0.5f, true},    {kTlpx + 1.0f, false},  {kTlpx - 101.0f, false},
      {kTlpx - 100.5f, true},  {0.0f, false},          {kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(ISTLPX(c.v), c.in_band);
  }
}

TEST_F(SpecialValues, NumberedValueIsMatchedExactly) {
  EXPECT_TRUE(ISTLPN(0, kTlpx));
  // TLPX1 is a special value and inside the band, but its number is 1, so it does not match number
  // 0.
  EXPECT_FALSE(ISTLPN(0, TLPX1));
  EXPECT_TRUE(ISTLPN(1, kTlpx - 10.0f));
  EXPECT_TRUE(ISTLPN(10, kTlpx - 100.0f));
  // -10030.5 passes the band test, yet number 3 stands for exactly -10030.
  EXPECT_FALSE(ISTLPN(3, kTlpx - 30.5f));
  EXPECT_FALSE(ISTLPN(3, TLPX4));
  EXPECT_FALSE(ISTLPN(11, kTlpx - 110.0f));  // no eleventh numbered value
  EXPECT_FALSE(ISTLPN(-1, kTlpx));
}

TEST(Selection, LogicalWordsAreTestedOnTheirLowestBitOnly) {
  struct Case {
    int32_t word;
    bool selects_first;
  };
  // Odd words select the first value and even words the second. In two's complement -2 ends in a 0
  // bit, so it is false although it is nonzero and negative.
  const Case cases[] = {{-1, true}, {1, true}, {3, true}, {0, false}, {2, false}, {-2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(SELFL(10, 20, c.word), c.selects_first ? 10 : 20);
    EXPECT_EQ(SELFL(1.5f, 2.5f, Logical::from_word(c.word)), c.selects_first ? 1.5f : 2.5f);
  }
  EXPECT_EQ(SELFL(7, 8, true), 7);
  EXPECT_EQ(SELFL(7, 8, false), 8);
}

TEST(Selection, SelectedWordKeepsItsBits) {
  const Logical t = Logical::from_word(-1);
  const Logical f = Logical::from_word(0);
  // The chosen word comes back as -1 and is not normalised to 1.
  EXPECT_EQ(SELFL(t, f, 1).word, -1);
  const float negative_zero = SELFL(-0.0f, 1.0f, 1);
  // -0.0f == 0.0f holds, so an equality check would miss a lost sign; signbit sees it.
  EXPECT_TRUE(std::signbit(negative_zero));
}

TEST(Selection, FourWaySelectionByTwoFlags) {
  struct Case {
    int32_t l1, l2;
    int expected;
  };
  // Words 2 and -2 are false: only the lowest bit counts.
  const Case cases[] = {{-1, -1, 1}, {1, 2, 2}, {-2, 1, 3}, {2, 0, 4}};
  // Both flags true give the first value, only l1 the second, only l2 the third and neither the
  // fourth.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l1 << "," << c.l2);
    EXPECT_EQ(SEL4(1, 2, 3, 4, c.l1, c.l2), c.expected);
  }
}

TEST(MultipleAssignment, LaterSourceSeesEarlierTarget) {
  int32_t a = 1, b = 2, c = 3;
  // Arguments come as target, source pairs and are carried out from left to right. b therefore
  // receives the new a, 5; reading all sources first would give 1.
  SET2I(a, 5, b, a);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5);
  SET3I(a, b, b, c, c, a);  // a = 5 (b), b = 3 (c), c = 5 (new a)
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 5);
  float x = 1.0f, y = 2.0f, z = 3.0f, w = 4.0f;
  // x takes 4 from w, then y takes it from x, z from y and w from z, so all four end at 4. A
  // simultaneous rotation would give 4, 1, 2, 3.
  SET4R(x, w, y, x, z, y, w, z);  // a rotation that reads each new value
  EXPECT_EQ(x, 4.0f);
  EXPECT_EQ(y, 4.0f);
  EXPECT_EQ(z, 4.0f);
  EXPECT_EQ(w, 4.0f);
}

TEST(MultipleAssignment, WordFormsCopyBitsBetweenTypes) {
  int32_t i = 0;
  float r = 0.0f;
  Logical l;
  const int32_t pattern = 0x7FC00001;  // a NaN payload must survive the copy
  // The words are copied without numeric conversion: 1.0f arrives in the integer as 0x3F800000,
  // not as 1.
  SET3W(i, 1.0f, r, pattern, l, -1);
  EXPECT_EQ(i, 0x3F800000);
  // Compared as bits because a NaN is not equal even to itself.
  EXPECT_EQ(std::bit_cast<int32_t>(r), pattern);
  EXPECT_EQ(l.word, -1);
}

TEST(MultipleAssignment, TextsAreCutOrPaddedToTheTargetLength) {
  FixedText<4> a, b;
  std::string s(6, 'x');
  // The target's own length decides. Four-character a drops "EF", b gains two blanks, and the
  // string s keeps its six characters and is padded, not shortened to "P1".
  SET3C(a, "ABCDEF", b, "AB", s, "P1");
  EXPECT_EQ(a.view(), "ABCD");
  EXPECT_EQ(b.view(), "AB  ");
  EXPECT_EQ(s, "P1    ");
  // The second pair reads the first target after its assignment.
  SET2C(a, std::string_view("XY"), s, a);
  EXPECT_EQ(s, "XY    ");
  std::string empty;
  SET1C(empty, "ABC");
  EXPECT_EQ(empty, "");
}

TEST(ArrayFills, FillExactlyNWordsAndNothingForNonPositiveN) {
  int32_t a[5] = {9, 9, 9, 9, 9};
  ISETN(a, 0, 1);
  ISETN(a, -3, 1);
  EXPECT_EQ(std::vector<int32_t>(a, a + 5), (std::vector<int32_t>{9, 9, 9, 9, 9}));
  ISETN(a, 3, 1);
  EXPECT_EQ(std::vector<int32_t>(a, a + 5), (std::vector<int32_t>{1, 1, 1, 9, 9}));

  float r[4] = {5, 5, 5, 5};
  // Starting at the second element leaves a 5 on either side, so a write before or after the two
  // words would show.
  RSETN(r + 1, 2, -1.5f);
  EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{5, -1.5f, -1.5f, 5}));

  Logical l[3];
  IFILLN(l, 2, Logical::from_word(-1));
  EXPECT_EQ(l[0].word, -1);
  EXPECT_EQ(l[1].word, -1);
  // The third element was not filled and still holds the zero word it was constructed with.
  EXPECT_EQ(l[2].word, 0);

  const int32_t from[3] = {7, -8, 0x7FC00001};
  // The 42 is a guard: a copy of more than three words would overwrite it.
  int32_t to[4] = {0, 0, 0, 42};
  COPY3W(from, to);
  EXPECT_EQ(std::vector<int32_t>(to, to + 4), (std::vector<int32_t>{7, -8, 0x7FC00001, 42}));
}

TEST(ArrayFills, CharacterFillIsLimitedToEachItem) {
  FixedText<3> items[3] = {"abc", "def", "ghi"};
  CFILLN(items, 2, 5, '*');  // more characters than an item holds
  EXPECT_EQ(items[0].view(), "***");
  EXPECT_EQ(items[1].view(), "***");
  EXPECT_EQ(items[2].view(), "ghi");
  std::string names[2] = {"abcd", "ef"};
  // Each item is filled up to the smaller of the count and its own length. "abcd" keeps its fourth
  // character, and "ef" becomes two dashes without growing to three.
  CFILLN(names, 2, 3, '-');
  EXPECT_EQ(names[0], "---d");
  EXPECT_EQ(names[1], "--");
  CFILLN(names, 2, 0, '#');
  EXPECT_EQ(names[0], "---d");
}

TEST(TextScanners, LastNonBlank) {
  struct Case {
    std::string_view text;
    int32_t n;
    int32_t expected;
  };
  // The result is a position counted from 1, or 0 when there is no nonblank. Only the first n
  // characters are looked at, so "ABC  " with n = 2 gives 2, and an n beyond the text stops at its
  // end.
  const Case cases[] = {
      {"A    ", 5, 1}, {"     ", 5, 0}, {"AB C ", 5, 4}, {"ABC  ", 2, 2},
      {"ABC", 0, 0},   {"ABC", -2, 0},  {"AB", 10, 2},   {"", 4, 0},
      {" B", 2, 2},    {" ", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" n=" << c.n);
    EXPECT_EQ(LASTNB(c.text, c.n), c.expected);
  }
}

TEST(TextScanners, SqueezeRemovesBlanksAndLeavesTheRestOfTheTarget) {
  std::string b(8, '.');
  int32_t k = -1;
  SQZTXT(" A B  C ", 8, b, k);
  // k counts the characters kept, and the target beyond them is not blanked, so callers must use k
  // to find the end.
  EXPECT_EQ(k, 3);
  EXPECT_EQ(b, "ABC.....");

  std::string in_place = "X = 1 ,  Y";
  // Source and target may be the same text, since a kept character only moves to its own or an
  // earlier position.
  SQZTXT(in_place, static_cast<int32_t>(in_place.size()), in_place, k);
  EXPECT_EQ(k, 5);
  EXPECT_EQ(in_place.substr(0, 5), "X=1,Y");

  FixedText<2> short_target;
  SQZTXT("ABCD", 4, short_target, k);
  // k is the number stored, here limited by the two-character target, and not the four nonblanks
  // in the source.
  EXPECT_EQ(k, 2);
  EXPECT_EQ(short_target.view(), "AB");

  SQZTXT("A B", 0, b, k);
  EXPECT_EQ(k, 0);
}

TEST(TextScanners, DigitValues) {
  const std::string_view digits = "0123456789";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(IDIGIT(digits[i]), i);
  // '/' and ':' stand directly before '0' and after '9' in ASCII, so they catch a range test that
  // is one too wide. The failure message prints the code because '\0' is not visible.
  for (char c : {'/', ':', ' ', 'a', 'O', '\0'}) EXPECT_EQ(IDIGIT(c), -1) << int(c);
}

TEST(TextScanners, FirstUnsignedInteger) {
  struct Case {
    std::string_view text;
    int32_t n;
    int32_t expected;
  };
  // The first run of digits within n characters is read, and a sign is skipped, so "-5" gives 5.
  // The result is -1 when there is no digit or the value exceeds 2147483647. Twenty nines overflow
  // 64 bits too, so accumulating in a wider integer without a limit check is not enough.
  const Case cases[] = {
      {"ab12c3", 6, 12},     {"  7", 3, 7},           {"abc", 3, -1},
      {"", 0, -1},           {"123", 2, 12},          {"x0042y", 6, 42},
      {"-5", 2, 5},          {"abc9", 3, -1},         {"2147483647", 10, 2147483647},
      {"2147483648", 10, -1}, {"99999999999999999999", 20, -1}, {"1", 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" n=" << c.n);
    EXPECT_EQ(RDINT1(c.text, c.n), c.expected);
  }
}

TEST(FourCharacterCodes, PackAndUnpack) {
  int32_t i1 = 0, i2 = 0;
  TXT2I("ABCD", i1, i2);
  // Each character counts as its ASCII code less 32, so 'A' is 33. The first three form a base-98
  // number with the first character lowest, here 339505, and the fourth goes alone into i2.
  EXPECT_EQ(i1, 33 + 98 * (34 + 98 * 35));
  EXPECT_EQ(i2, 36);
  TXT2I("P1", i1, i2);  // short text counts as blank-padded
  EXPECT_EQ(i1, 48 + 98 * 17);
  EXPECT_EQ(i2, 0);

  // '~' has the value 94, still below the base of 98, and four blanks pack to two zeros, so both
  // ends of the printable range survive the round trip.
  for (std::string_view code : {"P1  ", "KE  ", "~~~~", "    ", "a!Z9"}) {
    TXT2I(code, i1, i2);
    FixedText<4> back;
    TXTHLP(i1, i2, back);
    EXPECT_EQ(back.view(), code);
  }
}

TEST(FourCharacterCodes, UnpackOutOfRangeGivesQuestionMarks) {
  FixedText<4> t;
  // The two words are checked separately: a bad i1 costs the first three characters, while the
  // valid 33 still unpacks to 'A'.
  TXTHLP(-1, 33, t);
  EXPECT_EQ(t.view(), "???A");
  // 98 cubed is 941192, one more than the largest number three base-98 digits can hold.
  TXTHLP(98 * 98 * 98, -5, t);
  EXPECT_EQ(t.view(), "????");
  std::string two(2, ' ');
  TXTHLP(33 + 98 * 34, 0, two);
  EXPECT_EQ(two, "AB");
}

TEST(TextSort, OrdersCaseInsensitivelyOverTheCommonLength) {
  struct Case {
    std::vector<std::string> items, sorted;
  };
  const Case cases[] = {
      {{"b   ", "A   "}, {"A   ", "b   "}},
      {{"abc ", "ABC "}, {"abc ", "ABC "}},  // equal but for case: given order kept
      {{"ABC ", "abc "}, {"ABC ", "abc "}},
      {{"_x  ", "ax  "}, {"ax  ", "_x  "}},  // letters fold up, so 'a' goes before '_'
      {{"ab  ", "a   "}, {"a   ", "ab  "}},
      {{"zeta", "Beta", "alfa", "Gama", "beta"}, {"alfa", "Beta", "beta", "Gama", "zeta"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items = c.items;
    TXSORT(items.data(), static_cast<int32_t>(items.size()));
    EXPECT_EQ(items, c.sorted);
  }
}

TEST(TextSort, SortsLongListsThroughEveryGap) {
  // 200 items in a scrambled order, mixed case: more than the widest gap holds.
  std::vector<FixedText<8>> items;
  for (int i = 0; i < 200; ++i) {
    // 73 and 200 share no factor, so each key from 0 to 199 occurs exactly once and the sorted
    // item i must carry 1000 + i.
    const int key = (i * 73) % 200;
    std::string name = "N" + std::to_string(1000 + key);
    // With a case-sensitive comparison the capital 'N' names would all come before the 'n' names,
    // and the check below would fail.
    if (key % 3 == 0) name[0] = 'n';
    items.emplace_back(name);
  }
  TXSORT(items.data(), static_cast<int32_t>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].trimmed().substr(1), std::to_string(1000 + i)) << i;
  }
  // A zero or negative count has nothing to sort; these calls only need to return.
  TXSORT(items.data(), 0);
  TXSORT(items.data(), -1);
}

TEST(TextSort, ComparesOnlyTheFirst80Characters) {
  std::string a(90, 'A'), b(90, 'A');
  // Index 85 is the 86th character, past the compared part, so the texts count as equal.
  a[85] = 'Z';
  EXPECT_FALSE(text_sorts_after(a, b));
  // Index 79 is the 80th character, the last that counts, and it alone decides the order.
  b[79] = 'B';
  EXPECT_TRUE(text_sorts_after(b, a));
}

}  // namespace
}  // namespace braxo
