#include <gtest/gtest.h>

#include <iostream>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/radiation_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

TEST(RadiationEnclosure, Scratch) {
  CaseDirectory dir;
  dir.write_brxdat(radiation_enclosure(20));
  dir.write_file("RADI.DAT", enclosure_radi_dat());
  const SolverRun run = run_solver(dir, 60);
  std::cout << run.exit_status << "\n" << run.out.substr(0, 3000) << "\n" << run.err << "\n";
  const std::string r = dir.read_file("result");
  std::cout << r.substr(r.size() > 20000 ? r.size() - 20000 : 0) << "\n";
}

}  // namespace
}  // namespace braxo::testing_support
