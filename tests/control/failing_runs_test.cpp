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
#include "support/laminar_cases.hpp"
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
  // The cut keeps three slabs of each of the 4 stored variables out of 1000.
  EXPECT_EQ(first - last, 4.0 * 1000000 * (1000 - 3));
  // The factor by which NFDIM, as the solver's build was configured, must grow for the layout
  // that was left; more than any build holds.
  const double nfdim = static_cast<double>(configured_work_array_words(solver_build_tree()));
  const std::vector<std::string> factor = with(result, "factor=");
  ASSERT_EQ(factor.size(), 1u);
  EXPECT_NEAR(number_at_end(factor[0]), last / nfdim, 1e-5 * last / nfdim);
  EXPECT_EQ(with(result, " Needs " + std::to_string(static_cast<int64_t>(last)) +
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
    BrxdatFile file = lid_cavity();
    file.run(1).set("ENUL", -0.01);
    cases.push_back({"negative viscosity", file,
                     {" Values that are not finite: the solution has diverged.",
                      " The solved field of U1 is not finite", " at sweep      1 of time step     1",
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
