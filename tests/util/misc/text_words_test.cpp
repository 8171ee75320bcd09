/*
 * Checks helpers for blank-padded text: measuring and upper-casing it, matching abbreviations,
 * cutting a line into words and reading words as numbers. SPLTLN fills arrays owned by the caller,
 * while SPLT20 fills the shared WRDTAB, from which WRDEQ, WRDINT and WRDREA then take a word by
 * its number, counted from 1. A test therefore splits a line before it uses those readers. The
 * numeric readers leave their outcome in WRDTAB too, so WRDERR is asked right after each read,
 * before the next one replaces it.
 */
#include "util/misc/text_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/global_state.hpp"

namespace braxo {
namespace {

class TextWords : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    // Cleared before and after each test, so that words or an error flag left by one split cannot
    // satisfy the expectations of another test.
    WRDTAB = WordTable{};
  }
  void TearDown() override { WRDTAB = WordTable{}; }
};

// n must not be negative: the cast would turn -1 into a huge size and the string constructor would
// throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST_F(TextWords, LengthWithoutTrailingBlanksStopsAfterEightyBlanks) {
  struct Case {
    std::string text;
    int expected;
  };
  // The length is that of the text before the first run of 80 blanks, and any other character
  // restarts the run. With 79 blanks the C still counts, 2 + 79 + 1 = 82; with 80 the scan has
  // ended and the result stays 2. Two gaps of 79 are both passed: 1 + 79 + 1 + 79 + 1 = 161.
  const std::vector<Case> cases = {
      {"", 0},
      {blanks(1), 0},
      {blanks(300), 0},
      {"A", 1},
      {"AB  ", 2},
      {"  AB", 4},
      {"AB" + blanks(80) + "C", 2},
      {"AB" + blanks(79) + "C", 82},
      {"0123456789" + blanks(80) + "X" + blanks(110), 10},
      {"X" + blanks(79) + "Y" + blanks(79) + "Z", 161},
      {blanks(80) + "X", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LENTRM(c.text), c.expected) << "text of " << c.text.size() << " characters";
  }
}

TEST_F(TextWords, UpcaseChangesOnlyAsciiLettersWithinTheCount) {
  // The count of 7 ends at the byte e9, so the q in eighth place stays lower case, and the byte
  // itself is no ASCII letter and is kept.
  std::string text = "ab1+-z\xe9q";
  UPCASE(text, 7);
  EXPECT_EQ(text, "AB1+-Z\xe9q");

  std::string untouched = "abc";
  UPCASE(untouched, 0);
  EXPECT_EQ(untouched, "abc");
  UPCASE(untouched, -3);
  EXPECT_EQ(untouched, "abc");
  UPCASE(untouched, 50);  // a count beyond the text stops at its end
  EXPECT_EQ(untouched, "ABC");
}

TEST_F(TextWords, AbbreviationOfKeyword) {
  struct Case {
    std::string a, b;
    int nmin;
    bool expected;
  };
  // The number is how many leading characters must agree at least: "st" offers two of the four
  // asked for and fails, "qu" offers both of two and passes. Zero sets no minimum, yet a blank
  // abbreviation is still refused.
  const std::vector<Case> cases = {
      {"st", "STOP", 4, false},
      {"STOP", "STOP", 4, true},
      {"stop", "STOP", 4, true},
      {"Q", "QUIT", 2, false},
      {"qu", "QUIT", 2, true},
      {"QUI", "QUIT", 2, true},
      {"E", "END", 1, true},
      {"ENDS", "END", 1, false},      // longer than the keyword
      {"EX", "END", 1, false},
      {"", "END", 1, false},
      {"E", "", 1, false},
      {"  ", "END", 0, false},        // blank abbreviation
      {"end   ", "END  ", 3, true},   // trailing blanks do not count
      {"qu", "QUIT", 0, true},
      {"qu", "QUIT", 200, false},     // blanks after "qu" would have to match "IT"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ABBREQ(c.a, c.b, c.nmin), c.expected)
        << "'" << c.a << "' against '" << c.b << "', nmin " << c.nmin;
  }
}

TEST_F(TextWords, SplitSkipsEverySeparatorRun) {
  // Slot 0 is not used, so 21 strings give 20 words. They start as x so that the check of the
  // slots after the third proves they were blanked.
  std::vector<std::string> words(21, std::string(6, 'x'));
  int32_t lengths[21];
  int32_t count = -1;
  const std::string text = "a,,b ; c";
  SPLTLN(text, words, count, lengths, static_cast<int32_t>(text.size()));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(words[1], "a     ");
  EXPECT_EQ(words[2], "b     ");
  EXPECT_EQ(words[3], "c     ");
  EXPECT_EQ(lengths[1], 1);
  EXPECT_EQ(lengths[2], 1);
  EXPECT_EQ(lengths[3], 1);
  // An unused slot gets length 1, not 0, so the length alone does not tell a one-letter word from
  // an empty slot; the count does.
  for (int k = 4; k <= 20; ++k) {
    EXPECT_EQ(words[static_cast<std::size_t>(k)], blanks(6)) << k;
    EXPECT_EQ(lengths[k], 1) << k;
  }
}

TEST_F(TextWords, SplitCutsWordsToTheFieldWidthAndKeepsTheirLength) {
  std::vector<std::string> words(21, std::string(4, ' '));
  int32_t lengths[21];
  int32_t count = 0;
  const std::string text = "  alpha,be;gamma  ";
  // Two different cuts meet here. The count of 12 ends the line inside gamma, leaving a word g of
  // length 1, while alpha is cut only by its four-character slot and still reports length 5.
  SPLTLN(text, words, count, lengths, 12);  // "  alpha,be;g"
  ASSERT_EQ(count, 3);
  EXPECT_EQ(words[1], "alph");
  EXPECT_EQ(lengths[1], 5);
  EXPECT_EQ(words[2], "be  ");
  EXPECT_EQ(words[3], "g   ");
  EXPECT_EQ(lengths[3], 1);

  // A count beyond the text stops at its end; a negative one finds nothing.
  SPLTLN(std::string("one two"), words, count, lengths, 500);
  EXPECT_EQ(count, 2);
  SPLTLN(std::string("one two"), words, count, lengths, -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(words[1], blanks(4));
}

TEST_F(TextWords, SplitIntoAShortArrayTakesOnlyItsSlots) {
  std::vector<std::string> words(3, std::string(3, ' '));  // slots 1 and 2
  int32_t lengths[21];
  int32_t count = 0;
  // The line has four words and lengths has room for 20, but the count stops at 2: the size of the
  // word array sets the limit.
  SPLTLN(std::string_view("a b c d"), words, count, lengths, 7);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(words[2], "b  ");
}

TEST_F(TextWords, SplitIntoTheWordTable) {
  std::string line;
  // Nine words of 3 characters and sixteen of 4, blanks included, make a line of 91 characters.
  // CMDLIN keeps all of it, also the five words the table drops.
  for (int k = 1; k <= 25; ++k) line += "w" + std::to_string(k) + " ";
  SPLT20(line, static_cast<int32_t>(line.size()));
  EXPECT_EQ(WRDTAB.NCMDWD, 20);  // words after the 20th are ignored
  EXPECT_EQ(WRDTAB.CMDWRD[20].trimmed(), "w20");
  EXPECT_EQ(WRDTAB.CMDLIN.trimmed(), trim_right(line));

  const std::string long_word = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  // 27 is the two characters of "x " plus 25 letters. The table keeps 20 of the letters, while
  // LCMDWD holds the full 25.
  SPLT20("x " + long_word, 27);
  EXPECT_EQ(WRDTAB.NCMDWD, 2);
  EXPECT_EQ(WRDTAB.CMDWRD[2].view(), long_word.substr(0, 20));
  EXPECT_EQ(WRDTAB.LCMDWD[2], 25);
  EXPECT_TRUE(WRDTAB.CMDWRD[3].is_blank());  // the earlier line's words are gone
  EXPECT_EQ(WRDTAB.LCMDWD[3], 1);

  SPLT20(blanks(40), 40);
  EXPECT_EQ(WRDTAB.NCMDWD, 0);
  for (int k = 1; k <= 20; ++k) {
    EXPECT_TRUE(WRDTAB.CMDWRD[k].is_blank()) << k;
    EXPECT_EQ(WRDTAB.LCMDWD[k], 1) << k;
  }
}

TEST_F(TextWords, WordEqualsTextPaddedWithBlanks) {
  SPLT20("READ q1, ABCDEFGHIJKLMNOPQRSTUVWXY", 34);
  EXPECT_TRUE(WRDEQ(1, "READ"));
  EXPECT_TRUE(WRDEQ(1, "READ    "));
  EXPECT_FALSE(WRDEQ(1, "read"));
  EXPECT_FALSE(WRDEQ(1, "REA"));
  EXPECT_TRUE(WRDEQ(3, "ABCDEFGHIJKLMNOPQRST"));
  EXPECT_FALSE(WRDEQ(3, "ABCDEFGHIJKLMNOPQRSTU"));  // the table holds 20 characters only
  EXPECT_TRUE(WRDEQ(4, ""));                        // beyond the count: a blank word
  // Word numbers run from 1 to 20. Outside them the answer is false even for the empty text, which
  // matches the unused slot 4.
  EXPECT_FALSE(WRDEQ(0, ""));
  EXPECT_FALSE(WRDEQ(21, ""));
}

TEST_F(TextWords, WordsAsIntegers) {
  struct Case {
    std::string word;
    int32_t value;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"+12", 12, 0},
      {"-7", -7, 0},
      {"0042", 42, 0},
      {"2147483647", 2147483647, 0},
      {"-", 0, -1},
      {"+", 0, -1},
      {"1.5", 0, -1},    // not an integer literal
      {"1-2", 0, -1},    // passes the literal test, fails the read
      {"12a", 0, -1},
      {"2147483648", 0, -1},
  };
  for (const Case& c : cases) {
    SPLT20("n " + c.word, static_cast<int32_t>(c.word.size()) + 2);
    // 99 is a value no case expects, so the check of WRDERR shows that the read sets the flag on
    // success as well as on failure.
    WRDTAB.IWDERR = 99;
    EXPECT_EQ(WRDINT(2), c.value) << c.word;
    EXPECT_EQ(WRDERR(), c.error) << c.word;
  }
}

TEST_F(TextWords, WordsAsReals) {
  struct Case {
    std::string word;
    float value;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"1.5E3", 1500.0f, 0},
      {"15", 15.0f, 0},
      {"-2.5", -2.5f, 0},
      {".5", 0.5f, 0},
      {"1e5", 1.0e5f, 0},
      {"1E", 0.0f, -1},
      {"abc", 0.0f, -1},
  };
  for (const Case& c : cases) {
    SPLT20(c.word, static_cast<int32_t>(c.word.size()));
    WRDTAB.IWDERR = 99;
    EXPECT_FLOAT_EQ(WRDREA(1), c.value) << c.word;
    EXPECT_EQ(WRDERR(), c.error) << c.word;
  }
}

TEST_F(TextWords, MissingWordIsAnErrorOnlyForReals) {
  SPLT20("1 2 3", 5);
  // Starting from -1 shows that WRDINT(5) clears the flag: a word past the count reads as integer
  // 0 without error, but as a real it is an error. Word number 0 is an error for both.
  WRDTAB.IWDERR = -1;
  EXPECT_EQ(WRDINT(5), 0);
  EXPECT_EQ(WRDERR(), 0);
  EXPECT_EQ(WRDREA(5), 0.0f);
  EXPECT_EQ(WRDERR(), -1);
  EXPECT_EQ(WRDINT(3), 3);
  EXPECT_EQ(WRDERR(), 0);
  EXPECT_EQ(WRDINT(0), 0);
  EXPECT_EQ(WRDERR(), -1);
  EXPECT_EQ(WRDREA(0), 0.0f);
  EXPECT_EQ(WRDERR(), -1);
}

TEST_F(TextWords, LiteralTests) {
  struct Case {
    std::string text;
    bool integer, real;
  };
  // The tests look at characters more than at grammar: "1-2" and "--" pass as integers and "e" as
  // a real, so a pass does not promise that the read succeeds. Trailing blanks are ignored,
  // leading and inner ones are not.
  const std::vector<Case> cases = {
      {"12", true, true},      {"+12   ", true, true}, {"-", false, false},
      {"+", false, false},     {"", false, false},     {"   ", false, false},
      {"1 2", false, false},   {"1.5", false, true},   {"1.5E-3", false, true},
      {"1-2", true, true},     {"e", false, true},     {"1d3", false, false},
      {"--", true, true},      {"  7", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ISINTG(c.text), c.integer) << "'" << c.text << "'";
    EXPECT_EQ(ISREAL(c.text), c.real) << "'" << c.text << "'";
  }
}

TEST_F(TextWords, TwoDigitText) {
  struct Case {
    int32_t n;
    std::string text;
  };
  // Each place gets a star when its value is no single digit. 123 has 12 tens and 3 units, giving
  // *3; -3 has 0 tens and -3 units, giving 0*; for -25 both parts are negative.
  const std::vector<Case> cases = {{7, "07"},   {0, "00"},  {25, "25"}, {99, "99"},
                                   {100, "*0"}, {123, "*3"}, {-3, "0*"}, {-25, "**"}};
  for (const Case& c : cases) EXPECT_EQ(ITOC2(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace braxo
