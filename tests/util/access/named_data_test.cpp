/*
 * Checks the table of named entries, where a set name and an item name lead to a value kept as
 * text. Tests fill SPEDAT through add or SPDPUT, with NSPDAT as the count, then read values back
 * through typed getters that leave the caller's variable alone when the lookup or a numeric
 * conversion fails. SPDPUT also writes a trace line to the unit held in FREFTB[14]. Table and
 * count are global, so the fixture clears them around each test.
 */
#include "util/access/named_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "support/global_state.hpp"
#include "support/named_entries.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

constexpr int RESULT_UNIT = 43;

constexpr auto entry = testing_support::spedat_entry;

class NamedData : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    // The full-table test raises NSPDAT without writing the entries below it, so these must hold
    // known, empty text when a search passes over them.
    for (auto& e : SPEDAT) e = "";
    NSPDAT = 0;
  }
  void TearDown() override {
    for (auto& e : SPEDAT) e = "";
    testing_support::reset_global_state();
  }
  // Entries are numbered from 1, so the count is also the index of the last one. There is no check
  // against NSPM here.
  static void add(const std::string& e) { SPEDAT[++NSPDAT] = e; }
};

TEST_F(NamedData, ValuesConvertByModeWhateverTheTypeLetter) {
  add(entry("SET", "TWELVE", 'R', "12"));
  add(entry("SET", "EXPONENT", 'R', "-1.5E3"));
  add(entry("SET", "LEADING", 'R', "   2.5"));
  add(entry("SET", "COUNT", 'I', "42"));
  add(entry("SET", "TRUE", 'L', "TRUE"));
  add(entry("SET", "F", 'L', "F"));
  add(entry("SET", "DOTTRUE", 'L', ".TRUE."));
  add(entry("SET", "TEXT", 'C', "some words"));

  float r = 0.0f;
  SPDGTR("SET", "TWELVE", r);
  EXPECT_EQ(r, 12.0f);
  SPDGTR("SET", "EXPONENT", r);
  EXPECT_EQ(r, -1500.0f);
  SPDGTR("SET", "LEADING", r);
  EXPECT_EQ(r, 2.5f);
  SPDGTR("SET", "COUNT", r);  // an integer entry read as a real
  EXPECT_EQ(r, 42.0f);

  int32_t i = 0;
  SPDGTI("SET", "COUNT", i);
  EXPECT_EQ(i, 42);
  SPDGTI("SET", "TWELVE", i);  // a real entry read as an integer
  EXPECT_EQ(i, 12);

  struct LogicalCase {
    const char* item;
    bool expected;
  };
  for (const LogicalCase& c : {LogicalCase{"TRUE", true}, LogicalCase{"F", false},
                               LogicalCase{"DOTTRUE", false}}) {
    // Starting from the opposite value exposes a call that changes nothing. It also shows that
    // ".TRUE." is stored as false and does not count as unreadable.
    bool l = !c.expected;
    SPDGTL("SET", c.item, l);
    EXPECT_EQ(l, c.expected) << c.item;
    Logical word = !c.expected;
    SPDGTL("SET", c.item, word);
    EXPECT_EQ(static_cast<bool>(word), c.expected) << c.item;
  }

  // The string's current length acts as the field width: four characters receive "some" and the
  // string does not grow. The 44-column text is padded, 10 characters plus 34 blanks.
  std::string shorter(4, '?');
  SPDGTC("SET", "TEXT", shorter);
  EXPECT_EQ(shorter, "some");
  FixedText<44> longer("????");
  SPDGTC("SET", "TEXT", longer);
  EXPECT_EQ(longer.str(), "some words" + std::string(34, ' '));
}

TEST_F(NamedData, MissingOrUnreadableEntriesKeepTheCallersDefault) {
  add(entry("SET", "WORD", 'R', "abc"));
  add(entry("SET", "FRACTION", 'I', "12.5"));
  add(entry("SET", "BLANK", 'R', ""));
  // A number followed by other text is refused as a whole; the leading 1.0 is not taken.
  add(entry("SET", "TRAILING", 'R', "1.0 x"));

  for (const char* item : {"MISSING", "WORD", "BLANK", "TRAILING"}) {
    float r = 7.5f;
    SPDGTR("SET", item, r);
    EXPECT_EQ(r, 7.5f) << item;
  }
  // "12.5" is not cut to 12 for an integer read, while "12" under type R is accepted in the test
  // above.
  for (const char* item : {"MISSING", "FRACTION", "BLANK"}) {
    int32_t i = -3;
    SPDGTI("SET", item, i);
    EXPECT_EQ(i, -3) << item;
  }
  bool l = true;
  SPDGTL("OTHER", "WORD", l);
  EXPECT_TRUE(l);
  std::string c = "default";
  SPDGTC("OTHER", "WORD", c);
  EXPECT_EQ(c, "default");

  // SPDGET reports both cases with IERR = 1 and changes no output.
  for (const auto& [item, mode] : std::vector<std::pair<const char*, int>>{
           {"MISSING", 1}, {"MISSING", 2}, {"MISSING", 3}, {"MISSING", 4}, {"WORD", 1},
           {"FRACTION", 2}, {"BLANK", 1}, {"BLANK", 2}}) {
    float r = 1.0f;
    int32_t i = 2;
    bool lv = true;
    std::string text = "keep";
    int32_t ierr = 0;
    SPDGET("SET", item, mode, r, i, lv, text, ierr);
    EXPECT_EQ(ierr, 1) << item << " mode " << mode;
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(lv);
    EXPECT_EQ(text, "keep");
  }
}

TEST_F(NamedData, KeysAreCutAndFoldedToUpperCase) {
  // These names are exactly 10 and 15 characters long, the lengths to which longer keys are cut
  // before comparison.
  add(entry("LONGSETNAM", "LONGITEMNAME123", 'I', "1"));
  add(entry("SET", "ITEM", 'I', "2"));
  add(entry("SET", "ITEM", 'I', "3"));  // the earlier entry wins
  // The getter folds the key it is asked for but not the stored name, so this lower-case entry
  // matches neither spelling.
  add(entry("lower", "case", 'I', "4"));

  int32_t i = 0;
  SPDGTI("longsetnam", "longitemname123", i);
  EXPECT_EQ(i, 1);
  i = 0;
  SPDGTI("LONGSETNAMEXTRA", "LONGITEMNAME123EXTRA", i);
  EXPECT_EQ(i, 1);
  SPDGTI("Set", "iTem", i);
  EXPECT_EQ(i, 2);
  i = 0;
  SPDGTI("lower", "case", i);
  EXPECT_EQ(i, 0);
  SPDGTI("LOWER", "CASE", i);
  EXPECT_EQ(i, 0);
  // Entries beyond the count are never searched.
  SPEDAT[NSPDAT + 1] = entry("BEYOND", "COUNT", 'I', "5");
  SPDGTI("BEYOND", "COUNT", i);
  EXPECT_EQ(i, 0);
}

TEST_F(NamedData, PutWritesTheEntryLayoutAndATraceLine) {
  RecordedUnit result(RESULT_UNIT);
  FREFTB[14].LU = RESULT_UNIT;
  int32_t ierr = -1;
  // The mode picks which of the four value arguments is stored: 1 real, 2 integer, 3 logical, 4
  // text. The others are fillers.
  SPDPUT("THINPLATE", "THICKNESS", 1, 12.0f, 0, false, "", ierr);
  EXPECT_EQ(ierr, 0);
  SPDPUT("THINPLATE", "COUNT", 2, 0.0f, -42, false, "", ierr);
  SPDPUT("THINPLATE", "ON", 3, 0.0f, 0, true, "", ierr);
  SPDPUT("SETNAMETOOLONG", "ITEMNAMETOOLONG123", 4, 0.0f, 0, false,
         "a value text longer than the forty columns it gets", ierr);
  SPDPUT("lower", "item", 2, 0.0f, 5, false, "", ierr);
  ASSERT_EQ(NSPDAT, 5);

  // Numbers are right-aligned in 14 columns, and reals keep six significant digits, so 12 reads
  // back exactly.
  const std::vector<std::string> expected = {
      entry("THINPLATE", "THICKNESS", 'R', "   1.20000E+01"),
      entry("THINPLATE", "COUNT", 'I', "           -42"),
      entry("THINPLATE", "ON", 'L', "T"),
      entry("SETNAMETOO", "ITEMNAMETOOLONG", 'C', "a value text longer than the forty colum"),
      entry("lower", "item", 'I', "             5"),
  };
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(SPEDAT[n].str(), expected[n - 1]) << n;

  float r = 0.0f;
  SPDGTR("thinplate", "thickness", r);
  EXPECT_EQ(r, 12.0f);
  int32_t i = 0;
  SPDGTI("THINPLATE", "COUNT", i);
  EXPECT_EQ(i, -42);
  SPDGTI("lower", "item", i);  // stored unfolded: never found
  EXPECT_EQ(i, -42);

  std::vector<std::string> trace;
  for (const std::string& e : expected) trace.push_back(" " + e.substr(0, 40));
  EXPECT_EQ(result.records(), trace);
}

TEST_F(NamedData, PutIntoAFullTableChangesNothing) {
  RecordedUnit result(RESULT_UNIT);
  FREFTB[14].LU = RESULT_UNIT;
  NSPDAT = NSPM;
  SPEDAT[NSPM] = entry("LAST", "ENTRY", 'I', "1");
  int32_t ierr = 0;
  SPDPUT("NEW", "ENTRY", 2, 0.0f, 9, false, "", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(NSPDAT, NSPM);
  EXPECT_EQ(SPEDAT[NSPM].str(), entry("LAST", "ENTRY", 'I', "1"));
  EXPECT_TRUE(result.records().empty());

  // One free slot is enough: the new entry goes to index NSPM itself, over the text placed there
  // above.
  NSPDAT = NSPM - 1;
  SPDPUT("NEW", "ENTRY", 2, 0.0f, 9, false, "", ierr);
  EXPECT_EQ(ierr, 0);
  int32_t i = 0;
  SPDGTI("NEW", "ENTRY", i);
  EXPECT_EQ(i, 9);
}

}  // namespace
}  // namespace braxo
