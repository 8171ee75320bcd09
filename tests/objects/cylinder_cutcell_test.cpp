// Steady flow past the cut-cell cylinder of examples/cylinder_cutcell: the length of the
// recirculation behind it and its drag from a momentum balance round the body, against the
// published values (README); and a cylinder of the tests' own placed anywhere in its cell gives
// the same wake and no lift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cylinder_cutcell_case.hpp"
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

// Runs the case at `re` on `grid` with `body` (the example's cylinder by default) for `sweeps`
// sweeps and reads its wake, drag and lift.
Wake run_cylinder(double re, const CylinderGrid& grid, const CylinderBody& body = {},
                  int sweeps = 300) {
  const CaseResult r =
      run_case(cylinder_cutcell({re}, grid, sweeps), cylinder_cutcell_files(grid, body), 600);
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

void expect_published(const CylinderGrid& grid) {
  for (const Reference& ref : kPublished) {
    const Wake w = run_cylinder(ref.re, grid);
    EXPECT_NEAR(w.length, ref.length, 0.1 * ref.length) << "L/D at Re " << ref.re;
    EXPECT_NEAR(w.cd, ref.cd, 0.1 * ref.cd) << "Cd at Re " << ref.re;
  }
}

// The example's case on cells twice as large (D/h 10, 86 x 61 cells), 300 sweeps a run, meets
// the example's 10 % too (README: Re 20 L/D -5 %, Cd +0 %; Re 40 L/D +2 %, Cd +3 %).
TEST(CylinderCutCell, CoarseWakeAndDragWithinTenPercentOfThePublished) {
  expect_published({.per_diameter = 10});
}

// The example itself (D/h 20, 139 x 87 cells, 300 sweeps a run): some 3 s a run, so only on
// request (BRAXO_CYLINDER_FULL=1); its figures are in the README.
TEST(CylinderCutCell, ExampleWakeAndDragWithinTenPercentOfThePublished) {
  if (std::getenv("BRAXO_CYLINDER_FULL") == nullptr) GTEST_SKIP() << "BRAXO_CYLINDER_FULL unset";
  expect_published({});
}

// A cylinder of the tests' own (96 side faces, a flat face at its extremes, square cells of D/16
// around it) with its centre off the middle of its cell by 0, 0.15, 0.3 and 0.45 of a cell
// across the stream and along it, at Re 40: the wake does not depend on where the body sits in
// its cell (L/D within 2 % over the table; measured 2.309 to 2.348, 1.7 %) and the symmetric
// flow gives no lift (|Cl| below 0.005; measured at most 0.0041, at 0.15 across). The lift
// settles last: 1000 sweeps a run (300 leave 0.006 at 0.15 across, 3000 give 0.0044). Seven
// runs of some 4 s each: the sanitizer build, several times slower, leaves them to the optimised
// one (its cut cells are covered by the coarse case above and the construction tests).
TEST(CylinderCutCell, WakeAndLiftDoNotDependOnThePlacementInTheCell) {
  if (kSanitizedBuild) GTEST_SKIP() << "seven solver runs of 1000 sweeps: the optimised build";
  const CylinderGrid grid{.per_diameter = 16};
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
