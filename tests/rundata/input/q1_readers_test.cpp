/*
 * Exercises the readers of the Q1 file at three levels: the Q1BLK routines fetch one named setting
 * from a named block, Q1FIND, Q1LINE and Q1ISEN walk through a block line by line, and SEPSCN
 * splits a line into words. A setting is passed by reference holding its default, which stays when
 * nothing is found. The tests write a Q1, call a reader, then look at the value, at the message
 * window and at whether the Q1 unit was closed. The line walk depends on its order: Q1FIND leaves
 * the unit open at the block, and Q1ISEN closes it at the end line.
 */
#include "rundata/input/q1_readers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/input/input_fixture.hpp"
#include "rundata/input/line_scanner.hpp"
#include "util/messages/stop.hpp"

namespace braxo {
namespace {

using Q1Readers = testing_support::InputFiles;

TEST_F(Q1Readers, BlockSettingsAreFoundOrLeaveTheDefault) {
  struct Case {
    const char* what;
    std::vector<std::string> q1;
    int32_t expected;  // -7: the default was kept
  };
  // The 68 blanks put the setting's first letter in column 69, just past the part of the line that
  // is searched.
  const std::string beyond_68 = std::string(68, ' ') + "IFREQU 5";
  const Case cases[] = {
      {"lower case, leading blanks", {"title line", "xprtbegin", "   ifrequ 5", "xprtend"}, 5},
      {"comma", {"XPRTBEGIN", "IFREQU,5", "XPRTEND"}, 5},
      {"semicolon", {"XPRTBEGIN", "IFREQU;5", "XPRTEND"}, 5},
      {"anywhere in the block", {"XPRTBEGIN", "EXPSOL T", "", "IFREQU 5", "XPRTEND"}, 5},
      {"first line of the setting", {"XPRTBEGIN", "IFREQU 5", "IFREQU 6", "XPRTEND"}, 5},
      {"no block", {"EXPSOL T", "IFREQU 5"}, -7},
      {"no such line", {"XPRTBEGIN", "EXPSOL T", "XPRTEND", "IFREQU 5"}, -7},
      {"only in the second block",
       {"XPRTBEGIN", "EXPSOL T", "XPRTEND", "XPRTBEGIN", "IFREQU 5", "XPRTEND"}, -7},
      {"another block", {"RSTRBEGIN", "IFREQU 5", "RSTREND"}, -7},
      {"block without its END line", {"XPRTBEGIN", "EXPSOL T"}, -7},
      {"beyond column 68", {"XPRTBEGIN", beyond_68, "XPRTEND"}, -7},
  };
  for (const Case& c : cases) {
    use_q1(c.q1);
    // No case sets -7, so finding it afterwards proves that the reader left the variable alone.
    int32_t v = -7;
    Q1BLKI("XPRT", "IFREQU", v);
    EXPECT_EQ(v, c.expected) << c.what;
    EXPECT_FALSE(recio::unit_is_open(kQ1Unit)) << c.what << ": Q1 is closed afterwards";
  }
  EXPECT_TRUE(window_lines().empty()) << printed_lines();
}

TEST_F(Q1Readers, EachValueKindConverts) {
  use_q1({"XPRTBEGIN", "EXPSOL T", "EXPRIN TRUE", "EXPMAN .T.", "EXPDTF = T", "FACINC 1.5",
          "DTFMIN 1.0E-4", "ifrsts -12", "NAME wrdname", "XPRTEND"});
  struct Logicals {
    const char* name;
    bool expected;
  };
  // Only the word T is true; the equals sign is the value word of "EXPDTF = T".
  for (const Logicals& c : {Logicals{"EXPSOL", true}, Logicals{"EXPRIN", false},
                            Logicals{"EXPMAN", false}, Logicals{"EXPDTF", false}}) {
    // Starting from the opposite of the expected answer makes a setting that was not read show up
    // as a failure.
    bool v = !c.expected;
    Q1BLKL("XPRT", c.name, v);
    EXPECT_EQ(v, c.expected) << c.name;
  }
  Logical word;
  Q1BLKL("XPRT", "EXPSOL", word);
  // A true value is stored in a Logical as the word -1, not 1.
  EXPECT_EQ(word.word, -1);

  float r = 0.0f;
  Q1BLKR("XPRT", "FACINC", r);
  EXPECT_EQ(r, 1.5f);
  Q1BLKR("XPRT", "DTFMIN", r);
  EXPECT_EQ(r, 1.0E-4f);
  int32_t i = 0;
  Q1BLKI("XPRT", "IFRSTS", i);
  EXPECT_EQ(i, -12);
  // The string's size is the field width: the seven letters of WRDNAME are padded to ten here and
  // cut to WRD in the string of three below. The size itself does not change.
  std::string text(10, '?');
  Q1BLKC("XPRT", "NAME", text);
  EXPECT_EQ(text, "WRDNAME   ");
  std::string narrow(3, '?');
  Q1BLKC("XPRT", "NAME", narrow);
  EXPECT_EQ(narrow, "WRD");
  EXPECT_TRUE(window_lines().empty()) << printed_lines();
}

// A value that does not read stops the run with one line naming Q1's file, the line, the word
// and the setting (also shown on the screen when the stop is announced); the setting keeps its
// value and Q1 is closed.
TEST_F(Q1Readers, ABadValueStopsTheRunNamingFileLineAndSetting) {
  struct Case {
    std::string line;  // line 2 of Q1, in the block XPRT
    bool real;         // read as FACINC, else as IFREQU
    std::string said;
  };
  const std::string file = path_of("q1file");
  const Case cases[] = {
      {"IFREQU abc", false, "value ABC of IFREQU"},
      {"IFREQU 2.5", false, "value 2.5 of IFREQU"},
      {"IFREQU", false, "value (none) of IFREQU"},
      // A word longer than the word table's field is not read as its first 20 digits.
      {"IFREQU 123456789012345678901", false, "value 12345678901234567890 of IFREQU"},
      {"FACINC 1.2x", true, "value 1.2X of FACINC"},
  };
  // With runs still to come, a stop ends just the present run and is thrown as RunStop, which the
  // loop expects.
  runs_left();
  for (const Case& c : cases) {
    // Emptying the window ties the lines searched below to this case.
    text_window.NWLINE = 0;
    use_q1({"XPRTBEGIN", c.line, "FACDEC 0.5", "XPRTEND"});
    int32_t i = 9;
    float r = 9.0f;
    if (c.real) {
      EXPECT_THROW(Q1BLKR("XPRT", "FACINC", r), RunStop) << c.line;
    } else {
      EXPECT_THROW(Q1BLKI("XPRT", "IFREQU", i), RunStop) << c.line;
    }
    EXPECT_FALSE(recio::unit_is_open(kQ1Unit)) << c.line;
    std::string want = " File " + file + ", line 2: " + c.said + " not read.";
    // The message must fit 80 columns, so a long path gives way to the bare file name. The length
    // depends on the test folder, hence the choice made here at run time.
    if (want.size() > 80) want = " File q1file, line 2: " + c.said + " not read.";
    const std::vector<std::string> lines = window_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
        << c.line << "\n" << printed_lines();
  }
}

TEST_F(Q1Readers, MissingQ1LeavesTheValueWithoutAMessage) {
  configure(58, kQ1Unit, "no-such-q1");
  int32_t v = 4;
  Q1BLKI("XPRT", "IFREQU", v);
  EXPECT_EQ(v, 4);
  EXPECT_FALSE(Q1ISBG("XPRTBEGIN"));
  EXPECT_TRUE(window_lines().empty());
}

TEST_F(Q1Readers, LinesAreKeptAsReadUpperCasedAndSplit) {
  use_q1({"", "Block  Begin", "", "  Setting,One;two=3", "block end", "after"});
  // A value that is neither success nor a likely answer, so that a status left unwritten fails the
  // check for 0.
  int32_t status = -5;
  Q1FIND("block", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(q1_line_number, 2);
  Q1LINE("BLOCK", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(q1_line.trimmed(), "  Setting,One;two=3");
  EXPECT_EQ(q1_line_number, 4);
  EXPECT_EQ(WRDTAB.NCMDWD, 3);
  EXPECT_TRUE(WRDEQ(1, "SETTING"));
  // Here the equals sign stays inside the word, unlike in SEPSCN, which splits at it.
  EXPECT_TRUE(WRDEQ(3, "TWO=3"));
  EXPECT_TRUE(recio::unit_is_open(kQ1Unit));
  EXPECT_TRUE(Q1ISEN("BLOCK"));
  EXPECT_FALSE(recio::unit_is_open(kQ1Unit));

  // A search that finds nothing runs to the end of the file and must still close the unit.
  Q1FIND("NOWHERE", status);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(recio::unit_is_open(kQ1Unit));
}

// ---- SEPSCN -------------------------------------------------------------------------------------
struct Scan {
  // Words and lengths are counted from 1, so the arrays have one element more than the number of
  // words, and element 0 is not used.
  std::string words[SEPSCN_WORDS + 1];
  int32_t lengths[SEPSCN_WORDS + 1] = {};
  int32_t count = -1;

  explicit Scan(std::size_t width) {
    // Filling with question marks shows whether SEPSCN blanks the words it does not find.
    for (std::string& w : words) w.assign(width, '?');
  }
  void run(std::string& line, int32_t n) {
    SEPSCN(std::span<char>(line), words, count, std::span<int32_t>(lengths), n);
  }
};

TEST_F(Q1Readers, SepscnSplitsAtBlanksCommasSemicolonsAndEqualsSigns) {
  // The trailing blanks close the last word; the comma with two blanks after it separates two
  // words without making an empty one.
  std::string line = "density=1.2,  cp 1000    ";
  Scan s(20);
  s.run(line, static_cast<int32_t>(line.size()));
  ASSERT_EQ(s.count, 4);
  const char* expected[] = {"", "DENSITY", "1.2", "CP", "1000"};
  const int32_t lengths[] = {0, 7, 3, 2, 4};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(trim_right(s.words[k]), expected[k]) << k;
    EXPECT_EQ(s.lengths[k], lengths[k]) << k;
    EXPECT_EQ(s.words[k].size(), 20u);
  }
  EXPECT_EQ(s.words[5], std::string(20, ' '));
  EXPECT_EQ(line, "DENSITY=1.2,  CP 1000    ") << "the line is upper-cased in place";

  // A word still open at the n-th character is neither counted nor kept.
  std::string open_end = "a;b;cde";
  s.run(open_end, 7);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.words[3], std::string(20, ' '));
}

TEST_F(Q1Readers, SepscnStopsAfterTwentyWordsAndCutsLongWordsToTheirField) {
  std::string many;
  for (int k = 1; k <= 25; ++k) many += "w" + std::to_string(k) + " ";
  Scan s(4);
  s.run(many, static_cast<int32_t>(many.size()));
  EXPECT_EQ(s.count, 20);
  EXPECT_EQ(s.words[20], "W20 ");

  std::string longer = "abcdefghij xy ";
  Scan narrow(5);
  narrow.run(longer, static_cast<int32_t>(longer.size()));
  ASSERT_EQ(narrow.count, 2);
  EXPECT_EQ(narrow.words[1], "ABCDE");
  EXPECT_EQ(narrow.lengths[1], 10) << "the length found tells that the word was cut";
  EXPECT_EQ(narrow.words[2], "XY   ");
  for (const std::string& w : narrow.words) EXPECT_EQ(w.size(), 5u);

  // A shorter word array takes fewer words and writes nothing beyond it.
  std::string three[3] = {"", "..", ".."};
  int32_t lengths[3] = {};
  int32_t count = 0;
  std::string line = "p q r s ";
  SEPSCN(std::span<char>(line), three, count, std::span<int32_t>(lengths), 8);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(three[2], "Q ");
}

}  // namespace
}  // namespace braxo
