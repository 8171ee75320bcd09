// The named-data readers of the formula language (statement texts, patch names, value lists,
// property statements) on a run's named data, and what PREZAB makes of the table as a whole: its
// two warnings, the ZABQ debug switches and the KINEV set.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "formula/formula_case.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/statement_words.hpp"
#include "util/access/named_data.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatRun;

// The reader tests use read_named_data alone and call a reader directly, while the tests of PREZAB
// lay the run out first. The formula words are global, so a test that goes through several runs
// calls fresh_case before each.
class NamedDataReaders : public testing_support::FormulaCase {
 protected:
  // The run's named data read, without a layout.
  void read_named_data(const BrxdatRun& run) { read_run(run); }

  // The printed lines written since the last call (the printed output starts afresh).
  std::vector<std::string> take_printed() {
    // The lines are copied out first, because the recorder they are read from is destroyed before
    // a new one takes over the print unit.
    std::vector<std::string> lines = printed_lines();
    print_.reset();
    print_.emplace(kPrintUnit);
    return lines;
  }
};

std::string trimmed(const std::string& text) { return std::string(trim_right(text)); }

// FNDQ1L takes i as the entry to look at and moves it to the last entry it consumed. A caller
// stepping through the table therefore does not meet a continuation as a statement of its own.
TEST_F(NamedDataReaders, StatementTextsAreJoinedAcrossContinuations) {
  BrxdatRun run = testing_support::formula_run();  // entry 1: OBJNAM
  run.named_data("SOURCE2", "T1!INLET1", 'C', "=1.5*T1$");   // 2
  run.named_data("XX", "CONT", 'C', "+2");                   // 3: continuation of any set
  run.named_data("SOURC", "T1", 'C', "=9");                  // 4
  // 30 values of 39 characters joined: 1170 characters, cut at 1000.
  std::string long_text;
  // Each value is 38 letters, "+" and "$", 40 characters of which 39 are text. Entries 5 to 29
  // give 975 characters, and the cut at 1000 falls 25 characters into entry 30.
  for (int k = 0; k < 30; ++k) {
    const std::string piece = std::string(38, static_cast<char>('A' + k % 26)) + "+";
    long_text += piece;
    run.named_data("STORED", "LONG", 'C', piece + "$");       // 5..34
  }
  // Entry 34 still ends in "$", so this entry is the end of the chain. The index comes back as 35
  // although the text was already full at entry 30.
  run.named_data("STORED", "LAST", 'C', "1");                // 35
  run.named_data("STORED", "H1!HOT", 'C', "=A+$");           // 36: "$" in the last entry
  read_named_data(run);
  // The start indices in the cases are absolute entry numbers. This stops the test if formula_run
  // gains or loses a named-data entry, which would shift them all.
  ASSERT_EQ(NSPDAT, 36);

  struct Case {
    std::string what, set, item;
    int32_t i;
    std::string text;  // trimmed
    int32_t i_after;
  };
  const std::vector<Case> cases = {
      {"set prefix, patch suffix", "SOURCE", "T1", 2, "=1.5*T1+2!PATCH=INLET1", 3},
      {"any set and item", "*", "*", 2, "=1.5*T1+2!PATCH=INLET1", 3},
      {"set name shorter than the set", "SOURCE", "*", 4, "", 4},
      {"other item: continuations passed over", "SOURCE", "T2", 2, "", 3},
      {"1000 characters at most", "STORED", "*", 5, long_text.substr(0, 1000), 35},
      {"no entry after the $", "STORED", "H1", 36, "=A+$", 37},
  };
  for (const Case& c : cases) {
    int32_t i = c.i;
    // The old content shows that a call without a match blanks the text instead of leaving it as
    // it was. The length is 1000 in either case.
    std::string text = "previous";
    FNDQ1L(c.set, c.item, i, text);
    EXPECT_EQ(text.size(), 1000u) << c.what;
    EXPECT_EQ(trimmed(text), c.text) << c.what;
    EXPECT_EQ(i, c.i_after) << c.what;
  }
}

TEST_F(NamedDataReaders, PatchNameOfAText) {
  // The name ends at the next "!" or blank and is cut at 8 characters. The "!PATCH=" option may
  // stand before or after "!IF(".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=1!PATCH=ABCDEFGHIJ", "ABCDEFGH"},
      {"=1!PATCH=INLET!IF(A.GT.0)", "INLET"},
      {"=1!IF(A.GT.0)!PATCH=HOT", "HOT"},
      {"=1!PATCH=", ""},
      {"=1", ""},
  };
  for (const auto& [text, name] : cases) {
    // The text is padded to 1000 characters, the length FNDQ1L returns.
    EXPECT_EQ(FRMPAT(text + std::string(1000 - text.size(), ' ')).trimmed(), name) << text;
  }
}

TEST_F(NamedDataReaders, ValueListsAndTheirErrors) {
  // "1&2&...&n" in entries of 40 characters continued with "$".
  const auto add_list = [](BrxdatRun& run, const std::string& set, const std::string& item,
                           std::string list) {
    // A cut may fall inside a number: the first entry of R20 holds "1.5&" to "9.5&" in 36
    // characters and then "10.", with "5&11.5" opening the next. The list is only right if the
    // entries are joined before they are split at "&".
    while (list.size() > 40) {
      run.named_data(set, item, 'C', list.substr(0, 39) + "$");
      list = list.substr(39);
    }
    run.named_data(set, item, 'C', list);
  };
  // For example, numbers(3, ".5") gives "1.5&2.5&3.5".
  const auto numbers = [](int n, const std::string& suffix) {
    std::string list;
    for (int k = 1; k <= n; ++k) list += (k > 1 ? "&" : "") + std::to_string(k) + suffix;
    return list;
  };
  BrxdatRun run = testing_support::formula_run();
  add_list(run, "REALREAD", "R20", numbers(20, ".5"));
  add_list(run, "REALREAD", "R21", numbers(21, ".5"));
  add_list(run, "INTREAD", "I21", numbers(21, ""));
  add_list(run, "LOGREAD", "L21", [] {
    std::string list = "T";
    for (int k = 2; k <= 21; ++k) list += "&F";
    return list;
  }());
  run.named_data("REALREAD", "SKIP", 'C', " 9.0");  // begins with a blank: passed over
  run.named_data("REALREAD", "SKIP", 'C', "7.25&-1.E2");
  // BAD occurs in three sets, so each reader must match the set name as well as the item.
  run.named_data("REALREAD", "BAD", 'C', "1.0&X");
  run.named_data("INTREAD", "BAD", 'C', "1&Q");
  run.named_data("LOGREAD", "GOOD", 'C', "TRUE&F&T");
  // "T" and "TRUE" are accepted, but the Fortran form ".TRUE." is not.
  run.named_data("LOGREAD", "BAD", 'C', "T&.TRUE.");
  read_named_data(run);

  const std::string narsiz = "  NARSIZ==      20";  // the label " NARSIZ=" and WRNI1's "="
  struct Case {
    std::string what;
    std::function<bool()> read;
    bool result;
    std::vector<std::string> lines;
  };
  // The order of the cases matters, because the readers store into shared arrays that are not
  // cleared between calls. SKIP has two values, so the third real is still the 3.5 that the R21
  // list left there.
  const std::vector<Case> cases = {
      {"20 reals", [] { return RDQ1RL("R20"); }, true, {}},
      {"21 reals", [] { return RDQ1RL("R21"); }, false,
       {text40("READQ1:Too many reals into REALREAD line"), text40("       Minimum size is:"),
        narsiz}},
      {"21 integers", [] { return RDQ1IN("I21"); }, false,
       {text40("READQ1:Too many ints into INTREAD line. "), text40("       Minimum size is:"),
        narsiz}},
      {"21 logicals", [] { return RDQ1LG("L21"); }, false,
       {text40("READQ1:Too many logs into LOGREAD line. "), text40("       Minimum size is:"),
        narsiz}},
      {"blank value passed over", [] { return READQ1_LIST("SKIP", 1); }, true, {}},
      {"wrong real", [] { return RDQ1RL("BAD"); }, false, {text40("Wrong format of reals.")}},
      {"wrong integer", [] { return RDQ1IN("BAD"); }, false,
       {text40("Wrong format of integers.")}},
      {"logicals", [] { return RDQ1LG("GOOD"); }, true, {}},
      {"wrong logical", [] { return RDQ1LG("BAD"); }, false,
       {text40("Wrong format of logicals.")}},
      {"no list", [] { return RDQ1RL("NONE"); }, false, {}},
  };
  // Anything printed while the run was read is dropped, so the first case sees its own lines only.
  take_printed();
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(), c.result) << c.what;
    EXPECT_EQ(take_printed(), c.lines) << c.what;
    if (c.what == "21 reals") {
      // The first 20 are stored before the list is found too long.
      for (int k = 1; k <= 20; ++k) EXPECT_EQ(Q1RVAL[k], k + 0.5f) << k;
    }
    if (c.what == "21 integers") {
      for (int k = 1; k <= 20; ++k) EXPECT_EQ(Q1IVAL[k], k) << k;
    }
    if (c.what == "blank value passed over") {
      EXPECT_EQ(Q1RVAL[1], 7.25f);
      EXPECT_EQ(Q1RVAL[2], -100.0f);
      EXPECT_EQ(Q1RVAL[3], 3.5f);  // left from the list before
    }
    if (c.what == "logicals") {
      EXPECT_TRUE(Q1LVAL[1]);
      EXPECT_FALSE(Q1LVAL[2]);
      EXPECT_TRUE(Q1LVAL[3]);
    }
  }
}

TEST_F(NamedDataReaders, PropertyStatementsAreFoundAndAnnounced) {
  BrxdatRun run = testing_support::formula_run();
  run.named_data("PROPERTY", "RHO1", 'C', "=1.2");
  run.named_data("PROPERTY", "ENUL", 'C', "=1.E-5");
  read_named_data(run);
  struct Case {
    std::string name;
    bool nullpr;
    bool found;
    std::vector<std::string> lines;
  };
  // The name is printed in an 8-column field, so its four trailing blanks count when the text is
  // set to the right of the 40 columns.
  const std::vector<Case> cases = {
      {"RHO1", false, true, {text40("Formula used for setting RHO1    ")}},
      {"ENUL", true, true, {}},      // NULLPR: no line
      {"ENUT", false, false, {}},
      {"PROP", false, false, {}},    // first met in the set name, not the item name
  };
  take_printed();
  for (const Case& c : cases) {
    NULLPR = c.nullpr;
    EXPECT_EQ(ISPRFO(c.name, 4), c.found) << c.name;
    EXPECT_EQ(take_printed(), c.lines) << c.name;
  }
  // NULLPR is a global that fresh_formula_state does not reset.
  NULLPR = false;
}

TEST_F(NamedDataReaders, ObjectOptionWarnings) {
  struct Case {
    std::string what;
    std::vector<std::array<std::string, 3>> entries;
    std::vector<std::string> warning;
    bool zobini, zoboth;
    bool object_bits;
  };
  // STORE is no statement set, so nothing is compiled in the first case. In the second, the
  // "!ZABOB_1" in the ZABOB statement itself does not count as a use of the option, and the
  // warning is printed. In the third, the STORED statement names it and the warning disappears.
  const std::vector<Case> cases = {
      {"no statements", {{"STORE", "XX", "=1"}}, {}, false, false, false},
      {"ZABOB statement that no statement names",
       {{"ZABOB", "OB", "=ALL!ZABOB_1"}},
       {text40("WARNING! Zabquel could not find \"ZABOB_\""), text40("         option")},
       false, true, true},
      {"both", {{"ZABOB", "OB", "=ALL!ZABOB_1"}, {"STORED", "H1", "=1!ZABOB_1"}}, {}, false, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_case();
    BrxdatRun run = testing_support::formula_run();
    for (const auto& [set, item, value] : c.entries) run.named_data(set, item, 'C', value);
    lay_out(run);
    // Taken after the layout and before PREZAB, so an equal value afterwards means that PREZAB
    // reserved no storage.
    const int32_t nftot = NFTOT;
    take_printed();
    PREZAB();
    // Each warning and the line after it.
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = take_printed();
    // The warning text runs over two printed lines, and only the first contains "WARNING", so the
    // following line is collected with it.
    for (size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].find("WARNING") == std::string::npos) continue;
      warnings.push_back(lines[k]);
      if (k + 1 < lines.size()) warnings.push_back(lines[k + 1]);
    }
    EXPECT_EQ(warnings, c.warning);
    EXPECT_EQ(ZOBINI, c.zobini);
    EXPECT_EQ(ZOBOTH, c.zoboth);
    EXPECT_EQ(ZOBMSK != 0, c.object_bits);
    if (c.entries.front()[0] == "STORE") {
      EXPECT_EQ(NFORMS, 0);
      EXPECT_EQ(NFTOT, nftot);
      EXPECT_EQ(CNDMSK, 0);
    }
    // The object bits take one word per cell, at ZOBMSK + 1 to ZOBMSK + 60 for the 3 x 4 x 5 grid,
    // and hold no object yet after PREZAB.
    if (ZOBMSK != 0) {
      for (int32_t k = 1; k <= NX * NY * NZ; ++k) ASSERT_EQ(word_int(ZOBMSK + k), 0) << k;
    }
  }
}

TEST_F(NamedDataReaders, DebugSwitchesAndMovingObjects) {
  using Z = ZabquelDebugSwitches;
  struct Case {
    std::string what;
    std::vector<std::string> q1;
    bool debug, details;
    bool stored_only = false;
  };
  const std::vector<Case> cases = {
      {"no ZABQ block", {}, false, false},
      {"FULL without DEBUG", {"ZABQBEGIN", "FULL T", "ZABQEND"}, false, false},
      {"FULL with DEBUG", {"ZABQBEGIN", "DEBUG T", "FULL T", "ZABQEND"}, true, true},
      {"one detail", {"ZABQBEGIN", "DEBUG T", "STORED T", "SOURCE F", "ZABQEND"}, true, false,
       true},
  };
  // DEBUG is left out because it is checked separately. A new detail switch must be added here, or
  // no case will test it.
  constexpr bool Z::*details[] = {&Z::INITIAL, &Z::SOURCE, &Z::STORED, &Z::PROPERTY, &Z::ZABOB,
                                  &Z::MAKE,    &Z::XGRID,  &Z::YGRID,  &Z::ZGRID,    &Z::TGRID,
                                  &Z::FORMULA, &Z::KINEV,  &Z::PRINT,  &Z::LINE,     &Z::FULL};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_case();
    BrxdatRun run = testing_support::formula_run();
    run.named_data("STORED", "H1", 'C', "=1");
    run.named_data("KINEV", "BVHFILE", 'C', "walk.bvh");
    run.named_data("KINEV", "MOVPOR", 'L', "T");
    lay_out(run);
    // The Q1 file has to be in place before PREZAB, which sets the switches from its ZABQ block.
    if (!c.q1.empty()) use_q1(c.q1);
    PREZAB();
    EXPECT_EQ(zabquel_debug.DEBUG, c.debug);
    for (bool Z::*d : details) {
      const bool stored = d == &Z::STORED;
      // FULL with DEBUG turns on every switch in the table, FULL included. "STORED T" turns on
      // STORED alone.
      EXPECT_EQ(zabquel_debug.*d, c.details || (c.stored_only && stored));
    }
    const std::vector<std::string> lines = printed_lines();
    EXPECT_EQ(has_line(lines, "Zabquel debug activated"), c.debug);
    // An index equal to lines.size() means the line was not found. The moving-object values are
    // printed only under DEBUG, lkinev and movpor on the same line.
    const size_t pair = find_line(lines, "lkinev");
    EXPECT_EQ(pair < lines.size(), c.debug);
    if (pair < lines.size()) {
      EXPECT_NE(lines[pair].find("movpor"), std::string::npos);
    }
    // BVHFILE alone turns the moving objects on; their object bits are reserved.
    EXPECT_TRUE(LKINEV);
    EXPECT_TRUE(MOVPOR);
    // fresh_case sets the counter back to 0, so this is one call for each run.
    EXPECT_EQ(skinev_calls, 1);
    // No statement here uses ZABOB, so the bits are reserved on account of the moving objects.
    EXPECT_NE(ZOBMSK, 0);
  }
}

}  // namespace
}  // namespace braxo
