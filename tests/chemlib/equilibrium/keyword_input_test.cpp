// The equilibrium keyword input: problem types from the keyword flags with every message of the
// END tests, the data keywords, remarks and comments, continued problems, the fixed-species limit,
// and input that is refused or ends early.
#include "chemlib/equilibrium/keyword_input.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "window/console/program_stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using kinetics_testing::Mechanism;
using kinetics_testing::UnitFile;
using testing_support::RecordedUnit;
using testing_support::records_of_stop;

// INPUT also appears as text in an expected message ("keyword input on unit 51 ended before END"),
// so changing the unit number breaks that comparison.
constexpr int32_t LINK = 50, INPUT = 51, OUT = 52;

// H and O with the species named (atoms from the names H, O, H2, O2, OH, H2O).
Mechanism mechanism_of(const std::vector<std::string>& names) {
  // Atom counts come from the spelling of the name, so only the six names listed above work; any
  // other name gets zero H and zero O.
  Mechanism m;
  m.elements = {{"H", 1.00797}, {"O", 15.9994}};
  for (const std::string& n : names) {
    // The conditions chain from left to right and || binds tighter than ?:, so "H2O" falls past
    // "H", matches the second test and gets h = 2; the next line gives it o = 1.
    const int32_t h = n == "H" ? 1 : n == "H2" || n == "H2O" ? 2 : n == "OH" ? 1 : 0;
    const int32_t o = n == "O" || n == "OH" || n == "H2O" ? 1 : n == "O2" ? 2 : 0;
    // The third value is a rough number rather than a molar mass: H2O gets 1 + 2 + 16 = 19. Every
    // species shares one fit, so these mechanisms suit checks of the input reading, not of
    // thermodynamic results.
    m.species.push_back({n, {h, o}, 1.0 + h + 16.0 * o, kinetics_testing::H2O_FIT});
  }
  return m;
}
// The order fixes the indices used in the tests: X[0] is H2, X[1] is O2 and KNAME[2] is H2O.
const std::vector<std::string> SIX = {"H2", "O2", "H2O", "OH", "H", "O"};

// The caller of EQKEYI: its link file, arrays and outputs, kept from call to call.
class KeywordCaller {
 public:
  // The defaults leave spare room, 8 places for six species and 3 for two elements, so the tests
  // can see what happens beyond KK. Smaller values provoke the dimension errors.
  explicit KeywordCaller(const std::vector<std::string>& names = SIX, int32_t kdim = 8,
                         int32_t mdim = 3)
      : link_(LINK, kinetics_testing::framed(kinetics_testing::link_records(mechanism_of(names)))),
        KDIM(kdim),
        MDIM(mdim) {
    int32_t leni = 0, lenr = 0, lenc = 0;
    // The work arrays must be sized from the lengths reported for this link file before EQKEYI is
    // called, because call() passes their sizes as the available space.
    CKLKVR(LINK, OUT, leni, lenr, lenc);
    ICKWRK.assign(static_cast<size_t>(leni), 0);
    RCKWRK.assign(static_cast<size_t>(lenr), 0.0);
    CCKWRK.assign(static_cast<size_t>(lenc), std::string(16, ' '));
    // The '#' filling marks names that were never written; the element dimension test relies on
    // finding it intact.
    ENAME.assign(static_cast<size_t>(MDIM), std::string(16, '#'));
    KNAME.assign(static_cast<size_t>(KDIM), std::string(16, ' '));
    // Starting from -1 separates an entry that EQKEYI cleared to 0 from one it never touched,
    // including the entries past the last species.
    X.assign(static_cast<size_t>(KDIM), -1.0);
    KFIX.assign(static_cast<size_t>(KDIM), 0);
    XFIX.assign(static_cast<size_t>(KDIM), 0.0);
  }
  ~KeywordCaller() { std::filesystem::remove(input_path_); }

  // Reads one problem from these lines; returns what was written on the output unit.
  std::vector<std::string> read(const std::vector<std::string>& lines) {
    // The recorder has to exist before the call and until its records are fetched, so it is a
    // local around both steps.
    RecordedUnit out(OUT);
    call(lines);
    return out.records();
  }
  // The same for input that must stop the program.
  std::vector<std::string> read_to_stop(const std::vector<std::string>& lines) {
    return records_of_stop(OUT, 1, [&] { call(lines); });
  }

  // Writes the lines to the input file, opens it on INPUT and runs EQKEYI with the members as its
  // arguments. Since the members are not reset here, a second call sees what the first one left,
  // as a continued problem needs.
  void call(const std::vector<std::string>& lines) {
    {
      // The inner block closes the stream, which flushes the lines to disk before the unit opens
      // the same path. Opening it also truncates the text of the previous call.
      std::ofstream file(input_path_);
      for (const std::string& line : lines) file << line << '\n';
    }
    recio::OpenOptions options;
    options.file = input_path_;
    options.status = recio::FileStatus::Old;
    recio::open_unit(INPUT, options);
    try {
      EQKEYI(INPUT, OUT, LINK, static_cast<int32_t>(ICKWRK.size()),
             static_cast<int32_t>(RCKWRK.size()), static_cast<int32_t>(CCKWRK.size()), MDIM, KDIM,
             ICKWRK.data(), RCKWRK.data(), CCKWRK, MM, KK, ENAME, KNAME, NOP, KMON, X.data(), T,
             TEST, P, PEST, LCNTUE, NFIX, KFIX.data(), XFIX.data());
    } catch (...) {
      // An exception leaving EQKEYI must still release the unit, or the next open of INPUT would
      // meet a connected unit. It is then rethrown so that read_to_stop can see the stop.
      recio::close_unit(INPUT);
      throw;
    }
    recio::close_unit(INPUT);
  }

  // The link file member comes first so that it is built before the constructor body reads it. The
  // input path holds the process number, which keeps test processes running side by side apart;
  // callers within one process share the path, and each call rewrites the file.
  UnitFile link_;
  std::string input_path_ =
      ::testing::TempDir() + "braxo-keyword-input-" + std::to_string(::getpid());
  int32_t KDIM, MDIM;
  std::vector<int32_t> ICKWRK;
  std::vector<double> RCKWRK;
  std::vector<std::string> CCKWRK, ENAME, KNAME;
  // The -1 values here and below are ones the tests do not expect back, so an output left unset
  // shows up in a comparison.
  int32_t MM = -1, KK = -1, NOP = -1, KMON = -1, NFIX = -1;
  std::vector<double> X;
  double T = -1.0, TEST = -1.0, P = -1.0, PEST = -1.0;
  // Starts false so that the first call begins a new problem; afterwards the value left by one
  // call is handed to the next.
  bool LCNTUE = false;
  std::vector<int32_t> KFIX;
  std::vector<double> XFIX;
};

// A line as echoed: a blank, then its 80 columns.
std::string echo(const std::string& line) {
  // The resize both pads and cuts: "END" becomes one blank, three letters and 77 blanks, 81
  // characters in all.
  std::string e = " " + line;
  e.resize(81, ' ');
  return e;
}

// The lines after the echo of END.
std::vector<std::string> after_end(const std::vector<std::string>& lines) {
  // If END was never echoed, the marker text makes the comparison fail with a readable cause
  // instead of looking like an empty tail.
  const auto end = std::find(lines.begin(), lines.end(), echo("END"));
  return end == lines.end() ? std::vector<std::string>{"no END"}
                            : std::vector<std::string>(end + 1, lines.end());
}

// Appends a complete state to the flags, so that only the flags decide the outcome. The 1000 and 1
// given here are the TEST and PEST values in the table of problem types.
std::vector<std::string> with_state(std::vector<std::string> keywords) {
  keywords.insert(keywords.end(), {"REAC H2 1.0", "TEMP 1000", "PRES 1", "END"});
  return keywords;
}

TEST(KeywordInput, AProblemIsReadEchoedAndDescribed) {
  KeywordCaller caller;
  // The lower-case "conp" must work as a keyword and yet be echoed as typed, and the comment line
  // must be echoed too.
  const std::vector<std::string> input = {"! stoichiometric hydrogen in oxygen",
                                          "conp",
                                          "CONH",
                                          "REAC H2 2.0 (the fuel)",
                                          "REAC O2 9.0",
                                          "REAC O2 1.0 ! the last value wins",
                                          "TEMP 300",
                                          "PRES 1.0",
                                          "END"};
  const std::vector<std::string> lines = caller.read(input);
  // The library heading belongs to the first call, which loads the link file; a continued call
  // writes only the part from KEYWORD INPUT on.
  std::vector<std::string> expected = {"",
                                       "  KTLIB:  Chemical Kinetics Library",
                                       "          KINETRA-II Version 4.2, September 1993",
                                       "          DOUBLE PRECISION",
                                       "",
                                       "           KEYWORD INPUT ",
                                       ""};
  for (const std::string& line : input) expected.push_back(echo(line));
  expected.insert(expected.end(), {"", "  Constant pressure and enthalpy problem: "});
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(caller.NOP, 5);
  EXPECT_EQ(caller.MM, 2);
  EXPECT_EQ(caller.KK, 6);
  EXPECT_EQ(caller.KNAME[2], "H2O" + std::string(13, ' '));
  EXPECT_EQ(caller.ENAME[1], "O" + std::string(15, ' '));
  // The second O2 value replaces 9.0 rather than adding to it, and the mols stay as entered,
  // without scaling to fractions. The two places beyond the six species are cleared as well.
  EXPECT_EQ(caller.X, std::vector<double>({2.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(caller.T, 300.0);
  EXPECT_EQ(caller.P, 1.0);
  EXPECT_EQ(caller.TEST, 300.0);  // a problem of adjusted temperature starts from T
  EXPECT_EQ(caller.PEST, 0.0);
  EXPECT_EQ(caller.KMON, 0);
  EXPECT_EQ(caller.NFIX, 0);
  EXPECT_FALSE(caller.LCNTUE);
}

// The problem type of each pair of flags, and of CHAP after CONP; no type is NOP 0 without a
// message. Only the first four columns are the keyword.
TEST(KeywordInput, ProblemTypesOfTheFlagPairs) {
  struct Row {
    std::vector<std::string> keywords;
    int32_t NOP;
    double TEST, PEST;
  };
  // TEST takes the given temperature when CONT is not among the flags of a typed problem, and PEST
  // takes the given pressure when CONP is not. CONV with CONU fixes neither, so both are set, to
  // 1000 and 1; CONT with CONP leaves both at 0.
  const std::vector<Row> table = {{{"CONT", "CONP"}, 1, 0.0, 0.0},
                                  {{"CONT", "CONV"}, 2, 0.0, 1.0},
                                  {{"CONT", "CONS"}, 3, 0.0, 1.0},
                                  {{"CONP", "CONV"}, 4, 1000.0, 0.0},
                                  {{"CONPX", "CONH"}, 5, 1000.0, 0.0},
                                  {{"CONP", "CONS"}, 6, 1000.0, 0.0},
                                  {{"CONV", "CONU"}, 7, 1000.0, 1.0},
                                  {{"CONV", "CONH"}, 8, 1000.0, 1.0},
                                  {{"CONV", "CONS"}, 9, 1000.0, 1.0},
                                  {{"CONP", "CHAP"}, 10, 1000.0, 0.0},
                                  {{}, 0, 0.0, 0.0}};
  // Entry NOP - 1 describes type NOP, so the order must follow the type numbers. The texts are
  // compared exactly, including the "=" in the last one.
  const char* descriptions[] = {"  Constant temperature and pressure problem: ",
                                "  Constant temperature and volume problem: ",
                                "  Constant temperature and entropy problem: ",
                                "  Constant pressure and volume problem: ",
                                "  Constant pressure and enthalpy problem: ",
                                "  Constant pressure and entropy problem: ",
                                "  Constant volume and energy problem: ",
                                "  Constant volume and enthalpy problem: ",
                                "  Constant volume and entropy problem: ",
                                "  Chapman=Jouguet detonation: "};
  for (const Row& row : table) {
    // A new caller for each row keeps flags and estimates of one problem from reaching the next.
    KeywordCaller caller;
    const std::vector<std::string> tail = after_end(caller.read(with_state(row.keywords)));
    EXPECT_EQ(caller.NOP, row.NOP) << row.NOP;
    EXPECT_EQ(caller.TEST, row.TEST) << row.NOP;
    EXPECT_EQ(caller.PEST, row.PEST) << row.NOP;
    // Type 0 has no description, and NOP - 1 would index before the array; only the blank line is
    // expected.
    if (row.NOP == 0)
      EXPECT_EQ(tail, std::vector<std::string>({""}));
    else
      EXPECT_EQ(tail, std::vector<std::string>({"", descriptions[row.NOP - 1]})) << row.NOP;
  }
}

// Every message of the tests at END, each on one list-directed line; all are written before
// the stop.
TEST(KeywordInput, EveryEndMessageThenTheStop) {
  struct Row {
    std::vector<std::string> input;
    std::vector<std::string> messages;
  };
  const std::string stop = "  STOP due to errors in input..";
  // Messages follow the fixed order of the tests, not of the input: "CONP", "CONT", "CONV" reports
  // CONT first. Three flags give three messages because each of them finds two partners. CHAP
  // ahead of CONP does not count as its partner, and the last row skips with_state to leave out
  // both values.
  const std::vector<Row> table = {
      {with_state({"CONT"}),
       {"  Error...must use one of CONP, CONV, or CONS in conjunction with CONT..."}},
      {with_state({"CONP", "CONT", "CONV"}),
       {"  Error...must use only one of CONP, CONV, or CONS in conjunction with CONT...",
        "  Error...must use only one of CONT, CONV, CONH or CONS in conjunction with CONP...",
        "  Error...must use only one of CONT, CONU, CONH or CONS in conjunction with CONV..."}},
      {with_state({"CHAP", "CONP"}),
       {"  Error...must use one of CONT, CONV, CONH or CONS in conjunction with CONP..."}},
      {with_state({"CONV"}),
       {"  Error...must use one of CONT, CONU, CONH or CONS in conjunction with CONV..."}},
      {with_state({"CONU"}), {"  Error...must use CONV in conjunction with CONU..."}},
      {with_state({"CONH"}),
       {"  Error...must use one of CONP or CONV in conjunction with CONH..."}},
      {with_state({"CONH", "CONP", "CONV"}),
       {"  Error...must use only one of CONT, CONV, CONH or CONS in conjunction with CONP...",
        "  Error...must use only one of CONT, CONU, CONH or CONS in conjunction with CONV...",
        "  Error...must use only one of CONP or CONV in conjunction with CONH..."}},
      {with_state({"CONS"}),
       {"  Error...must use one of CONT, CONP, or CONV in conjunction with CONS..."}},
      {with_state({"CONS", "CONT", "CONP"}),
       {"  Error...must use only one of CONP, CONV, or CONS in conjunction with CONT...",
        "  Error...must use only one of CONT, CONV, CONH or CONS in conjunction with CONP...",
        "  Error...must use only one of CONT, CONP or CONV in conjunction with CONS..."}},
      {{"CONT", "CONP", "END"}, {"  Error...no TEMP provided...", "  Error...no PRES provided..."}},
  };
  for (const Row& row : table) {
    KeywordCaller caller;
    std::vector<std::string> expected = row.messages;
    // Putting the stop line last in an exact comparison proves that no message is lost or written
    // after it.
    expected.push_back(stop);
    EXPECT_EQ(after_end(caller.read_to_stop(row.input)), expected) << row.input.front();
  }
}

// Reading errors are reported where they happen and end the problem at END; an unknown keyword
// is reported and reading goes on.
TEST(KeywordInput, DataErrorsStoreNothingAndStopAtEnd) {
  KeywordCaller caller;
  const std::vector<std::string> lines =
      caller.read_to_stop({"CONT", "CONP", "XYZW something", "REAC CH4 1.0", "CONX CH4 0.5",
                           "REAC H2 1.0", "TEMP abc", "TEMP 900", "PRES 2", "END"});
  // Collects the records that follow an echoed line up to the next echo, which is recognised by
  // its 81 characters. A message of exactly that length would be mistaken for an echo.
  const auto between = [&](const std::string& line) {
    auto at = std::find(lines.begin(), lines.end(), echo(line));
    EXPECT_NE(at, lines.end()) << line;
    std::vector<std::string> out;
    for (++at; at != lines.end() && at->rfind(" ", 0) == 0 && at->size() != 81; ++at)
      out.push_back(*at);
    return out;
  };
  EXPECT_EQ(between("XYZW something"), std::vector<std::string>({"  Unrecognized input...XYZW"}));
  EXPECT_EQ(between("REAC CH4 1.0"),
            std::vector<std::string>(
                {" Error in CKSNUM...CH4 not found...", " ERROR READING DATA FOR KEYWORD REAC"}));
  EXPECT_EQ(between("CONX CH4 0.5"),
            std::vector<std::string>(
                {" Error in CKSNUM...CH4 not found...", " ERROR READING DATA FOR KEYWORD CONX"}));
  EXPECT_FALSE(between("TEMP abc").empty());
  // The flags, the later TEMP 900 and PRES are all valid, so END adds no message of its own; the
  // stop comes from the errors met earlier.
  EXPECT_EQ(after_end(lines), std::vector<std::string>({"  STOP due to errors in input.."}));
  // Only REAC H2 has left a value; the refused CH4 line changed no entry.
  EXPECT_EQ(caller.X, std::vector<double>({1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(caller.NFIX, 1);  // counted before the data were read; nothing stored
  EXPECT_EQ(caller.KFIX[0], 0);
  EXPECT_EQ(caller.T, 900.0);
}

// With KK - MM = 2 fixed species at most: the third CONX is refused with the count message.
TEST(KeywordInput, FixedSpeciesUpToTheirLimit) {
  // Four species and the two elements H and O give the limit 4 - 2 = 2.
  KeywordCaller caller({"H2", "O2", "H2O", "OH"});
  const std::vector<std::string> lines = caller.read_to_stop(
      with_state({"CONT", "CONP", "CONX H2O 0.25", "CONX OH 0.5", "CONX O2 1"}));
  const auto at = std::find(lines.begin(), lines.end(), echo("CONX O2 1"));
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), " ERROR, CAN HAVE NO MORE THAN   2 SPECIES");
  // The count goes up before the limit is tested, so it ends at 3 although only two species were
  // stored.
  EXPECT_EQ(caller.NFIX, 3);
  // KFIX holds species numbers counted from 1 in input order: H2O is 3 and OH is 4. The 0 shows
  // that the refused O2 was not stored.
  EXPECT_EQ(std::vector<int32_t>(caller.KFIX.begin(), caller.KFIX.begin() + 3),
            std::vector<int32_t>({3, 4, 0}));
  EXPECT_EQ(std::vector<double>(caller.XFIX.begin(), caller.XFIX.begin() + 2),
            std::vector<double>({0.25, 0.5}));
}

// CNTN: the next call keeps the problem and only changes what its input says, without loading
// the link file again; DIAG asks for monitor level 2.
TEST(KeywordInput, AContinuedProblemKeepsItsSettings) {
  // One caller serves all three reads, because the continued problem lives in its members.
  KeywordCaller caller;
  caller.read(
      {"CONT", "CONP", "REAC H2 2", "REAC O2 1", "TEMP 1200", "PRES 3", "DIAG", "CNTN", "END"});
  EXPECT_TRUE(caller.LCNTUE);
  EXPECT_EQ(caller.KMON, 2);
  // No flags are repeated here, so type 1 below can only come from the CONT and CONP of the first
  // input.
  const std::vector<std::string> lines = caller.read({"TEMP 1500", "END"});
  EXPECT_EQ(lines, std::vector<std::string>({"", "           KEYWORD INPUT ", "", echo("TEMP 1500"),
                                             echo("END"), "",
                                             "  Constant temperature and pressure problem: "}));
  // CNTN holds for one following problem only; this input did not repeat it, so the next read
  // starts anew.
  EXPECT_FALSE(caller.LCNTUE);
  EXPECT_EQ(caller.NOP, 1);
  EXPECT_EQ(caller.T, 1500.0);
  EXPECT_EQ(caller.P, 3.0);
  EXPECT_EQ(caller.KMON, 2);
  EXPECT_EQ(std::vector<double>(caller.X.begin(), caller.X.begin() + 2),
            std::vector<double>({2.0, 1.0}));
  // Without CNTN the next problem starts afresh.
  caller.read(with_state({"CONT", "CONP"}));
  EXPECT_EQ(caller.KMON, 0);
  // O2 had 1.0 from the first input and with_state names only H2, so a 0 here shows that the old
  // mols were cleared.
  EXPECT_EQ(caller.X[1], 0.0);
}

TEST(KeywordInput, InputEndingBeforeEndAndShortDimensions) {
  {
    KeywordCaller caller;
    const std::vector<std::string> lines = caller.read_to_stop({"CONT", "CONP", "TEMP 300"});
    EXPECT_EQ(lines.back(), " Error...keyword input on unit 51 ended before END...");
  }
  {
    // Five places for six species stop the program, whereas the short element dimension further
    // down is only reported.
    KeywordCaller caller(SIX, 5);
    EXPECT_EQ(caller.read_to_stop(with_state({"CONT", "CONP"})).back(),
              "  ERROR...SPECIES DIMENSION MUST BE AT LEAST            6");
  }
  KeywordCaller caller(SIX, 8, 1);
  const std::vector<std::string> lines = caller.read(with_state({"CONT", "CONP"}));
  // Index 4 is the record right after the four heading lines, so the message comes before the
  // KEYWORD INPUT title.
  EXPECT_EQ(lines[4], "  ERROR...ELEMENT DIMENSION MUST BE AT LEAST            2");
  // The element names are not stored when they do not fit, yet the keywords are still read and the
  // problem type is set.
  EXPECT_EQ(caller.ENAME[0], std::string(16, '#'));
  EXPECT_EQ(caller.NOP, 1);
}

TEST(KeywordInput, UpperCaseOfTheLettersOnly) {
  std::string text = "conp!aZ9z";
  // The second argument limits how many leading characters change, so the "a" after the "!" stays
  // lower case. The later call with 100 exceeds the nine characters and must simply stop at the
  // end of the text.
  EQUPCS(text, 4);
  EXPECT_EQ(text, "CONP!aZ9z");
  EQUPCS(text, 100);
  EXPECT_EQ(text, "CONP!AZ9Z");
}

}  // namespace
}  // namespace braxo
