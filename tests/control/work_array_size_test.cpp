// The work array's length is a build setting (BRAXO_NFDIM). A run whose layout needs more words
// than its solver was built with stops with the "F-array too small" report and a line naming the
// need and the command that configures a build holding it; a solver built with room for it runs
// it. The test builds nothing: it reads each build tree's size from the header its configuration
// generated and runs the solvers that are there: its own tree's and, when $BRAXO_SECOND_BUILD
// names another tree, that one's (`make check-sanitize` configures the sanitizer build with a
// larger work array and names the plain build there, so that both outcomes are seen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

// The length a build has when nothing else is asked for.
constexpr int64_t DEFAULT_WORDS = 30000000;
// A square lid cavity of 720 x 720 cells: its layout needs some 5 % more than that.
constexpr int CAVITY_CELLS = 720;

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The first line holding `text`; empty when none does.
std::string line_with(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return l;
  return {};
}

// The whole number that follows `text` in the first line holding it; -1 when none does.
int64_t number_after(const std::vector<std::string>& lines, const std::string& text) {
  const std::string line = line_with(lines, text);
  if (line.empty()) return -1;
  return std::stoll(line.substr(line.find(text) + text.size()));
}

TEST(WorkArraySize, AGridRunsInTheBuildsWhoseWorkArrayHoldsItAndNamesItsNeedInTheOthers) {
  std::vector<std::string> trees = {solver_build_tree()};
  if (const char* second = std::getenv("BRAXO_SECOND_BUILD"); second != nullptr && *second)
    trees.push_back(second);

  std::optional<int64_t> named_need, words_used;
  for (const std::string& tree : trees) {
    SCOPED_TRACE(tree);
    const int64_t size = configured_work_array_words(tree);
    CaseDirectory dir;
    BrxdatFile file = lid_cavity(CAVITY_CELLS);
    file.run(1).set("LSWEEP", 1);
    dir.write_brxdat(file);
    const SolverRun run = run_program(tree + "/bin/braxo", {}, dir.path(), 300);
    ASSERT_FALSE(run.timed_out);
    const std::vector<std::string> result = dir.read_lines("result");

    // The layout names the size the solver was built with and the words the grid needs: more
    // than the default build holds, whatever the build.
    EXPECT_EQ(number_after(result, "Number of F-array locations available is"), size);
    const int64_t need = number_after(result, "Number used before BFC allowance is");
    ASSERT_GT(need, DEFAULT_WORDS) << dir.read_file("result");

    if (need <= size) {
      EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
      EXPECT_EQ(line_with(result, "F-array too small"), "");
      words_used = need;
      continue;
    }
    // Refused: the report, then the need and a round size at or above it, as the command that
    // configures the plain build with it; on the screen unit as well as in RESULT.
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_NE(line_with(result, "F-array too small. If your computer has"), "");
    const std::string needs = " Needs " + std::to_string(need) + " words: cmake -DBRAXO_NFDIM=";
    const std::string line = line_with(result, needs);
    ASSERT_NE(line, "") << dir.read_file("result");
    EXPECT_EQ(line.substr(line.size() - 20), " build/release; make");
    const int64_t suggested = std::stoll(line.substr(needs.size()));
    EXPECT_GE(suggested, need);
    EXPECT_LT(suggested, need + 1000000);
    EXPECT_EQ(suggested % 1000000, 0);
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    named_need = need;
  }
  // A build that runs the grid uses exactly the words that a build refusing it named.
  if (named_need && words_used) {
    EXPECT_EQ(*named_need, *words_used);
  }
}

// A run that does not fit names the words the whole run needs with no cut, and with them it
// goes through: whether the store that does not fit comes before the layout's cuts (the coupled
// solver's, whose layout is then counted to its end past F), after cuts that a coupled solution
// may not take (its fields and whole-field stores stay in core), or past the last cut.
TEST(WorkArraySize, TheWordsARunIsToldItNeedsRunIt) {
  struct Case {
    const char* what;
    BrxdatFile file;
    int64_t (*limit)(int64_t words);  // of the words the run takes in a build that holds it
  };
  const Case cases[] = {
      {"coupled stores beyond F", smart_cube(12, true), [](int64_t w) { return w / 2; }},
      {"coupled, no cut allowed", smart_cube(12, true), [](int64_t w) { return w - 1; }},
      {"past the last cut", lid_cavity_3d(12), [](int64_t w) { return w / 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrxdatFile file = c.file;
    file.run(1).set("LSWEEP", 2);
    CaseDirectory dir;
    dir.write_brxdat(file);
    const SolverRun whole = run_solver(dir);
    ASSERT_EQ(whole.exit_status, 0) << whole.out;
    const int64_t words =
        number_after(lines_of(whole.out), "Number used after BFC allowance is");
    ASSERT_GT(words, 0);

    dir.write_brxdat(held_to_words(file, c.limit(words)));
    const SolverRun refused = run_solver(dir);
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    const std::vector<std::string> result = dir.read_lines("result");
    EXPECT_NE(line_with(result, "F-array too small. If your computer has"), "");
    EXPECT_NE(line_with(result, "the build setting BRAXO_NFDIM, currently"), "");
    EXPECT_EQ(line_with(result, "d_braxo"), "");
    EXPECT_EQ(line_with(result, "Number used after BFC allowance is"), "");  // no sweep
    // The report's line, after any notice of a cut.
    const std::vector<std::string> report(
        std::find_if(result.begin(), result.end(),
                     [](const std::string& l) { return l.find("F-array too small") != l.npos; }),
        result.end());
    const int64_t named = number_after(report, " Needs ");
    EXPECT_EQ(named, words);
    EXPECT_NE(line_with(result, " words of the " + std::to_string(configured_work_array_words(
                                    solver_build_tree())) + " in F: the run's NFMAX is the limit"),
              "");

    dir.write_brxdat(held_to_words(file, named));
    const SolverRun runs = run_solver(dir);
    EXPECT_EQ(runs.exit_status, 0) << runs.out;
    EXPECT_EQ(number_after(lines_of(runs.out), "Number used after BFC allowance is"), named);
    EXPECT_EQ(line_with(lines_of(runs.out), "therefore"), "") << runs.out;
  }
}

// Under a memory limit that the work array exceeds, the program cannot map it: it stops at its
// start, naming the size and the build setting, on standard error and in lunit6, and leaves no
// claim on its folder.
TEST(WorkArraySize, AMemoryLimitBelowTheWorkArrayStopsNamingItsSize) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' own mappings need more than the limit";
  const int64_t words = configured_work_array_words(solver_build_tree());
  CaseDirectory dir;
  dir.write_brxdat(lid_cavity(8));
  RunOptions options;
  options.address_space_limit = words * 4;  // F alone: with the program beside it, too much
  const SolverRun run = run_solver(dir, options);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  const std::string first = " The work array of " + std::to_string(words) + " words (" +
                            std::to_string((words * 4 + 500000) / 1000000) +
                            " MB) could not be allocated:";
  const std::string setting = " Its length is this build's setting BRAXO_NFDIM = " +
                              std::to_string(words) + ". Allow the";
  for (const std::string& shown : {run.err, dir.read_file("lunit6")}) {
    EXPECT_NE(shown.find(first), std::string::npos) << shown;
    EXPECT_NE(shown.find(setting), std::string::npos) << shown;
  }
  EXPECT_FALSE(dir.has_file("result"));
  EXPECT_FALSE(dir.has_file(".braxo-run"));
}

}  // namespace
}  // namespace braxo::testing_support
