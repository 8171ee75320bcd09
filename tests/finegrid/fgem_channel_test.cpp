// A turbulent channel whose embedded grid reaches the inlet and the wall: the patch-wise stores
// of both serve every domain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/case_directory.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The embedded grid covers the first 12 x 4 cells of the 20 x 10 channel at ratio 2: the wall
// takes 26 cells in it against 20 on the main grid, the inlet 10 against 10. Ten sweeps of the
// k-e run go through without a stop; the printed nett sources are the patches' own (the inlet's
// momentum flux 0.05, rho U^2 H), and the k-e sources stay of the order of the plain channel's.
// Measured: KE 0.06 at KESOURCE. With one block per patch shared by the domains and the last
// grid's patch ranges left in place after the domain passes, the wall's store ran 6 words past
// its block: KE 2E9 at KESOURCE, the inlet 0.025 (the embedded grid's part), and the run diverged
// at sweep 15.
TEST(FgemChannel, WallAndInletStoresServeTheEmbeddedGrid) {
  CaseDirectory dir;
  dir.write_brxdat(fgem_channel(20, 10, 10));
  write_case_files(dir, fgem_channel_files(20, 10, 12, 4));
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string printed = dir.read_file("result");
  EXPECT_EQ(printed.find("L0PVAR"), std::string::npos) << printed;
  EXPECT_NEAR(printed_nett_source(printed, "U1", "INLET"), 0.05, 1.0e-6);
  EXPECT_LT(std::fabs(printed_nett_source(printed, "KE", "KESOURCE")), 1.0);
}

}  // namespace
}  // namespace braxo::testing_support
