// The work array's ceiling: the build's (BRAXO_NFDIM), a lower one in the installation's
// settings (config, NFDIM=), or what a memory limit leaves. F is reserved at it as the program
// starts and a run takes the memory its layout uses. A run whose layout needs more than the
// ceiling stops with the "F-array too small" report, the line naming what set the ceiling and a
// line naming the need and how to get it; with that, it runs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

// The least ceiling the settings may set.
constexpr int64_t SMALLEST_CEILING = 1000000;
// A square lid cavity whose layout needs some 1.7 million words: more than the least ceiling.
constexpr int CAVITY_CELLS = 170;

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

// The lines from the "F-array too small" report on.
std::vector<std::string> report_of(const std::vector<std::string>& result) {
  return {std::find_if(result.begin(), result.end(),
                       [](const std::string& l) { return l.find("F-array too small") != l.npos; }),
          result.end()};
}

// The largest resident set of the solver runs this test has waited for, in kB.
long peak_resident_kb_of_runs() {
  rusage use{};
  getrusage(RUSAGE_CHILDREN, &use);
  return use.ru_maxrss;
}

// Under the build's ceiling the cavity runs, taking memory as its layout asks, not as the
// ceiling is; under a lower ceiling in the settings it stops, naming the setting and the need;
// with the setting the report names, it runs in the words it took.
TEST(WorkArraySize, ARunPastTheSettingsCeilingNamesItsNeedAndRunsWithIt) {
  const int64_t build_ceiling = configured_work_array_words(solver_build_tree());
  CaseDirectory dir;
  BrxdatFile file = lid_cavity(CAVITY_CELLS);
  file.run(1).set("LSWEEP", 1);
  dir.write_brxdat(file);

  const SolverRun whole = run_solver(dir);
  ASSERT_EQ(whole.exit_status, 0) << whole.out;
  std::vector<std::string> result = dir.read_lines("result");
  EXPECT_EQ(number_after(result, "Number of F-array locations available is"), build_ceiling);
  const int64_t need = number_after(result, "Number used before BFC allowance is");
  ASSERT_GT(need, SMALLEST_CEILING) << dir.read_file("result");
  // The ceiling is address space: the run's memory is its layout's words and the program's.
  if (!kSanitizedBuild) EXPECT_LT(peak_resident_kb_of_runs() * 1024, need * 4 + (64 << 20));

  dir.set_config("NFDIM", std::to_string(SMALLEST_CEILING));
  const SolverRun refused = run_solver(dir);
  EXPECT_EQ(refused.exit_status, 1) << refused.out;
  result = dir.read_lines("result");
  EXPECT_EQ(line_with(result, "Number used after BFC allowance is"), "");  // no sweep
  const std::vector<std::string> report = report_of(result);
  ASSERT_FALSE(report.empty()) << dir.read_file("result");
  EXPECT_NE(line_with(report, "the settings' ceiling NFDIM=, currently"), "");
  EXPECT_EQ(number_after(report, "nfdim="), SMALLEST_CEILING);
  // The need, and a round ceiling at or above it that the settings may set.
  const std::string needs = " Needs " + std::to_string(need) + " words: NFDIM=";
  const std::string line = line_with(report, needs);
  ASSERT_NE(line, "") << dir.read_file("result");
  EXPECT_TRUE(line.ends_with(" in the settings file config")) << line;
  EXPECT_LE(line.size(), 80u);
  const int64_t named = std::stoll(line.substr(needs.size()));
  EXPECT_GE(named, need);
  EXPECT_LT(named, need + 1000000);
  EXPECT_EQ(named % 1000000, 0);
  EXPECT_NE(refused.out.find(line), std::string::npos) << refused.out;

  dir.set_config("NFDIM", std::to_string(named));
  const SolverRun runs = run_solver(dir);
  EXPECT_EQ(runs.exit_status, 0) << runs.out;
  result = dir.read_lines("result");
  EXPECT_EQ(number_after(result, "Number of F-array locations available is"), named);
  EXPECT_EQ(number_after(result, "Number used before BFC allowance is"), need);
}

// A run that does not fit names the words the whole run needs with no cut, and with them it
// goes through: whether the store that does not fit comes before the layout's cuts (the coupled
// solver's, whose layout is then counted to its end past F), after cuts that a coupled solution
// may not take (its fields and whole-field stores stay in core), or past the last cut.
TEST(WorkArraySize, TheWordsARunIsToldItNeedsRunIt) {
  struct Case {
    const char* what;
    BrxdatFile file;
    int64_t (*limit)(int64_t words);  // of the words the run takes when nothing holds it
  };
  const Case cases[] = {
      {"coupled stores beyond F", smart_cube(12, true), [](int64_t w) { return w / 2; }},
      {"coupled, no cut allowed", smart_cube(12, true), [](int64_t w) { return w - 1; }},
      {"past the last cut", lid_cavity_3d(12), [](int64_t w) { return w / 5; }},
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
    const std::vector<std::string> report = report_of(result);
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

// Under a memory limit that the ceiling exceeds, F takes what the limit leaves beside the rest of
// the program's room (a quarter, at least 64 MB): a small run goes through; a run that needs more
// than F then holds stops before its first sweep naming the limit; a limit that leaves F less
// than its least length stops the program at its start, naming the limit, on standard error and
// in lunit6, with no claim left on its folder.
TEST(WorkArraySize, AMemoryLimitLeavesTheWorkArrayWhatItAllows) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' own mappings need more than the limit";
  constexpr long long MB = 1000000;
  constexpr long long LEAST_ROOM = 64 * MB;  // what F leaves the rest of the program at least
  const int64_t build_ceiling = configured_work_array_words(solver_build_tree());
  // The program's start and its least room beside F, then some 110 MB for F.
  RunOptions limited;
  limited.address_space_limit = 200 * MB;
  ASSERT_LT(*limited.address_space_limit, build_ceiling * 4);

  CaseDirectory small;
  small.write_brxdat(lid_cavity(8));
  const SolverRun runs = run_solver(small, limited);
  EXPECT_EQ(runs.exit_status, 0) << runs.out << runs.err;
  const int64_t length = number_after(small.read_lines("result"),
                                      "Number of F-array locations available is");
  EXPECT_GE(length * 4, 100 * MB);
  EXPECT_LE(length * 4, *limited.address_space_limit - LEAST_ROOM);

  // The 720 x 720 cavity needs some 31.6 million words, 126 MB: more than F then holds.
  CaseDirectory large;
  BrxdatFile file = lid_cavity(720);
  file.run(1).set("LSWEEP", 1);
  large.write_brxdat(file);
  const SolverRun refused = run_solver(large, limited);
  EXPECT_EQ(refused.exit_status, 1) << refused.out << refused.err;
  const std::vector<std::string> report = report_of(large.read_lines("result"));
  EXPECT_NE(line_with(report, "as the memory limit leaves it, currently"), "");
  EXPECT_EQ(number_after(report, "nfdim="), length);
  const std::string line = line_with(report, " Needs ");
  EXPECT_TRUE(line.ends_with(" MB): allow the program more memory (ulimit -v)")) << line;

  // The least room alone: nothing is left for F.
  CaseDirectory none;
  none.write_brxdat(lid_cavity(8));
  RunOptions starved;
  starved.address_space_limit = LEAST_ROOM;
  const SolverRun stopped = run_solver(none, starved);
  EXPECT_EQ(stopped.exit_status, 1) << stopped.out << stopped.err;
  const std::string limit_line = " The memory limit (ulimit -v " +
                                 std::to_string(LEAST_ROOM / 1024) +
                                 " kB) leaves it less than its least";
  for (const std::string& shown : {stopped.err, none.read_file("lunit6")}) {
    EXPECT_NE(shown.find(" The work array could not be allocated: "), std::string::npos) << shown;
    EXPECT_NE(shown.find(limit_line), std::string::npos) << shown;
    EXPECT_NE(shown.find(" length, 1000000 words (4 MB), beside the program's own 64 MB."),
              std::string::npos)
        << shown;
  }
  EXPECT_FALSE(none.has_file("result"));
  EXPECT_FALSE(none.has_file(".braxo-run"));
}

}  // namespace
}  // namespace braxo::testing_support
