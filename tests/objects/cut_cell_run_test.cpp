// Whole runs with cut cells (SEGMAL). The 16 x 16 lid cavity with a faceted box whose faces cut
// the cells: every cut-cell run is a fine-grid run with the main grid as its one domain, and it
// gets through the fine-grid start, the interface links and ghost values, the solutions and the
// transfers of every sweep, and converges well before the sweep limit. A channel lined by a
// blockage whose face lies part way into a row: the flow sees the wall where the face is.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "objects/object_case.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(CutCellRun, ConvergesThroughTheFineGridMethod) {
  constexpr int kN = 16, kPrps = 17, kSweeps = 200;
  BrxdatFile file = lid_cavity(kN, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.set("NPHI", kPrps).set("PRPS", kPrps).set("SEGMAL", true).set("LSWEEP", kSweeps);
  run.set("USEGRX", true).set("NAMTLX", "NONE");  // the fine-grid method is a library routine
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  // A box whose faces lie inside cells: x 0.33..0.65, y 0.26..0.6.
  const float x0 = 5.3f / kN, x1 = 10.4f / kN, y0 = 4.2f / kN, y1 = 9.6f / kN;
  run.patch("^BOX", "INIVAL", {.ixf = 1, .ixl = kN, .iyf = 1, .iyl = kN});
  run.named_data("IGESTYPE", "^BOX", 'C', "BLOCKAGE");
  run.coval("^BOX", "PRPS", 0.0f, 198.0f);
  CaseDirectory dir;
  dir.write_file("facetdat", Facetdat()
                                 .object(1, 6, 7)
                                 .box({x0, x1, y0, y1, 0.0f, 1.0f})
                                 .cuboid(x0, x1, y0, y1, 0.0f, 1.0f)
                                 .text());
  const CaseResult r = run_case(dir, file);
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.print_out.find("is not built yet"), std::string::npos) << r.print_out;
  // The pressure correction's mass error, odd-even pattern included, falls below its reference:
  // every residual ratio ends at most 1 and the run stops on its own.
  EXPECT_EQ(r.print_out.find("Not converged"), std::string::npos) << r.print_out;
  EXPECT_GT(convergence_notices(r.print_out), 0u) << r.print_out;
  EXPECT_LT(r.last_sweep, kSweeps);
}

// Laminar flow along a channel of 24 rows of h = 0.05 m whose lower part is a faceted BLOCKAGE
// reaching from below the grid to `depth` of a cell into row 4; the upper wall is the grid's
// NWALL. The fluid enters over the whole rows above the blockage (at Re = U H / nu = 1 the
// profile is developed within a channel height) and leaves at the east end.
CaseResult lined_channel(double depth) {
  constexpr int kNx = 60, kNy = 24, kPrps = 17;
  constexpr double kH = 0.05, kMean = 0.1;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Channel lined by a cut-cell blockage", kNx, kNy, 1);
  run.set("XULAST", kNx * 0.1).set("YVLAST", kNy * kH).set("ZWLAST", 1.0);
  run.set("LSWEEP", 600).set("RHO1", 1.0).set("ENUL", 0.1);
  flow_variables(run, 0.5);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  run.variable(3, "U1").set("FIINIT", kMean);
  run.variable(9, "R1");
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  run.set("SEGMAL", true).set("USEGRX", true).set("NAMTLX", "NONE");
  run.set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1"}) run.variable(v).set("RESREF", 1.0e-7);
  const float fixflu = run.get_real("FIXFLU");
  run.patch("INLET", "WEST", {.iyf = 5, .iyl = kNy});
  run.patch("OUTLET", "EAST", {.ixf = kNx, .ixl = kNx, .iyf = 5, .iyl = kNy});
  run.patch("UPPER", "NWALL", {.ixl = kNx, .iyf = kNy, .iyl = kNy});
  run.coval("INLET", "R1", fixflu, static_cast<float>(kMean));
  run.coval("INLET", "U1", 0.0f, static_cast<float>(kMean));
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  run.coval("UPPER", "U1", 1.0f, 0.0f);
  run.patch("^LINING", "INIVAL", {.ixf = 1, .ixl = kNx, .iyl = kNy});
  run.named_data("IGESTYPE", "^LINING", 'C', "BLOCKAGE");
  run.coval("^LINING", "PRPS", 0.0f, 198.0f);
  const float top = static_cast<float>((3.0 + depth) * kH);
  CaseDirectory dir;
  dir.write_file("facetdat", Facetdat()
                                 .object(1, 6, 7)
                                 .box({-1.0f, 7.0f, -1.0f, top, 0.0f, 1.0f})
                                 .cuboid(-1.0f, 7.0f, -1.0f, top, 0.0f, 1.0f)
                                 .text());
  return run_case(dir, file);
}

// Where the lower wall lies for the flow: the lower root of the parabola fitted (least squares)
// to U1 at the cell centres of rows 6..22 midway along the channel, in cells above row 3's top.
// The upper root, the grid's own wall, is given back in `upper` (in cells below the top).
double effective_wall(const CaseResult& r, double& upper) {
  constexpr double kH = 0.05;
  const int ix = r.nx / 2;
  double m[3][4] = {};
  for (int iy = 6; iy <= 22; ++iy) {
    const double y = (iy - 0.5) * kH, u = r.fields.at("U1")[static_cast<size_t>((ix - 1) * r.ny + iy - 1)];
    const double basis[3] = {1.0, y, y * y};
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) m[a][b] += basis[a] * basis[b];
      m[a][3] += basis[a] * u;
    }
  }
  for (int c = 0; c < 3; ++c)
    for (int a = 0; a < 3; ++a) {
      if (a == c) continue;
      const double f = m[a][c] / m[c][c];
      for (int b = 0; b < 4; ++b) m[a][b] -= f * m[c][b];
    }
  const double c0 = m[0][3] / m[0][0], c1 = m[1][3] / m[1][1], c2 = m[2][3] / m[2][2];
  const double disc = std::sqrt(c1 * c1 - 4.0 * c0 * c2);
  const double r1 = (-c1 + disc) / (2.0 * c2), r2 = (-c1 - disc) / (2.0 * c2);
  upper = (r.ny * kH - std::max(r1, r2)) / kH;
  return std::min(r1, r2) / kH - 3.0;
}

// The blockage's face on row 4's low face, a quarter, half and three quarters of a cell into it:
// the wall the developed flow sees moves with the face, within a fiftieth of a cell of where it
// lies (taking the face on the grid line, where the cells are whole, as the reference); the
// grid's upper wall stays put.
TEST(CutCellRun, TheFlowSeesTheWallWhereTheFaceLies) {
  double reference = 0.0, upper_reference = 0.0;
  for (const double depth : {0.0, 0.25, 0.5, 0.75}) {
    SCOPED_TRACE(::testing::Message() << "face " << depth << " of a cell into row 4");
    const CaseResult r = lined_channel(depth);
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.print_out.find("is not built yet"), std::string::npos);
    double upper = 0.0;
    const double wall = effective_wall(r, upper);
    std::printf("face %.2f cells into row 4: the flow's wall at %.4f cells, upper wall %.4f cells "
                "off; %d sweeps, %.1f s\n", depth, wall, upper, r.last_sweep, r.wall_seconds);
    if (depth == 0.0) {
      reference = wall;
      upper_reference = upper;
      continue;
    }
    EXPECT_NEAR(wall - reference, depth, 0.02);
    EXPECT_NEAR(upper, upper_reference, 0.02);
  }
}

}  // namespace
}  // namespace braxo::testing_support
