// Runs that must end in order and say why: a grid too large for F, run data cut inside a record,
// values that are not finite, a steady run that never converges.
#include <gtest/gtest.h>

#include <cstdint>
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
  // The factor by which NFDIM (30 000 000) must grow for the layout that was left.
  const std::vector<std::string> factor = with(result, "factor=");
  ASSERT_EQ(factor.size(), 1u);
  EXPECT_NEAR(number_at_end(factor[0]), last / 30000000.0, 1e-5 * last / 30000000.0);
  // The window output shows the report too.
  EXPECT_EQ(with(lines_of(run.out), "factor=").size(), 1u) << run.out;
}

}  // namespace
}  // namespace braxo::testing_support
