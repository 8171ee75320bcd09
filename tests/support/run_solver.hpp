// Case kit: running the solver in a case directory, and reading what it wrote.
//
//   SolverRun r = run_solver(dir);
//   EXPECT_EQ(r.exit_status, 0);
//   EXPECT_THAT(dir.read_lines("result"), ...);
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/case_directory.hpp"

namespace braxo::testing_support {

struct SolverRun {
  int exit_status = -1;    // the exit code; 128 + the signal number after a signal
  bool timed_out = false;  // killed at the time limit
  std::string out;         // standard output
  std::string err;         // standard error
};

// Environment variables set for the program run ("NAME", "value"), on top of the test's own.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs `program` with `arguments` in `directory`, standard input empty, standard output and
// error captured. A program still running after `time_limit_seconds` is killed (timed_out).
// A program that cannot be started gives exit status 127 and the reason in `err`.
SolverRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, double time_limit_seconds,
                      const Environment& environment = {});

// The solver executable: $BRAXO_BINARY_DIR/bin/braxo when the variable is set, else bin/braxo of
// the build tree the tests were built in.
std::string solver_binary();

// Runs the solver in the case directory. A run past the time limit, or a missing solver, fails
// the running test.
SolverRun run_solver(const CaseDirectory& dir, double time_limit_seconds = 60,
                     const Environment& environment = {});

// A file whole, or as lines without their line ends; a file that cannot be read fails the
// running test and reads as empty.
std::string read_text_file(const std::string& path);
std::vector<std::string> read_text_lines(const std::string& path);

}  // namespace braxo::testing_support
