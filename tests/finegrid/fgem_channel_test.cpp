// Plane channels with an embedded grid: the turbulent channel of the k-e model with log-law
// walls, whose embedded grid reaches the inlet and the wall (the patch-wise stores of both serve
// every domain) or lies elsewhere, and the laminar channel whose inlet feeds the embedded grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/tecplot_zones.hpp"
#include "support/turbulent_cases.hpp"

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

constexpr int kNx = 20, kNy = 10;
// Blocks of TECFGE.DAT: X, Y, Z, then the stored variables P1, U1, V1, KE, EP.
constexpr int kBlocks = 8, kKeBlock = 6;

// The friction velocity of a wall cell from its k, which the log-law wall fixes at
// tau_w / (rho CMUCD^0.5): u_tau = (CMUCD^0.5 k)^0.5, CMUCD 0.09.
double friction_velocity(double k) { return std::sqrt(0.3 * k); }

// The same channel on its main grid alone, the reference of the wall stress; it is steady long
// before its sweeps end (its pressure residual stays above the reference).
const std::vector<float>& plain_channel_ke() {
  static const std::vector<float> ke = [] {
    BrxdatFile file = turbulent_channel(kNx, kNy);
    file.run(1).set("LSWEEP", 1500);
    return run_case(file, 60).fields.at("KE");
  }();
  return ke;
}

// Converged to the channel's own references, the embedded grid over `box` leaves the friction
// velocity of every wall cell of the main grid beyond it, and of the embedded grid's wall cells
// (each pair the mean of a parent's two) from the third parent cell on, within 1.5 % of the
// plain channel's (measured: 1.3 % at most, next to the box, and 0.7 %; closer to the inlet the
// finer grid resolves the developing flow differently). Without the mends, a grid at the inlet
// doubled its inflow through the flux of its outer ghost face, wrapped round to its first column;
// the main grid's k-e pass read the embedded grid's generation, so that k grew to 0.3 (50 times
// the channel's) or died away; a variable whose last solution met its reference was never solved
// again, with k running away beside a frozen e; ghost cells took a negative k or e from the
// parent field's tangential gradient (the run diverged at sweep 45); and a wall patch that missed
// the embedded grid stopped the run ("no setting made").
struct BoxCase {
  const char* name;
  CellBox box;
  bool reaches_wall;
};

class FgemChannelBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FgemChannelBoxes, ConvergesWithTheWallStressOfThePlainChannel) {
  const BoxCase& c = GetParam();
  CaseDirectory dir;
  dir.write_brxdat(fgem_channel(kNx, kNy, 3000));
  write_case_files(dir, fgem_channel_files(kNx, kNy, c.box));
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string printed = dir.read_file("result");
  EXPECT_EQ(printed.find("Not converged"), std::string::npos)
      << printed.substr(printed.rfind("Whole-field residuals"), 600);
  EXPECT_NEAR(printed_nett_source(printed, "R1", "OUTLET"), -0.05, 5.0e-5);

  const std::vector<TecplotZone> zones = read_tecplot_zones(dir.read_file("TECFGE.DAT"), kBlocks);
  ASSERT_EQ(zones.size(), 2u);
  const std::vector<float>& plain = plain_channel_ke();
  auto plain_u_tau = [&](int ix) { return friction_velocity(plain[static_cast<size_t>((ix - 1) * kNy)]); };
  for (int ix = 1; ix <= kNx; ++ix) {
    const bool covered = c.reaches_wall && ix >= c.box.first_x && ix <= c.box.last_x;
    if (covered) {
      // The embedded grid's wall cells over the column (its interface cells are not in the
      // file), from the fifth column on.
      if (ix < 5) continue;
      const int i = 1 + 2 * (ix - c.box.first_x);
      const double k = 0.5 * (zones[1].at(kKeBlock, i, 1) + zones[1].at(kKeBlock, i + 1, 1));
      EXPECT_NEAR(friction_velocity(k), plain_u_tau(ix), 0.015 * plain_u_tau(ix))
          << "embedded grid over column " << ix;
    } else {
      const double u_tau = friction_velocity(zones[0].at(kKeBlock, ix, 1));
      EXPECT_NEAR(u_tau, plain_u_tau(ix), 0.015 * plain_u_tau(ix)) << "main grid column " << ix;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FgemChannelBoxes,
    ::testing::Values(BoxCase{"InletAndWall", {1, 12, 1, 4}, true},
                      BoxCase{"WallOnly", {4, 12, 1, 4}, true},
                      BoxCase{"InletOnly", {1, 12, 3, 6}, false},
                      BoxCase{"MidChannel", {4, 12, 3, 6}, false}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// The laminar channel gives back at the outlet what the inlet brings, 0.01 kg/s, and the printed
// nett sources say so:
// - its inlet feeds the embedded grid over rows 3..6 of its first 12 columns. With the outer
//   face velocity of the embedded grid left at its initial 0.1 m/s, the flux through that face
//   was handed round to the grid's first column as a second inflow: the outlet gave 0.014 kg/s;
// - the embedded grid covers the whole channel and carries every cell of the inlet and the
//   outlet. Taken from the main grid, whose cells under the grid hold the means of the fine
//   values, the outlet read 0.032;
// - the channel in two slabs along z, the grid through both: a three-dimensional one-phase run,
//   whose mass inflows each domain keeps in its own slab store (the whole-field inflow stores
//   are made only for a second phase's diffusion). Its start forced whole-field solution without
//   the whole-field switch, so that no domain had coefficient stores: "F(1) over-written";
// - the grid refined along z as well: its pass ended on a slab beyond the main grid's print
//   window, which silenced the residual table and every nett source.
struct PlaneChannelCase {
  const char* name;
  int nz;
  CellBox box;
  int ratio_z = 1;
};

class FgemPlaneChannel : public ::testing::TestWithParam<PlaneChannelCase> {};

TEST_P(FgemPlaneChannel, OutletGivesBackTheInflow) {
  const PlaneChannelCase& c = GetParam();
  CaseDirectory dir;
  dir.write_brxdat(fgem_plane_channel(kNx, kNy, c.nz, c.ratio_z));
  write_case_files(dir, fgem_plane_channel_files(kNx, kNy, c.box));
  const SolverRun run = run_solver(dir, 240);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string printed = dir.read_file("result");
  EXPECT_EQ(printed.find("Not converged"), std::string::npos);
  EXPECT_NE(printed.find("Whole-field residuals before solution"), std::string::npos);
  EXPECT_NEAR(printed_nett_source(printed, "R1", "INLET"), 0.01, 1.0e-7);
  EXPECT_NEAR(printed_nett_source(printed, "R1", "OUTLET"), -0.01, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, FgemPlaneChannel,
    ::testing::Values(PlaneChannelCase{"InletInsideTheEmbeddedGrid", 1, {1, 12, 3, 6}},
                      PlaneChannelCase{"GridOverTheWholeChannel", 1, {1, kNx, 1, kNy}},
                      PlaneChannelCase{"ThreeDimensional", 2, {1, 12, 3, 6}},
                      PlaneChannelCase{"RefinedAlongZ", 2, {1, 12, 3, 6}, 2}),
    [](const ::testing::TestParamInfo<PlaneChannelCase>& info) {
      return std::string(info.param.name);
    });

// The method switched on with no fine-grid volume (with and without the object set-up) is a run
// on the main grid alone: it converges with the channel's flow. It stopped with "F(1)
// over-written in geomiz" when no object set-up had built the main grid's domain tables.
class FgemWithoutGrid : public ::testing::TestWithParam<bool> {};

TEST_P(FgemWithoutGrid, RunsOnTheMainGrid) {
  BrxdatFile file;
  BrxdatRun& run = channel_flow(file, "Plane channel, no embedded grid", kNx, kNy, 0.1f, 0.1f);
  run.set("RHO1", 1.0).set("ENUL", 1.0e-4).set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1"}) run.variable(v).set("RESREF", 1.0e-6);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("ASAP", GetParam());
  run.set_word("CSG", 3, "FGEM");
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun solved = run_solver(dir, 120);
  ASSERT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  const std::string printed = dir.read_file("result");
  EXPECT_EQ(printed.find("over-written"), std::string::npos);
  EXPECT_EQ(printed.find("Not converged"), std::string::npos);
  EXPECT_NEAR(printed_nett_source(printed, "R1", "OUTLET"), -0.01, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P(ObjectSetUp, FgemWithoutGrid, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Asap" : "NoAsap");
                         });

}  // namespace
}  // namespace braxo::testing_support
