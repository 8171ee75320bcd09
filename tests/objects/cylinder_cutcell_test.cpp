// Steady flow past the cut-cell cylinder of examples/cylinder_cutcell: the length of the
// recirculation behind it and its drag from a momentum balance round the body, against the
// published values (README); and a cylinder of the tests' own placed anywhere in its cell gives
// the same wake and no lift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cylinder_cutcell_case.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

// What a run gives: the recirculation length L/D, the drag and lift coefficients Cd and Cl.
struct Wake {
  double length = 0.0, cd = 0.0, cl = 0.0;
  int sweeps = 0;
  double seconds = 0.0;
};

// The published values: recirculation length (Dennis and Chang 1970) and drag coefficient
// (Dennis and Chang 1970; Tritton 1959 measured 2.22 and 1.48).
struct Reference {
  double re, length, cd;
};
constexpr Reference kPublished[] = {{20.0, 0.94, 2.05}, {40.0, 2.35, 1.52}};

// Runs `file`, the case at `re` on `grid` with `body`, and reads its wake, drag and lift.
Wake run_cylinder(const BrxdatFile& file, double re, const CylinderGrid& grid,
                  const CylinderBody& body = {}, std::string* print_out = nullptr) {
  const CaseResult r = run_case(file, cylinder_cutcell_files(grid, body), 600);
  if (print_out != nullptr) *print_out = r.print_out;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.print_out.find("is not built yet"), std::string::npos);
  const CylinderWake c = cylinder_wake(r, grid, body, re);
  // A box a quarter diameter closer on each side gives the same force within 2 % (1.6 % at D/h
  // 10, Re 40; 0.5 % at D/h 20).
  EXPECT_NEAR(c.cd_inner, c.cd, 0.02 * c.cd) << "Re " << re;
  Wake w{c.length, c.cd, c.cl, r.last_sweep, r.wall_seconds};
  std::printf("Re %.0f, D/h %d, %d sides, phase %.1f, offset (%.2f, %.2f): L/D %.4f, Cd %.4f, "
              "Cl %.5f; %d sweeps, %.1f s\n", re, grid.per_diameter, body.sides, body.phase,
              body.dx, body.dy, w.length, w.cd, w.cl, w.sweeps, w.seconds);
  return w;
}

// The case at `re` on `grid` with `body` (the example's cylinder by default), `sweeps` sweeps.
Wake run_cylinder(double re, const CylinderGrid& grid, const CylinderBody& body = {},
                  int sweeps = 300) {
  return run_cylinder(cylinder_cutcell({re}, grid, sweeps), re, grid, body);
}

void expect_published(const CylinderGrid& grid) {
  for (const Reference& ref : kPublished) {
    const Wake w = run_cylinder(ref.re, grid);
    EXPECT_NEAR(w.length, ref.length, 0.1 * ref.length) << "L/D at Re " << ref.re;
    EXPECT_NEAR(w.cd, ref.cd, 0.1 * ref.cd) << "Cd at Re " << ref.re;
  }
}

// The example's case on cells twice as large (D/h 10, 86 x 61 cells), 300 sweeps a run, meets
// the example's 10 % too (README: Re 20 L/D +2 %, Cd +2 %; Re 40 L/D +9 %, Cd +4 %).
TEST(CylinderCutCell, CoarseWakeAndDragWithinTenPercentOfThePublished) {
  expect_published({.per_diameter = 10});
}

// The example itself (D/h 20, 139 x 87 cells, 300 sweeps a run): some 3 s a run, so only on
// request (BRAXO_CYLINDER_FULL=1); its figures are in the README.
TEST(CylinderCutCell, ExampleWakeAndDragWithinTenPercentOfThePublished) {
  if (std::getenv("BRAXO_CYLINDER_FULL") == nullptr) GTEST_SKIP() << "BRAXO_CYLINDER_FULL unset";
  expect_published({});
}

// The example's cylinder at Re 20 on three cells along its span, given as in the example by its
// side faces alone: laid along z with the stream along x (the prism's ends on the domain's low
// and high faces), and laid along x with the stream along z, across the slabs. Both give the
// example's two-dimensional answer (at 300 sweeps L/D 0.929 and Cd 2.079; on three slabs 0.926
// and 2.080, across the slabs 0.926 and 2.082, within 0.4 %; before, the open prism gave 0.936
// and Cl -0.003, and the stream across the slabs L/D 0.842 and Cd 2.036). Some 15 s a run, so
// only on request (BRAXO_CYLINDER_FULL=1).
TEST(CylinderCutCell, ExampleOnThreeSlabsGivesItsTwoDimensionalAnswerEitherWay) {
  if (std::getenv("BRAXO_CYLINDER_FULL") == nullptr) GTEST_SKIP() << "BRAXO_CYLINDER_FULL unset";
  const Wake flat = run_cylinder(20.0, {});
  for (const bool along_z : {false, true}) {
    const CylinderGrid grid{.span_cells = 3, .stream_along_z = along_z};
    const Wake w = run_cylinder(20.0, grid);
    EXPECT_NEAR(w.length, flat.length, 0.01 * flat.length) << "stream along z: " << along_z;
    EXPECT_NEAR(w.cd, flat.cd, 0.005 * flat.cd) << "stream along z: " << along_z;
    EXPECT_LT(std::fabs(w.cl), 0.002) << "stream along z: " << along_z;
  }
}

// The cylinder at Re 40 on 19 773 cells (D/h 20 around the body, growing by at most 1.1
// outside), its residual references formed from the flow totals (SELREF, RESFAC 1E-3): the test
// asks for 1E-3/19773 = 5E-8 of the flow total per cell, less than single precision holds, and
// the references are raised to the round-off floors of the residuals (the cross-stream velocity
// takes the momentum's, the streamwise one's). Before the field store's precision was recognised
// the run made its 3000 sweeps ("Not converged", V1 at 65, 20 s); it now ends by the test,
// converged to the precision of the field store once its fields have stopped drifting, at sweep
// 1652 (some 30 s), with L/D and Cd within
// 10 % of Dennis and Chang's 2.35 and 3 % of their 1.52. The optimised build only.
TEST(CylinderCutCell, FineGridConvergesByItsTestToThePublishedDrag) {
  if (kTimeLimitFactor > 1.0) GTEST_SKIP() << "some 20 000 cells for 900 sweeps";
  const CylinderGrid grid{.per_diameter = 20, .growth = 1.1};
  const CylinderFaces faces = cylinder_faces(grid);
  ASSERT_GT((faces.x.size() - 1) * (faces.y.size() - 1), 19000u);
  BrxdatFile file = cylinder_cutcell({40.0}, grid, 3000);
  file.run(1).set("SELREF", true).set("RESFAC", 1.0e-3);
  std::string print_out;
  const Wake w = run_cylinder(file, 40.0, grid, {}, &print_out);
  const std::vector<std::string> lines = ending_lines(print_out);
  ASSERT_FALSE(lines.empty()) << print_out;
  const std::string sweeps = std::to_string(w.sweeps);
  EXPECT_EQ(lines[0], "Converged in" + std::string(7 - sweeps.size(), ' ') + sweeps +
                          " sweeps to the precision of the field store");
  EXPECT_LT(w.sweeps, 2000);
  EXPECT_NEAR(w.length, 2.35, 0.1 * 2.35);
  EXPECT_NEAR(w.cd, 1.52, 0.03 * 1.52);
}

// The cut-cell ratio of a sweep is that sweep's own residual. A variable whose ratio is below 1
// is left out of the whole-field solution, whose start resets the ratio: before the reset of
// each sweep, the next sweep added its residual to the kept one and the ratio of U1 went 0.43,
// 0.80, 0.39, 0.75, ... (solved again once doubled). On the coarse cylinder asked for RESFAC 10
// U1 comes below 1 in the first sweeps while V1 stays far above: from the third sweep on, no
// sweep's ratio of U1 reaches 1.5 times the sweep's before (measured at most 1.13).
TEST(CylinderCutCell, ASkippedVelocitysRatioIsItsOwnSweepsResidual) {
  const CylinderGrid grid{.per_diameter = 10};
  BrxdatFile file = cylinder_cutcell({40.0}, grid, 30);
  file.run(1).set("SELREF", true).set("RESFAC", 10.0).set("TSTSWP", 1);
  CaseDirectory dir;
  write_case_files(dir, cylinder_cutcell_files(grid, {}));
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out;
  std::vector<double> u1;  // the printed ratio of each sweep
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (const size_t at = line.find("U1   residual ratio"); at != std::string::npos)
      u1.push_back(std::atof(line.c_str() + at + 19));
  ASSERT_EQ(u1.size(), 30u) << run.out;
  int skipped = 0;
  for (size_t k = 2; k < u1.size(); ++k) {
    if (u1[k - 1] >= 1.0) continue;
    ++skipped;
    EXPECT_LT(u1[k], 1.5 * u1[k - 1]) << "sweep " << k + 1;
  }
  EXPECT_GT(skipped, 10) << "U1 below 1 in most sweeps";
}

// A cylinder of the tests' own (96 side faces, a flat face at its extremes, square cells of D/20
// around it) with its centre off the middle of its cell by 0, 0.15, 0.3 and 0.45 of a cell
// across the stream and along it, at Re 40: the wake does not depend on where the body sits in
// its cell (L/D within 2 % over the table; measured 2.288 to 2.312, 1.1 %) and the symmetric
// flow gives no lift (|Cl| below 0.005; measured at most 0.0037, at 0.3 across). The lift
// settles last: 1000 sweeps a run. On cells of D/16 the lift reaches 0.0060 at 0.15 across (L/D
// 2.311 to 2.357) since the convection next to the body's closed faces leaves out the terms of
// those faces (0.0041 when it left out those of the faces opposite them); on D/24 it is at most
// 0.0023. Seven
// runs of some 6 s each: the sanitizer build, several times slower, leaves them to the optimised
// one (its cut cells are covered by the coarse case above and the construction tests).
TEST(CylinderCutCell, WakeAndLiftDoNotDependOnThePlacementInTheCell) {
  if (kSanitizedBuild) GTEST_SKIP() << "seven solver runs of 1000 sweeps: the optimised build";
  const CylinderGrid grid{.per_diameter = 20};
  constexpr int kSweeps = 1000;
  const double offsets[] = {0.0, 0.15, 0.3, 0.45};
  std::vector<Wake> wakes;
  for (const bool across : {true, false})
    for (const double d : offsets) {
      if (!across && d == 0.0) continue;
      const CylinderBody body{.sides = 96, .phase = 0.5, .dx = across ? 0.0 : d, .dy = across ? d : 0.0};
      SCOPED_TRACE(::testing::Message() << "offset " << d << (across ? " across" : " along"));
      wakes.push_back(run_cylinder(40.0, grid, body, kSweeps));
      EXPECT_LT(std::fabs(wakes.back().cl), 0.005);
    }
  const auto [shortest, longest] = std::minmax_element(
      wakes.begin(), wakes.end(), [](const Wake& a, const Wake& b) { return a.length < b.length; });
  std::printf("L/D from %.4f to %.4f (%.2f %%)\n", shortest->length, longest->length,
              100.0 * (longest->length / shortest->length - 1.0));
  EXPECT_LT(longest->length, 1.02 * shortest->length);
}

}  // namespace
}  // namespace braxo::testing_support
