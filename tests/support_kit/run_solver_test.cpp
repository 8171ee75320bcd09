// The kit runs a program in a directory with a time limit and captures what it writes.
#include "support/run_solver.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {
namespace {

TEST(RunSolver, RunsTheSolverInTheCaseDirectory) {
  CaseDirectory dir;
  BrxdatFile file;
  file.add_run();
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 60);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_FALSE(run.out.empty());
}

TEST(RunSolver, CapturesOutputErrorAndExitStatusApart) {
  CaseDirectory dir;
  // More output than a pipe holds, standard input at its end at once, the case as working
  // directory.
  const SolverRun run = run_program(
      "/bin/sh", {"-c", "echo out; echo err >&2; pwd -P; cat; head -c 200000 /dev/zero; exit 3"},
      dir.path(), 30);
  const std::string expected_start =
      "out\n" + std::filesystem::canonical(dir.path()).string() + "\n";
  EXPECT_EQ(run.out.substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(run.out.size(), expected_start.size() + 200000);
  EXPECT_EQ(run.err, "err\n");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_FALSE(run.timed_out);
}

TEST(RunSolver, KillsAProgramAtTheTimeLimit) {
  const auto start = std::chrono::steady_clock::now();
  const SolverRun run = run_program("/bin/sh", {"-c", "echo started; exec sleep 30"}, "/", 0.5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.out, "started\n");
  EXPECT_EQ(run.exit_status, 128 + SIGKILL);
}

TEST(RunSolver, AProgramThatCannotStartIsStatus127) {
  const SolverRun missing = run_program("/no/such/program", {}, "/", 5);
  EXPECT_EQ(missing.exit_status, 127);
  EXPECT_NE(missing.err.find("cannot start /no/such/program"), std::string::npos) << missing.err;
  const SolverRun no_dir = run_program("/bin/sh", {"-c", "exit 0"}, "/no/such/dir", 5);
  EXPECT_EQ(no_dir.exit_status, 127);
}

}  // namespace
}  // namespace braxo::testing_support
