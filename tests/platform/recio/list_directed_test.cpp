// List-directed transfers: output in gfortran's layout (the expected lines were written by
// gfortran and are frozen here) and input of separated values.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

using testing::INF32;
using testing::NAN32;

struct ListCase {
  std::vector<OutItem> items;
  const char* expected;
};

// Widths are fixed by type: 12 columns for a 32-bit integer, 21 for a 64-bit one, 17 for a float,
// 26 for a double, 2 for a logical. Reals in plain notation end in blanks where an exponent would
// stand, so trailing blanks count. Among the floats, 0.1 and 999999940 print plainly while
// 0.099999994 and 1.0e9 take an exponent; among the doubles, 1.0e16 is still plain and 1.0e17 is
// not. Neighbouring texts join without a blank, but a text next to a number or logical is set off
// by one.
const ListCase LIST_OUTPUT_CASES[] = {
    {{}, ""},
    {{""}, " "},
    {{1}, "           1"},
    {{1, 2, -3}, "           1           2          -3"},
    {{2147483647, INT32_MIN}, "  2147483647 -2147483648"},
    {{1LL, 123456789012LL}, "                    1         123456789012"},
    {{1.0f}, "   1.00000000    "},
    {{1.0f, 2.0f}, "   1.00000000       2.00000000    "},
    {{0.1f, -0.1f, 0.0f, -0.0f}, "  0.100000001     -0.100000001       0.00000000      -0.00000000    "},
    {{1.0e10f, 1.0e-10f, 123456.7f, 1234567.0f, 12345678.0f, 0.09999f, 0.1f}, "   1.00000000E+10   1.00000001E-10   123456.703       1234567.00       12345678.0       9.99900028E-02  0.100000001    "},
    {{1.0e9f, 999999940.0f, 0.099999994f}, "   1.00000000E+09   999999936.       9.99999940E-02"},
    {{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), std::numeric_limits<float>::min()}, "   3.40282347E+38  -3.40282347E+38   1.17549435E-38"},
    {{INF32, -INF32, NAN32}, "         Infinity        -Infinity              NaN"},
    {{1.0e0, 0.1e0, 1.0e100, -0.0e0}, "   1.0000000000000000       0.10000000000000001        1.0000000000000000E+100  -0.0000000000000000     "},
    {{1e-5, 1e20, 123456789.0e0}, "   1.0000000000000001E-005   1.0000000000000000E+020   123456789.00000000     "},
    {{1.0e17, 1.0e16, 9999999999999998.0e0}, "   1.0000000000000000E+017   10000000000000000.        9999999999999998.0     "},
    {{true, false}, " T F"},
    {{"ab", "cd"}, " abcd"},
    {{1, "ab", 2}, "           1 ab           2"},
    {{"ab", 1.0f, "cd", true, "x"}, " ab   1.00000000     cd T x"},
    {{true, 1, false}, " T           1 F"},
    {{"NSPM = ", 5001}, " NSPM =         5001"},
    {{"Screen print-out  from USTEER: isweep = ", 25}, " Screen print-out  from USTEER: isweep =           25"},
    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, "           1           2           3           4           5           6           7           8           9          10          11          12          13          14          15          16          17          18          19          20"},
};

TEST(ListOutput, MatchesGfortran) {
  for (const ListCase& c : LIST_OUTPUT_CASES) {
    EXPECT_EQ(list_text(c.items), c.expected);
  }
}

TEST(ListInput, SeparatorsNullsRepeatsAndSlash) {
  // No input below holds -1, so a variable still at -1 was passed over by the read; hence the
  // reset before each case.
  int32_t i = -1;
  int32_t j = -1;
  int32_t k = -1;
  EXPECT_EQ(read_list_internal("1 2,3", {i, j, k}), IO_OK);
  EXPECT_EQ((std::vector<int32_t>{i, j, k}), (std::vector<int32_t>{1, 2, 3}));
  i = j = k = -1;
  EXPECT_EQ(read_list_internal("4, ,6", {i, j, k}), IO_OK);  // an empty value leaves j alone
  EXPECT_EQ((std::vector<int32_t>{i, j, k}), (std::vector<int32_t>{4, -1, 6}));
  i = j = k = -1;
  EXPECT_EQ(read_list_internal("2*7 8", {i, j, k}), IO_OK);
  EXPECT_EQ((std::vector<int32_t>{i, j, k}), (std::vector<int32_t>{7, 7, 8}));
  i = j = k = -1;
  // A repeat count with nothing after the star stands for that many empty values: i and j are
  // skipped and k gets the 9.
  EXPECT_EQ(read_list_internal("2* 9", {i, j, k}), IO_OK);
  EXPECT_EQ((std::vector<int32_t>{i, j, k}), (std::vector<int32_t>{-1, -1, 9}));
  i = j = k = -1;
  // A slash ends the read with success; the variables after it keep their values and the 5 and 6
  // are ignored.
  EXPECT_EQ(read_list_internal("1 / 5 6", {i, j, k}), IO_OK);
  EXPECT_EQ((std::vector<int32_t>{i, j, k}), (std::vector<int32_t>{1, -1, -1}));
  i = j = -1;
  // A comma before any value makes the first one empty.
  EXPECT_EQ(read_list_internal(",5", {i, j}), IO_OK);
  EXPECT_EQ((std::vector<int32_t>{i, j}), (std::vector<int32_t>{-1, 5}));
}

TEST(ListInput, ValuesOfEachType) {
  float a = 0.0f;
  double b = 0.0;
  bool l1 = false;
  bool l2 = true;
  int32_t word = 0;
  // The size before the read sets how many characters are kept, so four here; the 'z' filler shows
  // that all of them were replaced.
  std::string quoted(4, 'z');
  std::string plain(4, 'z');
  std::string whole;
  // A real may have a D exponent or a bare signed one: 1.5D1 is 15 and 2.5+1 is 25. Logicals go by
  // their letter, in either case and with or without periods. A doubled quote inside a quoted text
  // stands for one.
  ASSERT_EQ(read_list_internal("1.5D1 2.5+1 .TRUE. f t 'ab''c' abcdef \"x y\"",
                               {a, b, l1, l2, InItem::logical_word(word), quoted, plain, whole}),
            IO_OK);
  EXPECT_EQ(a, 15.0f);
  EXPECT_EQ(b, 25.0);
  EXPECT_TRUE(l1);
  EXPECT_FALSE(l2);
  // True is stored in an integer word with every bit set, not as 1.
  EXPECT_EQ(word, -1);
  EXPECT_EQ(quoted, "ab'c");
  EXPECT_EQ(plain, "abcd");  // the leftmost characters of a longer value
  EXPECT_EQ(whole, "x y");   // an empty variable takes the value as it stands
}

TEST(ListInput, BadValuesAndTheEndOfTheInput) {
  int32_t i = 0;
  float r = 0.0f;
  bool l = false;
  EXPECT_EQ(read_list_internal("1.5", {i}), IO_BAD_INPUT);
  EXPECT_EQ(read_list_internal("'12'", {i}), IO_BAD_INPUT);
  EXPECT_EQ(read_list_internal("abc", {r}), IO_BAD_INPUT);
  EXPECT_EQ(read_list_internal("yes", {l}), IO_BAD_INPUT);
  // A well-formed integer above 2147483647 has its own status, apart from text that is no integer
  // at all.
  EXPECT_EQ(read_list_internal("3000000000", {i}), IO_INPUT_OVERFLOW);
  EXPECT_EQ(read_list_internal("0*5", {i}), IO_BAD_INPUT);
  int32_t j = 0;
  // Running out of input is an error, unlike stopping at a slash; blank input counts as having no
  // value.
  EXPECT_EQ(read_list_internal("7", {i, j}), IO_END_OF_FILE);
  EXPECT_EQ(read_list_internal("   ", {i}), IO_END_OF_FILE);
}

class ListFile : public testing::UnitTest {};

TEST_F(ListFile, ReadsAcrossRecordsAndLeavesTheRestOfTheLastOne) {
  // Each read starts on a fresh record: the first uses records 1 and 2, the second 3 and 4, the
  // third 5 and 6, and the fourth finds none left.
  put_file("in.txt", "1.5 2\n3 4\n1,\n,2\n'long\ntext'\n");
  ASSERT_EQ(open(20, "in.txt", FileStatus::Old), IO_OK);
  float a = 0.0f, b = 0.0f, c = 0.0f;
  ASSERT_EQ(read_list(20, {a, b, c}), IO_OK);  // takes "3" from the second record
  EXPECT_EQ(c, 3.0f);
  int32_t i = -1, j = -1;
  // The end of a record only separates like a blank, so the comma opening the fourth record closes
  // an empty value for j, and its 2 is dropped.
  ASSERT_EQ(read_list(20, {i, j}), IO_OK);  // the "4" was left behind with its record
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, -1);  // "1," then ",2": the second value is empty
  std::string text;
  ASSERT_EQ(read_list(20, {text}), IO_OK);
  EXPECT_EQ(text, "longtext");  // a quoted text goes on in the next record
  EXPECT_EQ(read_list(20, {i}), IO_END_OF_FILE);
}

TEST_F(ListFile, WritesOneRecordPerCall) {
  ASSERT_EQ(open(21, "out.txt", FileStatus::Replace), IO_OK);
  ASSERT_EQ(write_list(21, {"NSPM = ", 5001}), IO_OK);
  // No items still make a record, the empty line in the expected contents.
  ASSERT_EQ(write_list(21, {}), IO_OK);
  const std::vector<double> values{1.0, 2.0};
  // A vector is written element by element, as if its values had been listed singly.
  ASSERT_EQ(write_list(21, {values}), IO_OK);
  ASSERT_EQ(close_unit(21), IO_OK);
  EXPECT_EQ(contents("out.txt"),
            " NSPM =         5001\n\n   1.0000000000000000        2.0000000000000000     \n");
}

}  // namespace
}  // namespace braxo::recio
