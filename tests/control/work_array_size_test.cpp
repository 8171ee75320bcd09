// The work array's length is a build setting (BRAXO_NFDIM). A run whose layout needs more words
// than its solver was built with stops with the "F-array too small" report and a line naming the
// need and the command that configures a build holding it; a solver built with room for it runs
// it. The test builds nothing: it reads each build tree's size from the header its configuration
// generated and runs the solvers that are there: its own tree's and, when $BRAXO_SECOND_BUILD
// names another tree, that one's (`make check-sanitize` configures the sanitizer build with a
// larger work array and names the plain build there, so that both outcomes are seen).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The length a build has when nothing else is asked for.
constexpr int64_t DEFAULT_WORDS = 30000000;
// A square lid cavity of 720 x 720 cells: its layout needs some 5 % more than that.
constexpr int CAVITY_CELLS = 720;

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

}  // namespace
}  // namespace braxo::testing_support
