// Case kit: running the solver in a case directory, and reading what it wrote.
//
//   SolverRun r = run_solver(dir);
//   EXPECT_EQ(r.exit_status, 0);
//   EXPECT_THAT(dir.read_lines("result"), ...);
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/case_directory.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {

struct SolverRun {
  int exit_status = -1;    // the exit code; 128 + the signal number after a signal
  bool timed_out = false;  // killed at the time limit
  std::string out;         // standard output
  std::string err;         // standard error
};

// Environment variables set for the program run ("NAME", "value"), on top of the test's own.
using Environment = std::vector<std::pair<std::string, std::string>>;

// How a program is run, beyond its directory.
struct RunOptions {
  double time_limit_seconds = kSolverTimeLimit;
  Environment environment{};
  // Run as another user and group: the program starts without the test's privileges (the test
  // must run as root to give them up).
  std::optional<std::pair<uid_t, gid_t>> user{};
  // The largest file the program may write, in bytes (RLIMIT_FSIZE). SIGXFSZ is ignored, so a
  // write beyond it fails with EFBIG as on a full disk.
  std::optional<long long> file_size_limit{};
  // The most address space the program may map, in bytes (RLIMIT_AS, as `ulimit -v` sets it).
  std::optional<long long> address_space_limit{};
  // Standard output goes to this file (created afresh) instead of being captured.
  std::string output_file{};
  // Called once, as soon as the program has been started (its exec done), with its process id:
  // a test that times a signal from the program's start sends it from here.
  std::function<void(pid_t pid)> when_started{};
  // Called every few milliseconds while the program runs, with its process id, the seconds
  // since it started and what it has written so far: a test sends it signals from here.
  std::function<void(pid_t pid, double seconds, const SolverRun& so_far)> while_running{};
};

// Runs `program` with `arguments` in `directory`, standard input empty, standard output and
// error captured. A program still running after the time limit is killed (timed_out).
// A program that cannot be started gives exit status 127 and the reason in `err`.
SolverRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, const RunOptions& options);
SolverRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, double time_limit_seconds,
                      const Environment& environment = {});

// The solver executable: $BRAXO_BINARY_DIR/bin/braxo when the variable is set, else bin/braxo of
// the build tree the tests were built in.
std::string solver_binary();
// The build tree of that solver: $BRAXO_BINARY_DIR, else the tests' own.
std::string solver_build_tree();
// The ceiling of the work array F that build tree `tree` was configured with, as its generated
// header states it (rundata/layout/work_array_size.hpp); 0, failing the running test, when the
// tree has none.
int64_t configured_work_array_words(const std::string& tree);

// Runs the solver in the case directory. A run past the time limit, or a missing solver, fails
// the running test.
SolverRun run_solver(const CaseDirectory& dir, double time_limit_seconds = kSolverTimeLimit,
                     const Environment& environment = {});
SolverRun run_solver(const CaseDirectory& dir, const RunOptions& options);

// A file whole, or as lines without their line ends; a file that cannot be read fails the
// running test and reads as empty.
std::string read_text_file(const std::string& path);
std::vector<std::string> read_text_lines(const std::string& path);
// A text's lines without their line ends (what a run wrote to standard output, say).
std::vector<std::string> text_lines(const std::string& text);

}  // namespace braxo::testing_support
