// Runs that must end in order and say why: a grid too large for F, run data cut inside a record,
// values that are not finite, a steady run that never converges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/kinetics_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/nox_cases.hpp"
#include "support/scrs_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines holding `text`.
std::vector<std::string> with(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) found.push_back(l);
  return found;
}

// The number after the last '=' or the last blank of a line.
double number_at_end(const std::string& line) {
  const std::size_t at = line.find_last_of("= ", line.find_last_not_of(' '));
  return std::stod(line.substr(at + 1));
}

TEST(FailingRuns, AGridTooLargeForTheWorkArrayGivesTheTrueCountAndFactor) {
  // 1000 x 1000 x 1000 cells: the stores ask for more words than a 32-bit count holds.
  CaseDirectory dir;
  BrxdatFile file = lid_cavity(8);
  file.run(1).set("NX", 1000).set("NY", 1000).set("NZ", 1000).set("ZWLAST", 1.0);
  file.run(1).variable(7, "W1").set("ISLN", 6);
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;

  const std::vector<std::string> result = lines_of(dir.read_file("result"));
  const std::vector<std::string> used = with(result, "Number used before BFC allowance is");
  ASSERT_EQ(used.size(), 2u) << dir.read_file("result");  // in core, then with the cut
  EXPECT_NE(with(result, "Dependent variables stored out of core").size(), 0u);
  const double first = number_at_end(used[0]), last = number_at_end(used[1]);
  EXPECT_GT(first, 2147483647.0);
  // The cut keeps three slabs of each of the 4 stored variables out of 1000; the field watch,
  // whose copies of a field of 1E9 cells no location of the array reaches, keeps a slab of each
  // of its four at a time in the work array once they go to its scratch file.
  EXPECT_EQ(first - last, 4.0 * 1000000 * (1000 - 3) - 4.0 * 1000000);
  // The factor by which NFDIM, as the solver's build was configured, must grow for the layout
  // that takes no cut (a build that holds it runs the grid as it stands); more than any build
  // holds.
  const double nfdim = static_cast<double>(configured_work_array_words(solver_build_tree()));
  const std::vector<std::string> factor = with(result, "factor=");
  ASSERT_EQ(factor.size(), 1u);
  EXPECT_NEAR(number_at_end(factor[0]), first / nfdim, 1e-5 * first / nfdim);
  EXPECT_EQ(with(result, " Needs " + std::to_string(static_cast<int64_t>(first)) +
                             " words, more than any build's F holds (at most 2000000000)")
                .size(),
            1u);
  // The window output shows the report too.
  EXPECT_EQ(with(lines_of(run.out), "factor=").size(), 1u) << run.out;
}


// Run data cut inside a record, as a broken copy leaves them: the record's read error, in RESULT
// and on the screen unit, and exit status 1. At byte 5224 the last real of the example becomes
// " 1.0000" without its line end; the others cut earlier records of the fractions.
TEST(FailingRuns, CutRunDataAreTheRecordsReadError) {
  const std::string example =
      read_text_file(std::string(BRAXO_SOURCE_TREE) + "/examples/lid_cavity/brxdat");
  ASSERT_GT(example.size(), 5224u);
  for (const std::size_t bytes : {5224u, 5215u, 5100u, 4500u}) {
    SCOPED_TRACE(bytes);
    CaseDirectory dir;
    dir.write_file("brxdat", example.substr(0, bytes));
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    const std::vector<std::string> result = lines_of(dir.read_file("result"));
    EXPECT_EQ(with(result, "RDDF10: Error reading COVAL data (3)").size(), 1u) << dir.read_file("result");
    EXPECT_EQ(with(result, "RDDF10: Error reading data (3)").size(), 1u);
    EXPECT_EQ(with(lines_of(run.out), "RDDF10: Error reading COVAL data (3)").size(), 1u) << run.out;
    EXPECT_FALSE(dir.has_file(dir.settings().dump_file()));
  }
}

// Cell counts and face lists that disagree stop the run at the read, in RESULT and on the screen
// unit, naming the direction and both counts: 4 x 4 cells with 8 face positions in x, and 8 x 4
// cells with 4.
TEST(FailingRuns, CellCountsAndFaceListsThatDisagreeStopAtTheRead) {
  struct Case {
    int nx;
    int faces;
    const char* line;
  };
  const Case cases[] = {
      {4, 8, " x-direction:      4 cells (NX),       8 cell faces (XFRAC, NXFR1 =      8)"},
      {8, 4, " x-direction:      8 cells (NX),       4 cell faces (XFRAC, NXFR1 =      4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BrxdatFile file = lid_cavity(4);
    std::vector<float> faces;
    for (int i = 1; i <= c.faces; ++i) faces.push_back(static_cast<float>(i) / static_cast<float>(c.faces));
    file.run(1).set("NX", c.nx).fractions('X', faces);
    CaseDirectory dir;
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    for (const std::string& text : {dir.read_file("result"), run.out})
      expect_lines_in_order(text, {"Grid cells and cell faces disagree:", c.line});
    EXPECT_FALSE(dir.has_file(dir.settings().dump_file()));
  }
}

// A typo in each kind of record of the run data: the reader's message as it stands, then the
// file, the line, the columns (where the line has room for them), the value's name and the text
// that did not convert, in RESULT and on the screen unit; exit status 1. So too a tab or a byte
// outside ASCII, which would shift the columns, and text beyond a line's last field (a value
// past its 40 columns, a line shifted right), which would be dropped or read as other values.
// The records of the 4 x 4 cavity: LDAT on lines 1-2, IDAT on 3-20, NHDAT on 21-22, RDAT from
// 23; the named data before the patch names, the patch records after them.
TEST(FailingRuns, ATypoInTheRunDataNamesTheFileTheLineAndTheText) {
  BrxdatFile cavity = lid_cavity(4);
  cavity.run(1).named_data("SOURCE", "HEAT", 'C', std::string(40, '1'));
  const std::string text = cavity.text();
  std::vector<std::string> lines = lines_of(text);
  const auto names = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("LID", 0) == 0 && l.find("BOTTOM") != std::string::npos;
  });
  ASSERT_NE(names, lines.end());
  const std::size_t first_patch = static_cast<std::size_t>(names - lines.begin()) + 1;
  const auto entry = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("SOURCE", 0) == 0;
  });
  ASSERT_NE(entry, lines.end());
  const std::size_t named = static_cast<std::size_t>(entry - lines.begin());
  struct Case {
    const char* kind;
    std::size_t line;  // 0-based
    std::size_t column;
    std::size_t width;  // of the text replaced
    std::string typed;
    const char* message;
    std::vector<std::string> place;  // each in the line after the message
  };
  const std::string file = CaseDirectory().settings().reference(10)->name;
  const std::string at_line = "File " + file + ", line ";
  const Case cases[] = {
      {"logical", 0, 4, 1, "X", "RDDF10: Error reading LDATA",
       {at_line + "1, columns 5-5 (LDAT(5) EXPERT): \"X\" does not convert."}},
      {"integer", 2, 0, 10, "        4x", "RDDF10: Error reading IDATA",
       {at_line + "3, columns 1-10 (IDAT(1) NX): \"4x\" does not convert."}},
      {"real", 23, 13, 13, " 1.0000O0E+00", "RDDF10: Error reading RDATA",
       {at_line + "24", "(RDAT(8) AZRI)", "\"1.0000O0E+00\" does not convert."}},
      {"patch", first_patch, 14, 7, "    1.x", "RDDF10: Error reading PATCH data",
       {at_line + std::to_string(first_patch + 1), "(patch 1 LID, word 3)",
        "\"1.x\" does not convert."}},
      {"a tab in an integer's field", 5, 50, 10, "\t3000", "RDDF10: Error reading IDATA",
       {at_line + "6, column 51 (IDAT(27) LSWEEP): a tab instead of blanks."}},
      {"a tab in a real's field", 23, 13, 13, "\t1.0", "RDDF10: Error reading RDATA",
       {at_line + "24, column 14 (RDAT(8) AZRI): a tab instead of blanks."}},
      {"a degree sign in the title", 20, 10, 1, "\xC2\xB0", "RDDF10: Error reading NHDATA",
       {at_line + "21, column 11 (NHDAT(3)): byte 0xC2 is not ASCII."}},
      {"a named-data value past its 40 columns", named, 66, 0, "+5",
       "RDDF10: Error reading SPEDAT entries",
       {at_line + std::to_string(named + 1) +
        ", column 67: text beyond column 66: \"+5\"."}},
      {"a line shifted right by a column", 2, 0, 0, " ", "RDDF10: Error reading IDATA",
       {at_line + "3, column 71: text beyond column 70:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<std::string> edited = lines;
    edited[c.line].resize(std::max(edited[c.line].size(), c.column), ' ');
    ASSERT_GE(edited[c.line].size(), c.column + c.width);
    edited[c.line].replace(c.column, c.width, c.typed);
    std::string brxdat;
    for (const std::string& l : edited) brxdat += l + "\n";
    CaseDirectory dir;
    dir.write_file(file, brxdat);
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    for (const std::string& printed : {dir.read_file("result"), run.out}) {
      // RESULT holds the message as a message line and as its line of the result file.
      const std::vector<std::string> printed_lines = lines_of(printed);
      const auto message = std::find_if(printed_lines.rbegin(), printed_lines.rend(),
                                        [&](const std::string& l) { return l.find(c.message) != std::string::npos; });
      ASSERT_NE(message, printed_lines.rend()) << printed;
      ASSERT_NE(message, printed_lines.rbegin()) << printed;
      const std::string& place = *(message - 1);
      for (const std::string& part : c.place)
        EXPECT_NE(place.find(part), std::string::npos) << part << " in\n" << printed;
    }
  }
}

// A model that takes its settings from a block of Q1, and has none without it, stops at its start
// naming Q1 and the block, whether Q1 itself or the block in it is absent; a message of the
// model's own that follows stays.
TEST(FailingRuns, AModelWithoutItsQ1BlockStopsNamingQ1AndTheBlock) {
  struct Case {
    const char* what;
    BrxdatFile file;
    const char* q1;  // nullptr: no Q1 file
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"NOx without Q1", nox_box(), nullptr,
       {" GXNOX takes its settings from the block NOXD of Q1 (NOXDBEGIN ... NOXDEND),",
        " and Q1 cannot be read: file q1: No such file or directory."}},
      {"NOx with a Q1 that lacks the block", nox_box(), "XPRTBEGIN\nXPRTEND\n",
       {" GXNOX takes its settings from the block NOXD of Q1 (NOXDBEGIN ... NOXDEND),",
        " and Q1 (file q1) has no line NOXDBEGIN."}},
      {"the simple chemically reacting system without Q1", scrs_mixing_layer(), nullptr,
       {" GXSCRS takes its settings from the block CHEM of Q1 (CHEMBEGIN ... CHEMEND),",
        " and Q1 cannot be read: file q1: No such file or directory.",
        "GXSCRS: NO. SPECIES IN .CKM AND Q1 DO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    dir.write_file("ch4dat", nox_data_file());
    if (c.q1 != nullptr) dir.write_file("q1", c.q1);
    dir.write_brxdat(c.file);
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    for (const std::string& text : {dir.read_file("result"), run.out})
      expect_lines_in_order(text, c.lines);
  }
}

// The kinetics interface's run without its link file: the interface's message as it stands, then
// the file it looked for and the system's reason, in RESULT and on the screen unit; exit status 1.
TEST(FailingRuns, AMissingLinkFileIsNamedWithTheSystemsReason) {
  CaseDirectory dir;
  dir.write_brxdat(h2_air_ignition());
  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  for (const std::string& text : {dir.read_file("result"), run.out})
    expect_lines_in_order(text, {" GXCHKI - KINETRA LINK FILE IS ABSENT",
                                 " File cklink could not be opened: No such file or directory."});
}

// Integers of the run data at the ends of their range, where the solver adds to them, multiplies
// them or looks a field up by them: a switch word, a COVAL pointer, the sweep and plot ranges,
// a porosity field's variable number. Each run ends in order, stopped or finished, and (under the
// sanitizers) with no arithmetic that overflows and no read outside a table.
TEST(FailingRuns, IntegersAtTheEndsOfTheirRangeEndInOrder) {
  // The widest integers a field of ten characters holds.
  constexpr int kLargest = 2147483647, kSmallest = -999999999;
  struct Extreme {
    const char* what;
    void (*edit)(BrxdatRun&);
    const char* stop;  // the stop's line, or nullptr where the run may finish
  };
  const Extreme cases[] = {
      {"switch words", [](BrxdatRun& r) {
         r.variable(3, "U1").set("ITERMS", kLargest).set("IPRN", kSmallest);
       }, nullptr},
      {"a COVAL pointer", [](BrxdatRun& r) { r.variable(3, "U1").set("I0PHCV", kLargest); }, nullptr},
      {"sweep and plot ranges", [](BrxdatRun& r) {
         r.set("LSWEEP", kLargest).set("IPLTF", 0).set("IPLTL", 0).set("TSTSWP", kSmallest);
       }, nullptr},
      {"a porosity word", [](BrxdatRun& r) { r.set("EPOR", -1); }, "EPOR names no stored variable:"},
  };
  for (const Extreme& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 5);
    c.edit(file.run(1));
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir);
    EXPECT_TRUE(run.exit_status == 0 || run.exit_status == 1) << run.exit_status << run.out << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    if (c.stop != nullptr) {
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(with(lines_of(dir.read_file("result")), c.stop).size(), 1u) << dir.read_file("result");
    }
  }
}

// A field file of an earlier run, to be left as it is.
constexpr const char* kOldFields = "the fields of an earlier run\n";

struct Diverging {
  const char* what;
  BrxdatFile file;
  std::vector<std::string> lines;  // in RESULT and on the screen unit, in this order
};

// The lid cavity with a negative viscosity, and conduction with a source that overflows: each
// stops at the end of the sweep that made the values, naming the variable or the statement, the
// sweep and the cell; exit status 1, and the earlier field file is left byte for byte.
TEST(FailingRuns, ValuesThatAreNotFiniteStopTheRunAndLeaveTheFieldFile) {
  std::vector<Diverging> cases;
  {
    // A negative viscosity setting stops at the start; one from a formula runs into the sweeps.
    BrxdatFile file = lid_cavity();
    file.run(1).named_data("PROPERTY", "ENUL", 'C', "=-0.01");
    cases.push_back({"negative viscosity", file,
                     {" Values that are not finite: the solution has diverged.",
                      " The residual sum of V1 is not finite", " at sweep      2 of time step     1",
                      " first in cell IX=    1  IY=    1  IZ=    1:          NaN"}});
  }
  {
    BrxdatFile file;
    conduction_run(file, false);
    BrxdatRun& run = file.run(1);
    run.patch("HOT", "VOLUME", {.ixl = 20});
    run.coval("HOT", "H1", 0.0f, 0.0f);
    run.named_data("SOURCE", "H1!HOT", 'C', "=EXP(1000*XG)");
    cases.push_back({"formula source that overflows", file,
                     {" Values that are not finite: the solution has diverged.",
                      " A formula statement gives a value that is not finite:",
                      " SOURCE H1!HOT =EXP(1000*XG)!PATCH=HOT", " at sweep      1 of time step     1",
                      // exp(1000 x) passes the largest REAL from x = 0.0887: the third of 20
                      // cells, centred at 0.125 (the second, at 0.075, gives 3.7E32).
                      " first in cell IX=    3  IY=    1  IZ=    1:     Infinity"}});
  }
  for (const Diverging& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    dir.write_brxdat(c.file);
    const std::string dump = dir.settings().dump_file();
    dir.write_file(dump, kOldFields);
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_TRUE(dir.read_file(dump) == kOldFields) << "the field file was written over";
    for (const std::string& text : {dir.read_file("result"), run.out}) {
      const std::vector<std::string> lines = lines_of(text);
      auto at = lines.begin();
      for (const std::string& line : c.lines) {
        at = std::find_if(at, lines.end(), [&](const std::string& l) {
          return l.find(line) != std::string::npos;
        });
        EXPECT_NE(at, lines.end()) << "missing or out of order: \"" << line << "\" in\n" << text;
      }
    }
    EXPECT_EQ(with(lines_of(run.out), " Normal stop reached").size(), 0u);
  }
}

// A patch name misspelt in a copy of the buoyant cavity (BUOY as BOUY): the buoyancy source of
// V1 finds no setting for the patch and the run is terminated (exit status 2). The stop's
// message, which RESULT holds, comes on the screen unit just before the termination's line, as
// every stop's does; the slab print that follows it in RESULT does not.
TEST(FailingRuns, ThePatchNameStopShowsItsMessageWhereTheStopIsAnnounced) {
  BrxdatFile file = buoyant_cavity(8);
  file.run(1).rename_patch("BUOY", "BOUY");
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
  const std::vector<std::string> message = {"TALPEX from G13S15 & dore3",
                                            "but no setting made. Please check.",
                                            " PATCH NAME = BOUY"};
  const std::vector<std::string> result = lines_of(dir.read_file("result"));
  const std::vector<std::string> shown = lines_of(run.out);
  const auto end = std::find_if(shown.begin(), shown.end(), [](const std::string& l) {
    return l.find("ERROR STOP REACHED. RUN TERMINATED.") != std::string::npos;
  });
  ASSERT_NE(end, shown.end()) << run.out;
  ASSERT_GE(end - shown.begin(), 6);
  for (size_t k = 0; k < message.size(); ++k) {
    EXPECT_EQ(with(result, message[k]).size(), 1u) << message[k];
    // The screen lines of the message, each led by the window's blank, right before the end.
    EXPECT_EQ(*(end - 6 + static_cast<std::ptrdiff_t>(k)), " " + message[k]);
  }
  EXPECT_TRUE(with(result, " vals    =").size() == 1u && with(shown, " vals    =").empty());
}

// The buoyancy form of values TLPX4..TLPX10 reads the two stored fields IBUOYB and IBUOYC: a
// setting that names none stops the run naming the setting and the patch.
TEST(FailingRuns, TheLinearBuoyancyFormNamesAFieldSettingThatIsNoField) {
  struct Case {
    int ibuoyb, ibuoyc;
    const char* named;
  };
  for (const Case& c : {Case{14, 0, "IBUOYC is 0."}, Case{0, 14, "IBUOYB is 0."},
                        Case{14, 12, "IBUOYC is 12, not stored."}}) {
    BrxdatFile file = buoyant_cavity(8);
    BrxdatRun& run = file.run(1);
    run.remove_covals("BUOY", "V1");
    run.coval("BUOY", "V1", run.get_real("FIXFLU"), run.get_real("TLPX4"));
    run.set("IBUOYB", c.ibuoyb).set("IBUOYC", c.ibuoyc);
    CaseDirectory dir;
    dir.write_brxdat(file);
    const SolverRun solved = run_solver(dir);
    EXPECT_EQ(solved.exit_status, 1) << solved.out << solved.err;
    EXPECT_EQ(with(lines_of(solved.out), c.named).size(), 1u) << solved.out;
    EXPECT_EQ(with(lines_of(solved.out), "Patch BUOY: the buoyancy form of values TLPX4..TLPX10")
                  .size(), 1u) << solved.out;
    EXPECT_TRUE(with(lines_of(solved.out), "Unknown l0f").empty()) << solved.out;
  }
}

// A steady run that ends at LSWEEP without its convergence test holding says so once, in RESULT
// and on the screen unit; a run that converges does not.
TEST(FailingRuns, ASteadyRunThatDoesNotConvergeSaysSoAtItsEnd) {
  struct Case {
    const char* what;
    BrxdatFile file;
    bool converges;
  };
  BrxdatFile short_cavity = lid_cavity(16);
  short_cavity.run(1).set("LSWEEP", 5);
  BrxdatFile conduction;
  conduction_run(conduction, false);
  const Case cases[] = {{"five sweeps of the cavity", short_cavity, false},
                        {"conduction", conduction, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    dir.write_brxdat(c.file);
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    const std::vector<std::string> result = with(lines_of(dir.read_file("result")), "Not converged");
    const std::vector<std::string> shown = with(lines_of(run.out), "Not converged");
    if (c.converges) {
      EXPECT_TRUE(result.empty() && shown.empty()) << run.out;
      continue;
    }
    ASSERT_EQ(result.size(), 1u) << dir.read_file("result");
    ASSERT_EQ(shown.size(), 1u) << run.out;
    const std::string start = " Not converged in      5 sweeps: largest residual ratio";
    EXPECT_EQ(result[0].substr(0, start.size()), start);
    EXPECT_GT(number_at_end(result[0].substr(0, result[0].rfind(" of "))), 1.0);
    const std::string variable = result[0].substr(result[0].rfind(" of ") + 4);
    EXPECT_TRUE(variable == "P1" || variable == "U1" || variable == "V1") << result[0];
  }
}

}  // namespace
}  // namespace braxo::testing_support
