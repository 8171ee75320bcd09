// The whole run of examples/fgem_cavity: the Re 100 lid cavity on 32 x 32 cells whose top right
// quarter carries a ratio-2 embedded grid, against the uniform 32 x 32 and 64 x 64 cavities
// solved the same way. The embedded grid reaches the lid and the right wall: the walls act there
// through the patches' cells in that grid. The main grid comes back from the field dump (its
// cells under the embedded grid hold the means of the fine faces on theirs), the embedded grid
// from the cell-centred result file TECFGE.DAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/tecplot_zones.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kN = 32;

double at(const std::vector<float>& f, int n, int ix, int iy) {
  return ix < 1 || iy < 1 ? 0.0 : double{f[static_cast<size_t>((ix - 1) * n + iy - 1)]};
}

// U1 and V1 in the embedded grid lie nearer the 64 x 64 run than the 32 x 32 run does, and
// within 0.015 of the lid speed of it; the mass through each interface is the same seen from
// the main grid's face velocities and from the continuity of the main-grid cells beside the box
// (whose pressure-correction equations take the fine faces' flows), to 1E-5 of U L.
// Measured: fine cells 0.0086 (U1) and 0.0047 (V1) from the 64 x 64 run, the main grid's faces
// over the box 0.0083 and 0.0042, the 32 x 32 run 0.058 and 0.054; the interfaces 1.3E-6 and
// 4E-7 of U L.
TEST(FgemCavity, EmbeddedGridFollowsTheFinerCavity) {
  CaseDirectory dir;
  dir.write_brxdat(fgem_cavity());
  write_case_files(dir, fgem_cavity_files());
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_NE(dir.read_file("result").find("sweeping terminated before lsweep"), std::string::npos)
      << "not converged";
  const DumpedFields dump = read_dumped_fields(dir);
  const std::vector<TecplotZone> zones = read_tecplot_zones(dir.read_file("TECFGE.DAT"), 6);
  ASSERT_EQ(zones.size(), 2u);
  const TecplotZone& fine = zones[1];
  ASSERT_EQ(fine.i, kN);  // 16 parent cells at ratio 2
  ASSERT_EQ(fine.j, kN);
  const CaseResult r64 = run_case(lid_cavity(2 * kN, 100.0, kFastestCavity));
  const CaseResult r32 = run_case(lid_cavity(kN, 100.0, kFastestCavity));
  {
    // The printed nett sources are those of the whole walls, within 10 % of the 32 x 32 run's;
    // every wall has one, also those that miss the embedded grid. Measured: 2 % (lid, bottom),
    // 0.6 % (left), 8 % (right); the embedded grid's pass alone gave the lid 58 % of it, the
    // right wall 118 %, the other walls nothing.
    const std::string printed = dir.read_file("result");
    for (const auto& [v, wall] : {std::pair{"U1", "LID"}, {"U1", "BOTTOM"}, {"V1", "LEFT"},
                                  {"V1", "RIGHT"}}) {
      const double whole = printed_nett_source(r32.print_out, v, wall);
      EXPECT_NEAR(printed_nett_source(printed, v, wall), whole, 0.1 * std::fabs(whole))
          << v << " at " << wall;
    }
  }

  for (const char* v : {"U1", "V1"}) {
    SCOPED_TRACE(v);
    const bool along_x = v[0] == 'U';
    const std::vector<float>& f64 = r64.fields.at(v);
    // Fine cells, cell-centre means of their two faces, against the same cells of the 64 x 64
    // run (the wall's face counts 0).
    double fine_error = 0.0;
    for (int i = 1; i <= fine.i; ++i)
      for (int j = 1; j <= fine.j; ++j) {
        const int ix = kN + i, iy = kN + j;
        const double lo = along_x ? at(f64, 2 * kN, ix - 1, iy) : at(f64, 2 * kN, ix, iy - 1);
        const double ref = (along_x ? ix : iy) == 2 * kN ? lo : 0.5 * (at(f64, 2 * kN, ix, iy) + lo);
        fine_error = std::max(fine_error, std::fabs(fine.at(along_x ? 4 : 5, i, j) - ref));
      }
    EXPECT_LT(fine_error, 0.015);
    // The coarse faces over the box, the box's low face included: the main grid's (the fine
    // means) and the 32 x 32 run's against the mean of the 64 x 64 run's two faces on each.
    double parent_error = 0.0, coarse_error = 0.0;
    for (int i = kN / 2; i <= kN; ++i)
      for (int j = kN / 2; j <= kN; ++j) {
        if (along_x ? (i == kN || j == kN / 2) : (j == kN || i == kN / 2)) continue;
        const double ref =
            along_x ? 0.5 * (at(f64, 2 * kN, 2 * i, 2 * j - 1) + at(f64, 2 * kN, 2 * i, 2 * j))
                    : 0.5 * (at(f64, 2 * kN, 2 * i - 1, 2 * j) + at(f64, 2 * kN, 2 * i, 2 * j));
        parent_error = std::max(parent_error, std::fabs(at(dump.fields.at(v), kN, i, j) - ref));
        coarse_error = std::max(coarse_error, std::fabs(at(r32.fields.at(v), kN, i, j) - ref));
      }
    EXPECT_LT(parent_error, 0.015);
    EXPECT_LT(fine_error, coarse_error);
    EXPECT_LT(parent_error, coarse_error);
  }

  // The interfaces x = 0.5 (the box's west face) and y = 0.5 (south). Seen from the main grid:
  // its face velocities on them. Seen from the cells beside them: what those cells take in
  // through their other faces, which their continuity passes on to the fine faces.
  const std::vector<float>& u = dump.fields.at("U1");
  const std::vector<float>& w = dump.fields.at("V1");
  const double h = 1.0 / kN;
  double west_faces = 0.0, west_cells = 0.0, south_faces = 0.0, south_cells = 0.0;
  for (int k = kN / 2 + 1; k <= kN; ++k) {
    const int i = kN / 2;
    west_faces += at(u, kN, i, k) * h;
    west_cells += (at(u, kN, i - 1, k) + at(w, kN, i, k - 1) - (k < kN ? at(w, kN, i, k) : 0.0)) * h;
    south_faces += at(w, kN, k, i) * h;
    south_cells += (at(w, kN, k, i - 1) + at(u, kN, k - 1, i) - (k < kN ? at(u, kN, k, i) : 0.0)) * h;
  }
  EXPECT_NEAR(west_faces, west_cells, 1.0e-5);
  EXPECT_NEAR(south_faces, south_cells, 1.0e-5);
  // The flows are not trivially zero: some 0.06 U L turns across each interface.
  EXPECT_GT(std::fabs(west_faces), 0.01);
  EXPECT_GT(std::fabs(south_faces), 0.01);
}

// The velocities are judged against the round-off of their own equations. The pressure swings in
// the embedded grid by some 9E-4 a sweep, its residual four times its floor and below its own
// reference: that swing is the grids' exchange, not the store's rounding, and lifts no velocity's
// floor. Taken as the rounding of their pressure force it lifted U1's and V1's round-off to 4E-4,
// and the run ended "to the precision of the field store" at a sweep the pressure's swing paused,
// V1 still swinging by 2E-4.
TEST(FgemCavity, ASwingingPressureLiftsNoVelocityFloor) {
  CaseDirectory dir;
  dir.write_brxdat(fgem_cavity());
  write_case_files(dir, fgem_cavity_files());
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::map<std::string, DecisionRow> rows = last_decisions(dir.read_file("result"));
  for (const char* v : {"U1", "V1"}) {
    ASSERT_TRUE(rows.contains(v)) << v;
    // Four of the store's spacings at the lid speed, 1 m/s, or a few more: the equation's own.
    EXPECT_LT(rows.at(v).round_off, 1.0e-6) << v;
    EXPECT_EQ(rows.at(v).rule.find("within its round-off floor"), std::string::npos)
        << v << ": " << rows.at(v).rule;
  }
}

}  // namespace
}  // namespace braxo::testing_support
