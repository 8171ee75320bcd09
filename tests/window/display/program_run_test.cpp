// The solver program runs through the window: the window is opened, the main program runs in
// it, and the window closes at the end without anybody at the keyboard.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo {
namespace {

TEST(ProgramRun, TheProgramOpensTheWindowRunsAndEndsOnItsOwn) {
  testing_support::CaseDirectory dir;
  testing_support::BrxdatFile file;
  file.add_run();
  dir.write_brxdat(file);
  const auto start = std::chrono::steady_clock::now();
  const testing_support::SolverRun run = testing_support::run_solver(dir, 30);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("RUN NO.   1  ENDED AT ISWEEP="), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace braxo
