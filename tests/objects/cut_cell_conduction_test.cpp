// Steady conduction through free and held cut-cell cylinders placed where cut cells meet what is
// not fluid: a free conducting cylinder within a cell of one of the domain's edges (the fluid
// between it and the edge a sliver of cut cells with no whole fluid cell beside it), past which
// heat flows from a hot wall to a cold one, in one slab and in several; a free cylinder whose cut
// cells meet those of a held one; and a wall on the edge a body nearly touches, which the fluid
// of its cut cells there cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/run_solver.hpp"
#include "support/fine_grid_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kN = 24;              // cells across the square domain
constexpr double kH = 0.05;         // cell side, m
constexpr double kRadius = 0.15;    // of the cylinder
constexpr double kSolid = 10.0;     // the cylinder's conductivity over the fluid's
constexpr double kResref = 1.0e-4;  // W/m, about 1E-4 of the heat flow
// A free body with a cap in mid-cell settles slowly (about 450 sweeps, a cell and a half or half
// a cell from the edge; 20 to 50 at one cell), wherever it lies.
constexpr int kSweeps = 1000;

struct EdgeRun {
  bool converged = false;
  double into = 0.0, out_of = 0.0;  // W/m through the hot wall, through the cold one
};

// The cylinder `gap` cells from edge `edge` (0 west, 1 east, 2 south, 3 north), on the edge's
// middle, in `dir`; walls at 1 and 0 (the half cell's conduction) on the two edges across it, the
// hot one the lower, or (on_the_edge) the hot wall on the body's edge itself and the cold one
// opposite.
BrxdatFile conduction_past(CaseDirectory& dir, int edge, double gap, bool on_the_edge) {
  const double side = kN * kH, near = gap * kH + kRadius, middle = side / 2;
  const bool low = edge == 0 || edge == 2, in_x = edge <= 1;
  const double across = low ? near : side - near;
  const std::vector<CutCellCylinder> body = {
      {in_x ? across : middle, in_x ? middle : across, kRadius, 0.5f, false}};
  BrxdatFile file;
  BrxdatRun& run = cut_cell_cylinders_run(file, kN, kN, kH, body);
  run.variable("TEM1").set("RESREF", kResref);
  run.set("LSWEEP", kSweeps);
  const char* walls[4] = {"WWALL", "EWALL", "SWALL", "NWALL"};
  const PatchExtent lines[4] = {{.iyl = kN},
                                {.ixf = kN, .ixl = kN, .iyl = kN},
                                {.ixl = kN},
                                {.ixl = kN, .iyf = kN, .iyl = kN}};
  const int hot = on_the_edge ? edge : in_x ? 2 : 0;
  run.patch("HOT", walls[hot], lines[hot]);
  run.patch("COLD", walls[hot ^ 1], lines[hot ^ 1]);
  run.coval("HOT", "TEM1", 1.0f, 1.0f);
  run.coval("COLD", "TEM1", 1.0f, 0.0f);
  write_case_files(dir, cut_cell_cylinders_files(body, kSolid));
  return file;
}

EdgeRun run_with_gap(int edge, double gap) {
  CaseDirectory dir;
  const BrxdatFile file = conduction_past(dir, edge, gap, false);
  const CaseResult r = run_case(dir, file);
  EdgeRun out;
  if (r.exit_status != 0) return out;
  out.converged = r.last_sweep < kSweeps && r.print_out.find(" Converged in") != std::string::npos;
  out.into = nett_source(r.print_out, "TEM1", "HOT");
  out.out_of = -nett_source(r.print_out, "TEM1", "COLD");
  return out;
}

// Half a cell and exactly one cell from each edge: every run converges; the heat that enters
// through the hot wall, part of it along the sliver of cut cells, leaves through the cold wall
// within twice the residual reference (the residual sum is the last solve's start's, the walls'
// heat that of its end); and it is the heat past the same body a cell and a half from the edge
// within 2 % (measured: 0.3 % below it at half a cell, 0.2 % at one cell).
TEST(CutCellConduction, ABodyWithinACellOfEachEdgeRunsAndKeepsItsHeat) {
  const char* names[4] = {"west", "east", "south", "north"};
  for (int edge = 0; edge < 4; ++edge) {
    const EdgeRun clear = run_with_gap(edge, 1.5);
    ASSERT_TRUE(clear.converged) << names[edge];
    for (const double gap : {0.5, 1.0}) {
      SCOPED_TRACE(std::string(names[edge]) + " edge, " + std::to_string(gap) + " cells");
      const EdgeRun r = run_with_gap(edge, gap);
      EXPECT_TRUE(r.converged);
      EXPECT_NEAR(r.out_of, r.into, 2 * kResref);
      EXPECT_NEAR(r.into, clear.into, 0.02 * clear.into);
    }
  }
}

// The same through a free cylinder of length 5 h along z on 16 x 16 x 8 cells, half a cell or one
// cell from the low or the high edge, heat flowing from a hot west wall to a cold east one: the
// heat through the walls balances within twice the residual reference, and it is that of the
// same body a cell and a half from the edge within 2 % (measured: -0.3 % at half a cell, +0.8 %
// at one cell). How a cut-cell run of several slabs ends is left to the sweep test's own tests.
TEST(CutCellConduction, ABodyWithinACellOfTheLowOrHighEdgeKeepsItsHeat) {
  constexpr int kNxy = 16, kNz = 8;
  auto run_with_gap = [](bool high, double gap) {
    const auto z0 = static_cast<float>((high ? kNz - gap - 5 : gap) * kH);
    const std::vector<CutCellCylinder> body = {
        {0.4, 0.4, kRadius, 0.5f, false, z0, z0 + static_cast<float>(5 * kH)}};
    BrxdatFile file;
    BrxdatRun& run = cut_cell_cylinders_run(file, kNxy, kNxy, kH, body, kNz);
    run.variable("TEM1").set("RESREF", kResref);
    run.set("LSWEEP", kSweeps);
    run.patch("HOT", "WWALL", {.iyl = kNxy, .izl = kNz});
    run.patch("COLD", "EWALL", {.ixf = kNxy, .ixl = kNxy, .iyl = kNxy, .izl = kNz});
    run.coval("HOT", "TEM1", 1.0f, 1.0f);
    run.coval("COLD", "TEM1", 1.0f, 0.0f);
    CaseDirectory dir;
    write_case_files(dir, cut_cell_cylinders_files(body, kSolid));
    const CaseResult r = run_case(dir, file);
    EdgeRun out;
    if (r.exit_status != 0) return out;
    out.into = nett_source(r.print_out, "TEM1", "HOT");
    out.out_of = -nett_source(r.print_out, "TEM1", "COLD");
    return out;
  };
  const double clear = run_with_gap(false, 1.5).into;
  for (const bool high : {false, true})
    for (const double gap : {0.5, 1.0}) {
      SCOPED_TRACE(std::string(high ? "high" : "low") + " edge, " + std::to_string(gap) + " cells");
      const EdgeRun r = run_with_gap(high, gap);
      EXPECT_NEAR(r.out_of, r.into, 2 * kResref);
      EXPECT_NEAR(r.into, clear, 0.02 * clear);
    }
}

// TEM1 of cell (ix, iy) of the kN x kN grid.
float at(const std::vector<float>& t, int ix, int iy) {
  return t[static_cast<size_t>((ix - 1) * kN + iy - 1)];
}

// A free conducting cylinder (kSolid) less than a cell from a held hot one (r 0.15 m, axes on
// one row), and a cold wall on the east edge: the free body's cut cells meet the held body's.
// Each run converges well within its sweeps (measured 17, 41 and 24 sweeps at 0.3, 0.5 and 0.7
// of a cell apart; before, each stopped near sweep 230 at a residual ratio of 860 to 2800), and
// the heat out of the rectangle of whole fluid cells round both bodies reaches the wall.
TEST(CutCellConduction, AFreeBodyBesideAHeldOneConvergesAndKeepsItsHeat) {
  for (const double gap : {0.3, 0.5, 0.7}) {
    SCOPED_TRACE(std::to_string(gap) + " of a cell apart");
    const double x2 = 0.7 + gap * kH;
    const std::vector<CutCellCylinder> bodies = {{0.4, 0.6, kRadius, 1.0f, true},
                                                 {x2, 0.6, kRadius, 0.5f, false}};
    BrxdatFile file;
    BrxdatRun& run = cut_cell_cylinders_run(file, kN, kN, kH, bodies);
    run.variable("TEM1").set("RESREF", kResref);
    run.set("LSWEEP", kSweeps);
    run.patch("COLD", "EWALL", {.ixf = kN, .ixl = kN, .iyl = kN});
    run.coval("COLD", "TEM1", 1.0f, 0.0f);
    CaseDirectory dir;
    write_case_files(dir, cut_cell_cylinders_files(bodies, kSolid));
    const CaseResult r = run_case(dir, file);
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_LT(r.last_sweep, 200);
    EXPECT_NE(r.print_out.find(" Converged in"), std::string::npos);
    // Cells 3..20 across (x 0.1..1.0) and 8..17 up (y 0.35..0.85): two cells clear of both.
    const std::vector<float>& t = r.fields.at("TEM1");
    double out = 0.0;
    for (int iy = 8; iy <= 17; ++iy) out += at(t, 3, iy) - at(t, 2, iy) + at(t, 20, iy) - at(t, 21, iy);
    for (int ix = 3; ix <= 20; ++ix) out += at(t, ix, 8) - at(t, ix, 7) + at(t, ix, 17) - at(t, ix, 18);
    EXPECT_NEAR(out, -nett_source(r.print_out, "TEM1", "COLD"), 2 * kResref);
  }
}

// A wall on the edge the body leaves half a cell from: the cut cells there have fluid on the
// wall's face, which their fluid parts cannot take, and the run stops in its first sweep naming
// the wall, the cell and the body, on the screen too.
TEST(CutCellConduction, AWallOnTheFluidOfACutCellStops) {
  CaseDirectory dir;
  dir.write_brxdat(conduction_past(dir, 0, 0.5, true));
  expect_error_stop_saying(dir, run_solver(dir, 60),
                           {"PBCCOEF: patch HOT acts on TEM1 through the west face of cell (1, ",
                            "where object 1 (BODY1) leaves fluid in a cut cell"});
}

}  // namespace
}  // namespace braxo::testing_support
