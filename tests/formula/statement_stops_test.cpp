// Statements that cannot be compiled: each stops the run (exit status 1) with its own lines on
// the result file (unit 14, with the statement's text where the fatal formula error prints it)
// and on the printed output, and never writes beyond the work array's in-core limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/storage_requests.hpp"
#include "formula/formula_case.hpp"
#include "formula/statement_parser.hpp"
#include "util/access/named_data.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatRun;

// One entry of the named data. A long statement is spread over several of these with the same set
// and item; a "$" at the end of the value says that the next entry carries on.
struct Entry {
  std::string set, item, value;
};

// The entries of one long statement text: values of 39 characters and "$".
std::vector<Entry> long_statement(const std::string& set, const std::string& item,
                                  std::string text) {
  // A text of up to 40 characters goes out whole. A longer one gives up 39 characters a pass,
  // which leaves the 40th place for the "$". So 100 characters become entries of 39, 39 and 22
  // characters, the last without "$".
  std::vector<Entry> entries;
  while (text.size() > 40) {
    entries.push_back({set, item, text.substr(0, 39) + "$"});
    text = text.substr(39);
  }
  entries.push_back({set, item, text});
  return entries;
}

// Joins count copies of the name with count - 1 plus signs, so 50 copies of "A" make 49 operators
// and a text of 1 + 50 + 49 = 100 characters. A count below 1 still gives one name.
std::string repeated_sum(const std::string& name, int count) {
  std::string text = "=" + name;
  for (int k = 1; k < count; ++k) text += "+" + name;
  return text;
}

// Lays out a run from a table row, lets PREZAB stop on it and compares both outputs. The row lists
// the entries and expected lines; the line telling where the statement stands is worked out here,
// because it depends on where the entries land in the named data.
class StatementStops : public testing_support::FormulaCase {
 protected:
  // The result lines are compared as a whole, the printed ones as the tail of the output. The
  // printed list needs at least two lines, since run_case inserts one ahead of its last two. In a
  // case of several entries no value may be empty, because the search for the statement's first
  // entry reads each value's last character.
  struct Case {
    std::string what;
    std::vector<Entry> entries;
    std::vector<std::string> result;   // unit 14
    std::vector<std::string> printed;  // printed output before " error stop"
  };

  void run_case(const Case& c) {
    SCOPED_TRACE(c.what);
    fresh_case();
    BrxdatRun run = testing_support::formula_run();
    for (const Entry& e : c.entries) run.named_data(e.set, e.item, 'C', e.value);
    lay_out(run);
    expect_error_stop([] { PREZAB(); });
    EXPECT_EQ(result_lines(), c.result);
    // Every case stops at its last statement: the line naming its (first) entry comes before
    // the closing two lines.
    std::size_t first = c.entries.size() - 1;
    while (first > 0 && c.entries[first - 1].value.back() == '$') --first;
    // The case's entries are the last ones in the named data, so the number counts back from
    // NSPDAT. For the 49-token statement, three entries of which the first two end in "$", first
    // is 0 and the entry is NSPDAT - 2. With two separate statements first is 1 and the entry is
    // NSPDAT itself.
    const int32_t entry = NSPDAT - static_cast<int32_t>(c.entries.size() - first) + 1;
    const std::string place = named_data_entry_place(entry);
    // The expected line below is built from this same place text, so a place without a line number
    // could match on both sides unnoticed. This check rules that out.
    EXPECT_NE(place.find("line "), std::string::npos) << entry;
    std::vector<std::string> printed = c.printed;
    printed.insert(printed.end() - 2, " Named-data entry at " + place + ": set " +
                                          c.entries[first].set + ", item " +
                                          c.entries[first].item + ".");
    expect_printed_tail(printed, c.what);
  }
};

// Each row puts its faulty statement last, so whatever stands before it has to compile. That is
// how the rows with limits work: the earlier statements fill the table and the last one goes over.
TEST_F(StatementStops, EachMalformedStatementStopsWithItsLines) {
  const auto abort = [](std::vector<std::string> before = {}) { return abort_lines(before); };
  // M1 to M31 are one more than the 30 that the printed message gives as NMK2ZQ. Only the last is
  // too many, hence the single expected result line " =31".
  std::vector<Entry> make31;
  for (int k = 1; k <= 31; ++k) {
    make31.push_back({"MAKE", "M" + std::to_string(k), "=" + std::to_string(k)});
  }
  // N1..N101 in statements of 40 names at most.
  std::vector<Entry> names101;
  // Ends up holding the third statement, N81 to N101, the one that stops the run: k takes 1, 41
  // and 81, and the inner loop's bound of 102 ends it at N101. No statement has more than 40
  // names, so the limit is reached by names adding up over statements. The text has 86 characters,
  // of which the result file shows 80.
  std::string last_names;
  for (int k = 1; k <= 101; k += 40) {
    last_names = "=N" + std::to_string(k);
    for (int j = k + 1; j < std::min(k + 40, 102); ++j) last_names += "+N" + std::to_string(j);
    for (const Entry& e : long_statement("STORED", "H1", last_names)) names101.push_back(e);
  }
  // 50 names with 49 plus signs. It is the operators that give the row its name, and the 100
  // characters are cut to 80 in the expected result line.
  const std::string tokens49 = repeated_sum("A", 50);
  // 995 characters; the rewrite of U1[1] adds nine.
  std::string long_text = "=U1[1]";
  while (long_text.size() < 994) long_text += "+A";
  // The loop starts from 6 characters and adds two at a time, so it ends at exactly 994. This
  // digit turns the last name into A1 and makes the length 995: within 1000 as written, but 1004
  // after the nine added characters.
  long_text += "1";

  // Object 8 is the first one refused because object n has its cell-centre bit at 4n: 28 for
  // object 7, still inside a 32-bit word, but 32 for object 8. The row "=A)+(B" has as many left
  // as right brackets, so a plain count would let it pass; only their order is wrong.
  const std::vector<Case> cases = {
      {"patch that no patch bears",
       {{"STORED", "H1!NOPE", "=1"}},
       {" PATCH command with NOPE     name not found"},
       abort()},
      {"object that no ZABOB statement places",
       {{"ZABOB", "OB", "=ALL!ZABOB_1"}, {"INITIAL", "U1", "=1!ZABOB_2"}},
       {" No ZABOB statement places object 2 (!ZABOB_2)"},
       abort()},
      {"LONGNAME of no variable",
       {{"LONGNAME", "XX", "Heading"}},
       {" \"XX\" is no variable whose field a LONGNAME statement names"},
       abort()},
      {"INITIAL of no variable",
       {{"INITIAL", "XX", "=1"}},
       {" Stored or solved XX variable not found"},
       abort()},
      {"SOURCE of no variable",
       {{"SOURCE", "QQ!INLET", "=1"}},
       {" Stored or solved QQ variable not found"},
       abort()},
      {"RESI( of no variable",
       {{"STORED", "H1", "=RESI(XX)!RESIDU"}},
       {" Stored or solved XX variable not found"},
       abort()},
      {"!EQCOEF without a coefficient",
       {{"STORED", "H1", "=1!EQCOEF"}},
       {" Stored or solved  variable not found"},
       abort()},
      {"PRNDTL( of no variable",
       {{"PROPERTY", "PRNDTL(XX)", "=1"}},
       {" Stored or solved XX variable not found"},
       abort()},
      {"IMAT relation",
       {{"STORED", "H1", "=1!IMAT#3"}},
       {" Invalid kind of logical operand into IMAT Zabquel option for"},
       abort()},
      {"MAKEX",
       {{"MAKEX", "M1", "=1"}},
       {},
       {text40("Invalid MAKE Zabquel command;run aborted"), " " + std::string(40, '-')}},
      {"MAKE of a stored variable",
       {{"MAKE", "U1", "=1"}},
       {" U1              is stored variable in MAKE Zabquel statement", " =1"},
       abort()},
      {"MAKE name declared earlier",
       {{"MAKE", "M1", "=1"}, {"MAKE", "M1", "=2"}},
       {" M1              variable was declared earlier", " =2"},
       abort()},
      {"31st MAKE",
       make31,
       {" =31"},
       abort({text40("Zabquel: Too many MAKE statements.Please"),
              text40("         increase NMK2ZQ in ZABQLC and  "),
              text40("         rebuild BRAXO. Minimum size is:"), "   NMK2ZQ=      30"})},
      {"left bracket unpaired",
       {{"STORED", "H1", "=(A"}},
       {" Unpaired left bracket(s)", " =(A"},
       abort()},
      {"right bracket unpaired",
       {{"STORED", "H1", "=A)"}},
       {" Unpaired right bracket(s)", " =A)"},
       abort()},
      {"right bracket before its left one",
       {{"STORED", "H1", "=A)+(B"}},
       {" Unpaired right bracket(s)", " =A)+(B"},
       abort()},
      {"49 tokens",
       long_statement("STORED", "H1", tokens49),
       {" " + tokens49.substr(0, 80)},
       abort({text40("Very complex formula. Please, increase  "),
              text40("NOPRND parameter in ZABQLC file.        ")})},
      {"101 names",
       names101,
       {" " + last_names.substr(0, 80)},
       abort({text40("Very complex formula. Please, increase  "),
              text40("dimension of CNAMOP array.              ")})},
      {"operand with two points",
       {{"STORED", "H1", "=2.5.1"}},
       {" =2.5.1"},
       abort()},
      {"PWLF file name with a point",
       {{"STORED", "H1", "=PWLF(T.DAT&X)"}},
       {" =PWLF(T.DAT&X)"},
       abort()},
      {"PWLF file that is not there",
       {{"STORED", "H1", "=PWLF(NOFILE&X)"}},
       {" File not found: NOFILE", " =PWLF(NOFILE&X)"},
       abort({text40("Incorrect use of PWLF Zabquel function. ")})},
      {"sign behind *",
       {{"STORED", "H1", "=A*-B"}},
       {" Operator followed by a sign: *-", " =A*-B"},
       abort()},
      {"sign behind ^",
       {{"STORED", "H1", "=A^-2"}},
       {" Operator followed by a sign: ^-", " =A^-2"},
       abort()},
      {"sign behind the leading sign",
       {{"STORED", "H1", "=-+A"}},
       {" Operator followed by a sign: -+", " =-+A"},
       abort()},
      {"sign behind / in an IF part",
       {{"STORED", "H1", "=1!IF(A.GT.B/-2)"}},
       {" Operator followed by a sign: /-", " =1!IF(A.GT.B/-2)"},
       abort()},
      {"empty operand",
       {{"STORED", "H1", "=A*()"}},
       {" Empty operand in Zabquel formula", " =A*()"},
       abort()},
      {"empty IF part",
       {{"STORED", "H1", "=1!IF()"}},
       {" Empty operand in Zabquel formula", " =1!IF()"},
       abort()},
      {"ZABOB statement without its object",
       {{"ZABOB", "OB", "=ALL"}},
       {" ZABOB statement without \"!ZABOB_\" object number", " =ALL"},
       abort()},
      {"object 8 of a ZABOB statement (bit 32)",
       {{"ZABOB", "OB", "=ALL!ZABOB_8"}},
       {" Invalid \"!ZABOB_\" object number: 8", " =ALL!ZABOB_8"},
       abort()},
      {"object 0",
       {{"INITIAL", "U1", "=1!ZABOB_0"}},
       {" Invalid \"!ZABOB_\" object number: 0", " =1!ZABOB_0"},
       abort()},
      {"object without number",
       {{"STORED", "H1", "=1!ZABOB_"}},
       {" Invalid \"!ZABOB_\" object number:", " =1!ZABOB_"},
       abort()},
      {"rewrite beyond 1000 characters",
       long_statement("STORED", "H1", long_text),
       {" Zabquel statement longer than 1000 characters after rewriting",
        " " + long_text.substr(0, 80)},
       abort()},
  };
  // Guards the last row: with another length the rewrite might stay within 1000 characters, or the
  // text might be too long before it.
  ASSERT_EQ(long_text.size(), 995u);
  for (const Case& c : cases) run_case(c);
}

// An operator *, / or ^ with no operand in front of it would stand on the placeholder 0 as a
// sign does (A**2 would be A*0*2): the statement stops, naming the operator's columns in its
// entry (whose text begins in column 27) and what to write instead.
TEST_F(StatementStops, AnOperatorWithoutOperandStopsNamingItsColumns) {
  // The construct is the piece of the text that the message has to quote, and its first occurrence
  // gives the expected columns. The power flag picks which of the two hints is due.
  struct Case {
    std::string text, construct;
    bool power;
  };
  const Case cases[] = {
      {"=XG**2", "**", true},         {"=XG*/2", "*/", false},
      {"=*XG", "*", false},           {"=-*XG", "-*", false},
      {"=1!IF(XG^*2.GT.1)", "^*", false}, {"=MAX(XG&*2)", "&*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fresh_case();
    BrxdatRun run = testing_support::formula_run();
    // The suffix follows the construct, so it does not shift the columns, and the longest text
    // still fits in one entry.
    run.named_data("STORED", "H1", 'C', c.text + "!SWPFIN");
    lay_out(run);
    expect_error_stop([] { PREZAB(); });
    EXPECT_EQ(result_lines(),
              (std::vector<std::string>{" Operator with no operand in front of it: " + c.construct,
                                        " " + c.text + "!SWPFIN"}));
    const std::vector<std::string> lines = printed_lines();
    // The checks below read the sixth and fifth lines from the end, so a shorter output must end
    // the test here.
    ASSERT_GE(lines.size(), 6u);
    // The find gives an offset from 0, which is added to the column of the text's first character.
    // In "=XG**2" the "**" is at offset 3, so it takes columns 30 to 31.
    const int first = 27 + static_cast<int>(c.text.find(c.construct));
    const int last = first + static_cast<int>(c.construct.size()) - 1;
    // The statement is the last entry and takes one line, so its line is NSPDAT - 1 below that of
    // the first entry.
    const std::string place = ", line " + std::to_string(named_data_source.first_line + NSPDAT - 1) +
                              ", columns " + std::to_string(first) + "-" + std::to_string(last) +
                              " (STORED H1): \"" + c.construct + "\".";
    const std::string& place_line = lines[lines.size() - 6];
    // Only the end of the line is compared, leaving open what stands before ", line". The min
    // keeps the start from wrapping below zero when the line is shorter than the expected text;
    // the comparison then simply fails.
    EXPECT_EQ(place_line.substr(place_line.size() - std::min(place_line.size(), place.size())),
              place);
    EXPECT_EQ(lines[lines.size() - 5],
              c.power ? " The language has no operator **: a power is written A^B."
                      : " Each of the operators * / ^ stands between two operands.");
  }
}

TEST_F(StatementStops, AWorkArrayTooSmallStopsBeforeNFMAX) {
  struct Case {
    std::string what;
    std::vector<Entry> entries;
    // Each value ends inside one particular reservation, so that this one fails and those before
    // it fit. For the condition bits, 24 + 120 + 30 covers header, record and slabs but only half
    // of the 60 words that come next.
    int32_t room;  // words left above NFTOT after the layout
  };
  // One header and one record need 24 words; the object bits, the ten slabs and the condition
  // bits 60 + 120 + 60.
  const std::vector<Case> cases = {
      {"header", {{"STORED", "H1", "=1"}}, 10},
      {"records", {{"STORED", "H1", "=1"}}, 20},
      {"condition bits", {{"STORED", "H1", "=1"}}, 24 + 120 + 30},
      {"temporary slabs", {{"STORED", "H1", "=1"}}, 24 + 50},
      {"object bits", {{"ZABOB", "OB", "=ALL!ZABOB_1"}, {"INITIAL", "U1", "=1!ZABOB_1"}}, 48 + 30},
      {"MAKE store", {{"MAKE100", "BIG", "=1"}}, 17 + 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_case();
    BrxdatRun run = testing_support::formula_run();
    for (const Entry& e : c.entries) run.named_data(e.set, e.item, 'C', e.value);
    lay_out(run);
    // Set after the layout, because NFTOT is known only then and the layout itself must not meet
    // the limit.
    NFMAX = NFTOT + c.room;
    const float beyond = 12345.0f;
    // A marker in the first word past the limit. It is stored and read back without arithmetic, so
    // the exact comparison below holds unless something writes there.
    F[NFMAX + 1] = beyond;
    expect_error_stop([] { PREZAB(); });
    // The refused request must not have been added to the total either.
    EXPECT_LE(NFTOT, NFMAX);
    EXPECT_EQ(F[NFMAX + 1], beyond);
    EXPECT_TRUE(has_line(printed(), "F-array too small"));
  }
}

// Calls PARSING directly on a layout without statements, not by way of PREZAB. The text "=1" is
// well formed, so the stop comes from the way of calling and not from the formula.
TEST_F(StatementStops, CompilingInPlaceWithoutStatementsStops) {
  lay_out(testing_support::formula_run());
  std::string text = "=1";
  expect_error_stop([&] { PARSING(text, 1, KIND_ZABOB, true); });
  expect_printed_tail({text40("Invalid use of PARSING subroutine."),
                       text40("No found Zabquel formula; run aborted."),
                       " " + std::string(40, '-')},
                      "in place");
}

}  // namespace
}  // namespace braxo
