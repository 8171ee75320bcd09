// Kinetics input-line parsing: tables of the edge cases of the position functions, the word
// splitters, the number readers and their messages (list-directed texts frozen from gfortran).
#include "chemlib/kinetics/line_parsing.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chemlib/kinetics/written_lines.hpp"

namespace braxo {
namespace {

// The unit number handed to the parsing routines as their output unit. lines_of captures the same
// unit, so a message sent anywhere else would be missing from the expected lists.
constexpr int32_t LOUT = 47;

// The action runs inside this call, so variables it captures by reference hold their results once
// the lines are returned.
std::vector<std::string> lines_of(const std::function<void()>& action) {
  return kinetics_testing::lines_written(LOUT, action);
}

// Builds the blank-filled text a fixed-length character variable would hold. resize also cuts, so
// a word longer than n would lose its tail.
std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Positions are 1-based and 0 means that nothing was found. In "A B !c" the last nonblank is
// column 6, but the significant length stops before the '!' and drops the blank ahead of it,
// giving 3. A tab counts as a nonblank character, so "\tX" starts at 1.
TEST(KineticsLineParsing, PositionsAndTheSignificantLength) {
  struct Case {
    std::string line;
    int32_t first, last, significant;
  };
  const std::vector<Case> cases = {
      {"", 0, 0, 0},       {"    ", 0, 0, 0}, {"  AB ", 3, 4, 4}, {"  ! comment", 3, 11, 0},
      {"A B !c", 1, 6, 3}, {"A!B", 1, 3, 1},  {"\tX", 1, 2, 2},   {"X  !", 1, 4, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CKFNBL(c.line), c.first) << "[" << c.line << "]";
    EXPECT_EQ(CKLNBL(c.line), c.last) << "[" << c.line << "]";
    EXPECT_EQ(CKSIGL(c.line), c.significant) << "[" << c.line << "]";
  }
}

TEST(KineticsLineParsing, NamesAreFoundStrippedAndExact) {
  // Entries 2 and 3 are the same name once blanks are stripped, so the expected index 2 shows that
  // the first match wins. The blank last entry must not match a blank name, which gives 0.
  const std::vector<std::string> list = {"H2", "  O2  ", "O2", "N2", "    "};
  struct Case {
    std::string name;
    int32_t index;
  };
  for (const Case& c :
       std::vector<Case>{{"  O2", 2}, {"N2", 4}, {"o2", 0}, {"   ", 0}, {"H2O", 0}, {"H2 ", 1}}) {
    // Starts at a value no case expects, so a result of 0 proves that the routine stored it.
    int32_t index = -1;
    CKFIND(c.name, list, static_cast<int32_t>(list.size()), index);
    EXPECT_EQ(index, c.index) << "[" << c.name << "]";
  }
  int32_t index = -1;
  CKFIND("N2", list, 3, index);  // only the first three entries are looked at
  EXPECT_EQ(index, 0);
}

TEST(KineticsLineParsing, WordsOfALine) {
  const std::string too_long = "  Error in CKSUBS...substring too long";
  struct Case {
    std::string line;
    size_t word_length;
    int32_t ndim;
    std::vector<std::string> words;  // unpadded
    std::vector<std::string> messages;
  };
  // A word followed by a blank needs one character of room beyond its own length: with length 2,
  // "H2" and "O2" are refused but the closing "N2" fits, and trailing blanks make all three fail.
  // In "A B!C D !x" the significant length is 3, yet the word that starts there runs on to the
  // next blank, giving "B!C", and D is not reached.
  const std::vector<Case> cases = {
      {"H2 O2 N2", 16, 10, {"H2", "O2", "N2"}, {}},
      {"H2 O2 N2", 2, 10, {"N2"}, {too_long, too_long}},
      {"H2 O2 N2  ", 2, 10, {}, {too_long, too_long, too_long}},
      {"A B C", 4, 2, {"A", "B"}, {"  Error in CKSUBS...NDIM too small"}},
      {"A B!C D !x", 8, 10, {"A", "B!C"}, {}},
      {"AB!C", 8, 10, {"AB"}, {}},
      {"   ", 8, 10, {}, {}},
      {"! A B", 8, 10, {}, {}}};
  for (const Case& c : cases) {
    // Twelve slots are more than the largest ndim of 10, so the slot after the last word exists in
    // each case. The '#' fill tells an untouched slot from one set to blanks.
    std::vector<std::string> sub(12, std::string(c.word_length, '#'));
    int32_t found = -1;
    bool kerr = false;
    const auto messages = lines_of([&] { CKSUBS(c.line, LOUT, c.ndim, sub, found, kerr); });
    EXPECT_EQ(messages, c.messages) << "[" << c.line << "]";
    EXPECT_EQ(kerr, !c.messages.empty()) << "[" << c.line << "]";
    // Stops the test on a wrong count, because the checks below index sub by the number of
    // expected words.
    ASSERT_EQ(found, static_cast<int32_t>(c.words.size())) << "[" << c.line << "]";
    for (size_t n = 0; n < c.words.size(); ++n)
      EXPECT_EQ(sub[n], padded(c.words[n], c.word_length)) << "[" << c.line << "]";
    // The slot after the last word must keep its fill. For "A B C" with room for two words, this
    // shows that the third is not stored.
    EXPECT_EQ(sub[c.words.size()], std::string(c.word_length, '#')) << "[" << c.line << "]";
  }
}

TEST(KineticsLineParsing, WordsLookedUpInAList) {
  const std::vector<std::string> names = {"H2", "O2", "N2"};
  struct Case {
    std::string line;
    int32_t ndim;
    std::vector<int32_t> indices;
    std::vector<std::string> messages;
  };
  // At 81 characters the word is too long for the split inside CKCRAY, so the message of CKSUBS
  // comes first and CKCRAY adds its own. No index is returned then, not even for the valid H2 and
  // O2.
  const std::string long_word(81, 'X');
  // An unknown word is reported and skipped while the lookup goes on, so N2 after XX still yields
  // 3. When NRAY is full, the indices already stored remain: "O2 H2 N2" with room for two gives 2
  // and 1.
  const std::vector<Case> cases = {
      {"O2 H2 XX N2", 5, {2, 1, 3}, {" Error in CKCRAY...XX not found..."}},
      {"O2 H2 N2", 2, {2, 1}, {" Error in CKCRAY...dimension of NRAY too small..."}},
      {"H2 " + long_word + " O2",
       5,
       {},
       {"  Error in CKSUBS...substring too long", "  Error in CKCRAY..."}}};
  for (const Case& c : cases) {
    // One element more than ndim is allocated as a guard. It must still be -9 after the call,
    // which catches a write past the room the caller stated.
    std::vector<int32_t> nray(static_cast<size_t>(c.ndim) + 1, -9);
    int32_t found = -1;
    bool kerr = false;
    const auto messages = lines_of([&] {
      CKCRAY(c.line, static_cast<int32_t>(names.size()), names, LOUT, c.ndim, nray.data(), found,
             kerr);
    });
    EXPECT_EQ(messages, c.messages) << c.line;
    EXPECT_TRUE(kerr) << c.line;
    EXPECT_EQ(std::vector<int32_t>(nray.begin(), nray.begin() + found), c.indices) << c.line;
    EXPECT_EQ(nray[static_cast<size_t>(c.ndim)], -9) << c.line;
  }
  // More than 80 words: the split reports no room, nothing is written beyond the caller's room.
  std::string many;
  for (int n = 0; n < 90; ++n) many += "H2 ";
  // NRAY has room for all 90 words, so the error can only come from the split and not from the
  // caller's dimension.
  std::vector<int32_t> nray(90, -9);
  int32_t found = 0;
  bool kerr = false;
  const auto messages =
      lines_of([&] { CKCRAY(many, 3, names, LOUT, 90, nray.data(), found, kerr); });
  EXPECT_TRUE(kerr);
  EXPECT_EQ(messages.back(), "  Error in CKCRAY...");
}

// CKNPAR takes the last count items ahead of any comment and returns their 1-based start column.
// In "REV  1.0 2.0 3.0 ! x" with a count of 2, the text starts at "2.0" in column 10. A line
// holding nothing but the three values is refused, so something must precede them.
TEST(KineticsLineParsing, ParameterTextAtTheEndOfALine) {
  struct Case {
    std::string line;
    int32_t count;
    size_t length;
    int32_t start;
    std::string text;
    std::vector<std::string> messages;
  };
  // List-directed output right-justifies the integer in its field, so the blanks before the 3 are
  // part of the expected text.
  const std::string not_found = "  Error in CKNPAR...           3  values not found...";
  // In the last case the start column is already set to 5 when the 11 characters of "1.0 2.0 3.0"
  // turn out not to fit into 5. The text stays untouched although start does not.
  const std::vector<Case> cases = {
      {"REV 1.0 2.0 3.0", 3, 20, 5, "1.0 2.0 3.0", {}},
      {"REV  1.0 2.0 3.0 ! x", 2, 20, 10, "2.0 3.0", {}},
      {"1.0 2.0 3.0", 3, 20, -1, "", {not_found}},
      {"", 3, 20, -1, "", {not_found}},
      {"REV 1.0 2.0 3.0", 3, 5, 5, "", {"  Error in CKNPAR...character length too small..."}}};
  for (const Case& c : cases) {
    std::string text(c.length, '#');
    int32_t start = -1;
    bool kerr = false;
    const auto messages = lines_of([&] { CKNPAR(c.line, c.count, LOUT, text, start, kerr); });
    EXPECT_EQ(messages, c.messages) << c.line;
    EXPECT_EQ(kerr, !c.messages.empty()) << c.line;
    EXPECT_EQ(start, c.start) << c.line;
    // An empty expected text stands for an argument that was left alone, so the '#' fill is
    // compared instead of blanks.
    EXPECT_EQ(text, c.text.empty() ? std::string(c.length, '#') : padded(c.text, c.length))
        << c.line;
  }
}

// A positive count must be met exactly, while a negative one is an upper limit: -2 on a line of
// three values reads two without an error. Too many values leave the whole array untouched, but
// too few still deliver those that were read.
TEST(KineticsLineParsing, NumbersOfALine) {
  const double untouched = -99.0;
  struct Case {
    std::string line;
    int32_t count;
    int32_t found;
    std::vector<double> values;  // the caller's array after the call
    std::vector<std::string> messages;
  };
  const std::string line = "1.0, 2.0 3";
  // Seventy-nine blanks and "1 2" make 82 characters. The leading blanks count towards the limit
  // of 80, so the line is refused although it holds only two short numbers.
  const std::string long_line = std::string(79, ' ') + "1 2";
  // Two adjacent commas form an empty item, which is counted but leaves its element unchanged. An
  // exponent may use D or have no letter at all, so "1.0+2" reads as 100.
  const std::vector<Case> cases = {{line, 3, 3, {1.0, 2.0, 3.0}, {}},
                                   {line,
                                    2,
                                    3,
                                    {untouched, untouched, untouched},
                                    {"  Error in CKXNUM...", line,
                                     "           2  values expected,            3  values found."}},
                                   {line, -2, 2, {1.0, 2.0, untouched}, {}},
                                   {"1.0,,3.0", 3, 3, {1.0, untouched, 3.0}, {}},
                                   {"12 1.5E+03 2.5D2", 3, 3, {12.0, 1500.0, 250.0}, {}},
                                   {"1.0+2 -4 ! three",
                                    3,
                                    2,
                                    {100.0, -4.0, untouched},
                                    {"  Error in CKXNUM...", "1.0+2 -4 ! three",
                                     "           3  values expected,            2  values found."}},
                                   {"1.2X 4",
                                    2,
                                    1,
                                    {untouched, untouched, untouched},
                                    {"  Syntax errors in CKXNUM...", "1.2X 4"}},
                                   {long_line,
                                    2,
                                    0,
                                    {untouched, untouched, untouched},
                                    {"  Error in CKXNUM...line length > 80 ", long_line}},
                                   {"  ! nothing", 2, 0, {untouched, untouched, untouched}, {}}};
  for (const Case& c : cases) {
    std::vector<double> values(3, untouched);
    int32_t found = -1;
    bool kerr = false;
    const auto messages =
        lines_of([&] { CKXNUM(c.line, c.count, LOUT, found, values.data(), kerr); });
    EXPECT_EQ(messages, c.messages) << c.line << " / " << c.count;
    EXPECT_EQ(kerr, !c.messages.empty()) << c.line << " / " << c.count;
    EXPECT_EQ(found, c.found) << c.line << " / " << c.count;
    EXPECT_EQ(values, c.values) << c.line << " / " << c.count;
  }
}

// A card of -1 suppresses messages, 0 writes the message alone, and a positive card puts a
// statement-number line before it. The codes are 0 for success, 1 for a syntax error, 2 for too
// few items and 3 for too many.
TEST(KineticsLineParsing, ItemReadersCountEmptyItemsAndReportByCode) {
  struct Case {
    bool integers;
    std::string text;
    int32_t card, count;
    int32_t found, code;
    std::vector<double> values;  // reals, or integers as doubles
    std::vector<std::string> messages;
  };
  // A whole number, so the same marker survives the conversion to int32_t and back to double.
  const double u = -7.0;
  // A trailing comma counts as a further empty item for the integer reader but not for the real
  // one, hence 2 for "1," and 1 for "1.0,". With too many items, found is the full 3 while only
  // the expected two are stored.
  const std::vector<Case> cases = {
      {false, "1.0,", -1, -5, 1, 0, {1.0, u, u, u, u}, {}},
      {true, "1,", -1, -5, 2, 0, {1, u, u, u, u}, {}},
      {true, "4 ,", -1, -5, 2, 0, {4, u, u, u, u}, {}},
      {false, ",2", 0, 2, 2, 0, {u, 2.0, u, u, u}, {}},
      {false, "1.2X", 0, 1, 1, 1, {u, u, u, u, u}, {"SYNTAX ERROR, OR ILLEGAL VALUE"}},
      {true,
       "1.5",
       3,
       1,
       1,
       1,
       {u, u, u, u, u},
       {"!! ERROR IN DATA STATEMENT NUMBER  3", "SYNTAX ERROR, OR ILLEGAL VALUE"}},
      {false,
       "1.0",
       7,
       3,
       1,
       2,
       {1.0, u, u, u, u},
       {"!! ERROR IN DATA STATEMENT NUMBER  7",
        " TOO FEW DATA ITEMS.  NUMBER FOUND =  1  NUMBER EXPECTED =  3"}},
      {true, "1 2 3", 0, 2, 3, 3, {1, 2, u, u, u}, {" TOO MANY DATA ITEMS.  NUMBER EXPECTED =  2"}},
      {true, "1 2 3", -1, 2, 3, 3, {1, 2, u, u, u}, {}},
      {false,
       std::string(81, '1'),
       0,
       1,
       1,
       1,
       {u, u, u, u, u},
       {"SYNTAX ERROR, OR ILLEGAL VALUE"}}};
  for (const Case& c : cases) {
    std::vector<double> reals(5, u);
    std::vector<int32_t> ints(5, static_cast<int32_t>(u));
    int32_t found = -1, code = -1;
    const auto messages = lines_of([&] {
      if (c.integers) {
        CKRDIN(c.text, c.card, c.count, ints.data(), found, code, LOUT);
      } else {
        CKRDRL(c.text, c.card, c.count, reals.data(), found, code, LOUT);
      }
    });
    // Converts the integers to doubles so that one comparison serves both readers.
    if (c.integers) reals.assign(ints.begin(), ints.end());
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(reals, c.values) << c.text;
    EXPECT_EQ(messages, c.messages) << c.text;
  }
}

TEST(KineticsLineParsing, NameFollowedByNumbers) {
  const std::vector<std::string> names = {"TEMP", "PRES"};
  struct Case {
    std::string line;
    int32_t index;
    int32_t found;
    double value;
    std::vector<std::string> messages;
  };
  // An unknown name does not stop the numbers from being read: TEMQ gives index 0 together with
  // the value 300. A known name with no number after it is not an error; it returns a count of 0
  // and leaves the value as it was.
  const std::vector<Case> cases = {
      {"TEMP 300.", 1, 1, 300.0, {}},
      {"  PRES   2.5 ! atm", 2, 1, 2.5, {}},
      {"TEMQ 300.", 0, 1, 300.0, {" Error in CKSNUM...TEMQ not found..."}},
      {"TEMP", 1, 0, -1.0, {}}};
  for (const Case& c : cases) {
    double value = -1.0;
    int32_t index = -5, found = -5;
    bool kerr = false;
    const auto messages =
        lines_of([&] { CKSNUM(c.line, 1, LOUT, names, 2, index, found, &value, kerr); });
    EXPECT_EQ(index, c.index) << c.line;
    EXPECT_EQ(found, c.found) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(messages, c.messages) << c.line;
    EXPECT_EQ(kerr, !c.messages.empty()) << c.line;
  }
}

}  // namespace
}  // namespace braxo
