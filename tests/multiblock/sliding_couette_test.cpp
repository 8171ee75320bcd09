// examples/sliding_couette: plane Couette flow across a sliding link, steady (1:1 and 1:2 links)
// and in time steps that move the sliding block one cell each; the rotating option on an annulus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/multiblock_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The layer (height H = 1 m, U = 1 m/s, mu = 1): the dumped UC1, in the absolute frame, is U y/H
// at every cell centre of both blocks, and each wall takes mu U/H over its 1 m2. The discrete
// equations hold the linear profile exactly, so what is left is the solution's tolerance: the
// bounds, 1E-3 U and 1E-3 N, are ten times the single-precision floor of the runs and a tenth
// of the 1 % asked.
void expect_couette(const SlidingCouette& s, const CaseResult& r) {
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const int nx = s.fine * s.columns, ny = s.rows + 1 + s.fine * s.rows;
  const std::vector<float>& u = r.fields.at("UC1");
  ASSERT_EQ(u.size(), static_cast<size_t>(nx * ny));
  for (int ix = 1; ix <= nx; ++ix) {
    for (int iy = 1; iy <= ny; ++iy) {
      double y;
      if (iy <= s.rows) {
        if (ix > s.columns) continue;  // the lower rows beside the coarse block: no block
        y = 0.5 * (iy - 0.5) / s.rows;
      } else if (iy == s.rows + 1) {
        continue;  // the row between the blocks
      } else {
        y = 0.5 + 0.5 * (iy - s.rows - 1.5) / (s.fine * s.rows);
      }
      EXPECT_NEAR(u[static_cast<size_t>((ix - 1) * ny + iy - 1)], y, 1.0e-3)
          << "IX " << ix << " IY " << iy;
    }
  }
  EXPECT_NEAR(nett_source(r.print_out, "UC1", "LOWER"), -1.0, 1.0e-3);
  EXPECT_NEAR(nett_source(r.print_out, "UC1", "UPPER"), 1.0, 1.0e-3);
}

// On a body-fitted grid the face routines read the Cartesian velocities UCRT, VCRT: a run that
// solves UC1 and VC1 without them stops at its start, naming what is missing.
TEST(SlidingCouette, BodyFittedComponentsNeedTheirCartesianStores) {
  const SlidingCouette s;
  BrxdatFile file = sliding_couette(s);
  file.run(1).variable(19, "SPA1");  // stored under another name: no UCRT
  CaseDirectory dir;
  write_case_files(dir, sliding_couette_files(s));
  dir.write_brxdat(file);
  const SolverRun r = run_solver(dir, 60);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.out.find("ERROR !!! On a body-fitted grid UCRT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  has to be stored, if UC1 is stored."), std::string::npos) << r.out;
}

// Steady, the blocks joined 1:1 (the example) and the upper block twice as fine (1:2); at 1:1
// also periodic through the x-cyclic switch instead of the blocks' links to themselves. Each run
// ends by its sweep test, every ratio below 1: the test judges the Cartesian components by the
// ratios their equations measure (their ratio entries are held at 1.1 so that every sweep solves
// them) and leaves out U1 and V1, formed from them (measured: 98, 246 and 92 sweeps, where the
// runs went on to LSWEEP, 100, 250 and 100, before).
TEST(SlidingCouette, SteadyLayerIsLinear) {
  const SlidingCouette shapes[] = {{}, {.fine = 2}, {.cyclic = true}};
  for (const SlidingCouette& s : shapes) {
    SCOPED_TRACE(::testing::Message() << "fine " << s.fine << ", cyclic " << s.cyclic);
    BrxdatFile file = sliding_couette(s);
    const CaseResult r = run_case(file, sliding_couette_files(s), 60);
    expect_couette(s, r);
    EXPECT_LT(r.last_sweep, file.run(1).get_integer("LSWEEP"));
    const std::vector<std::string> ending = ending_lines(r.print_out);
    ASSERT_EQ(ending.size(), 1u) << r.print_out;
    EXPECT_TRUE(ending[0].ends_with("every residual ratio below 1")) << ending[0];
  }
}

// From rest, in 16 time steps of 1/8 s, each moving the upper block by one cell (the sliding
// link's entries advance by one cell a step and come back after 8): at t = 2 s the slowest mode
// of the start, exp(-pi^2 nu t / H^2), is gone to 3E-9, and the layer is the steady one.
TEST(SlidingCouette, TimeStepsReachTheSteadyLayer) {
  const SlidingCouette s{.steps = 16};
  const CaseResult r = run_case(sliding_couette(s), sliding_couette_files(s), 60);
  expect_couette(s, r);
}

// The rotating option: the annulus between R1 = 1 and R2 = 2 m, the inner block turning with the
// inner cylinder at Omega = 1 rad/s. The dumped UC1 (along x, clockwise) is -u_theta with
// u_theta = Omega R1^2 (R2^2/r - r)/(R2^2 - R1^2) within 2 % of Omega R1 (measured: 0.6 %, at
// the inner wall cells, whose wall shear is first order), and the cylinders take the torque
// 4 pi mu Omega R1^2 R2^2 / (R2^2 - R1^2) per metre within 2 % (measured 0.6 % and 0.2 %; with
// the blocks at rest 0.7 % and 0.3 %).
// The same annulus at rest with the inner cylinder moving at Omega R1 gives the same field within
// 5E-3 (measured 2.4E-3, the wall cells' first-order error, which differs between the frames).
TEST(SlidingCouette, RotatingInnerBlockGivesCircularCouetteFlow) {
  std::vector<float> fields[2];
  for (const bool rotating : {true, false}) {
    SCOPED_TRACE(rotating);
    const RotatingAnnulus a{.rotating = rotating};
    const CaseResult r = run_case(rotating_annulus(a), rotating_annulus_files(a), 60);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const int nx = a.columns, ny = 2 * a.rows + 1;
    const std::vector<float>& u = r.fields.at("UC1");
    ASSERT_EQ(u.size(), static_cast<size_t>(nx * ny));
    fields[rotating] = u;
    const double r2 = a.outer, half = 0.5 * (r2 - 1.0);
    for (int iy = 1; iy <= ny; ++iy) {
      if (iy == a.rows + 1) continue;  // the row between the blocks
      const double at = iy <= a.rows ? 1.0 + half * (iy - 0.5) / a.rows
                                     : 1.0 + half + half * (iy - a.rows - 1.5) / a.rows;
      const double exact = (r2 * r2 / at - at) / (r2 * r2 - 1.0);
      for (int ix = 1; ix <= nx; ++ix)
        EXPECT_NEAR(u[static_cast<size_t>((ix - 1) * ny + iy - 1)], -exact, 0.02)
            << "IX " << ix << " r " << at;
    }
    // The torque on each cylinder, from its wall force, the shear mu r d(u/r)/dr: the inner
    // cylinder moving through blocks at rest has the -mu u/r part of a moving curved wall (without
    // it the wall's force is 10.6 N, not 16.8 N), and the two torques balance.
    const double torque = 4.0 * M_PI * r2 * r2 / (r2 * r2 - 1.0);
    EXPECT_NEAR(-nett_source(r.print_out, "UC1", "INNER"), torque, 0.02 * torque);
    EXPECT_NEAR(nett_source(r.print_out, "UC1", "OUTER") * r2, torque, 0.02 * torque);
  }
  for (size_t k = 0; k < fields[0].size(); ++k)
    EXPECT_NEAR(fields[1][k], fields[0][k], 5.0e-3) << "cell " << k;
}

}  // namespace
}  // namespace braxo::testing_support
