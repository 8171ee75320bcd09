// Runs side by side: a run's files have fixed names in its working folder, so a second run in a
// busy folder stops at its start without writing there, a run killed in a folder does not hold
// it, and runs in folders of their own do not touch one another.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "control/process_entry.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The printed output without the lines of the clock, which differ from run to run.
std::vector<std::string> without_clock(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& l : lines)
    if (!contains(l, "Run completed at") && !contains(l, "MACHINE-CLOCK TIME") &&
        !contains(l, "TIME/(VARIABLES") && !contains(l, "Clock time of this run"))
      kept.push_back(l);
  return kept;
}

std::vector<std::string> without_clock(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return without_clock(lines);
}

// While a run goes, a second run in its folder stops, and the same case in a folder of its own
// runs beside it: the first run's files are whole and, field file and printed output, those of
// the run beside it.
TEST(SharedFolder, ASecondRunInABusyFolderStopsAndTheFirstRunsFilesAreWhole) {
  // The 64 x 64 cavity for 1500 sweeps: a run of about a second, long enough for another to start
  // beside it.
  const BrxdatFile file = fixed_sweeps_cavity(64, 1500);
  CaseDirectory dir, beside;
  dir.write_brxdat(file);
  beside.write_brxdat(file);
  SolverRun second, other;
  pid_t first_pid = 0;
  RunOptions options;
  options.time_limit_seconds = 120;
  options.while_running = [&](pid_t pid, double, const SolverRun& so_far) {
    if (first_pid != 0 || !contains(so_far.out, "BRXDAT has been read")) return;
    first_pid = pid;
    second = run_solver(dir, 60);
    other = run_solver(beside, 120);
  };
  const SolverRun first = run_solver(dir, options);
  ASSERT_NE(first_pid, 0) << first.out;
  EXPECT_EQ(first.exit_status, 0) << first.out << first.err;
  EXPECT_EQ(other.exit_status, 0) << other.out << other.err;

  // The second run names the folder and the first run, and writes nothing.
  EXPECT_EQ(second.exit_status, 1) << second.out << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_TRUE(contains(second.err, "(process " + std::to_string(first_pid) + ", started "))
      << second.err;
  EXPECT_TRUE(contains(second.err, "is going in the folder " + dir.path() + ".")) << second.err;

  const std::string phi = dir.settings().dump_file();
  EXPECT_TRUE(dir.read_file(phi) == beside.read_file(phi)) << "the field files differ";
  EXPECT_EQ(without_clock(dir.read_lines("result")), without_clock(beside.read_lines("result")));
  EXPECT_EQ(without_clock(first.out), without_clock(other.out));
  EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
}

TEST(SharedFolder, ARunKilledInAFolderDoesNotHoldIt) {
  CaseDirectory dir;
  dir.write_brxdat(fixed_sweeps_cavity(64, 1000000));
  bool killed = false;
  RunOptions options;
  options.while_running = [&](pid_t pid, double, const SolverRun& so_far) {
    if (killed || !contains(so_far.out, "BRXDAT has been read")) return;
    kill(pid, SIGKILL);
    killed = true;
  };
  const SolverRun endless = run_solver(dir, options);
  ASSERT_TRUE(killed);
  EXPECT_EQ(endless.exit_status, 128 + SIGKILL);
  // Its marker stays behind and claims nothing.
  EXPECT_TRUE(dir.has_file(RUN_FOLDER_MARKER));

  dir.write_brxdat(lid_cavity(8));
  const SolverRun next = run_solver(dir, 60);
  EXPECT_EQ(next.exit_status, 0) << next.out << next.err;
  EXPECT_TRUE(contains(next.out, "BRXDAT has been read")) << next.out;
  EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
}

}  // namespace
}  // namespace braxo::testing_support
