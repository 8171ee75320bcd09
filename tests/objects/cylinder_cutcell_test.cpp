// Steady flow past the cut-cell cylinder of examples/cylinder_cutcell: the length of the
// recirculation behind it and its drag from a momentum balance round the body, against the
// published values (README).
#include <gtest/gtest.h>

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

// What a run gives: the recirculation length L/D and the drag coefficient Cd.
struct Wake {
  double length = 0.0, cd = 0.0;
  int sweeps = 0;
  double seconds = 0.0;
};

// The staggered fields of a run on the cylinder's grid: U1 on east faces, V1 on north faces,
// P1 at the centres.
class StaggeredFields {
 public:
  StaggeredFields(const CaseResult& r, const CylinderFaces& f)
      : f_(f), ny_(r.ny), u_(r.fields.at("U1")), v_(r.fields.at("V1")), p_(r.fields.at("P1")) {}
  double u(int ix, int iy) const { return u_[index(ix, iy)]; }
  double v(int ix, int iy) const { return v_[index(ix, iy)]; }
  double p(int ix, int iy) const { return p_[index(ix, iy)]; }
  double xf(int i) const { return f_.x[static_cast<size_t>(i)]; }  // east face of cell i
  double yf(int i) const { return f_.y[static_cast<size_t>(i)]; }
  double xc(int i) const { return 0.5 * (xf(i - 1) + xf(i)); }
  double yc(int i) const { return 0.5 * (yf(i - 1) + yf(i)); }

 private:
  size_t index(int ix, int iy) const { return static_cast<size_t>((ix - 1) * ny_ + iy - 1); }
  const CylinderFaces& f_;
  int ny_;
  const std::vector<float>&u_, &v_, &p_;
};

// Where U1 on the centre line turns positive again behind the body, in diameters from its rear.
double recirculation_length(const StaggeredFields& s, const CylinderFaces& f) {
  const double rear = kCylinderUpstream + 0.5;
  const int row = f.centre_iy;
  bool reversed = false;
  for (int ix = f.centre_ix; ix + 1 < static_cast<int>(f.x.size()); ++ix) {
    if (s.xf(ix) <= rear) continue;
    if (s.u(ix, row) < 0.0) reversed = true;
    if (reversed && s.u(ix, row) >= 0.0) {
      const double a = s.u(ix - 1, row), b = s.u(ix, row);
      return s.xf(ix - 1) + (s.xf(ix) - s.xf(ix - 1)) * (-a) / (b - a) - rear;
    }
  }
  return 0.0;
}

// The drag per unit span, from the x-momentum balance of the rectangle of square cells that
// reaches `side` cells beyond the centre's cell upstream and to each side and `behind` cells
// downstream: what flows in through its faces (momentum, pressure, viscous stress) is the force
// on the body. Values between staggered positions are the means of the nearest ones.
double drag(const StaggeredFields& s, const CylinderFaces& f, int side, int behind, double nu) {
  const int west = f.centre_ix - side - 1, east = f.centre_ix + behind;
  const int south = f.centre_iy - side - 1, north = f.centre_iy + side;
  double force = 0.0;
  // West (+) and east (-) faces: u^2 + p - 2 nu du/dx.
  for (const auto& [i, sign] : {std::pair{west, 1.0}, std::pair{east, -1.0}}) {
    for (int iy = south + 1; iy <= north; ++iy) {
      const double u = s.u(i, iy), p = 0.5 * (s.p(i, iy) + s.p(i + 1, iy));
      const double dudx = (s.u(i + 1, iy) - s.u(i - 1, iy)) / (s.xf(i + 1) - s.xf(i - 1));
      force += sign * (u * u + p - 2.0 * nu * dudx) * (s.yf(iy) - s.yf(iy - 1));
    }
  }
  // South (+) and north (-) faces: u v - nu (du/dy + dv/dx).
  for (const auto& [j, sign] : {std::pair{south, 1.0}, std::pair{north, -1.0}}) {
    for (int ix = west + 1; ix <= east; ++ix) {
      const double u =
          0.25 * (s.u(ix - 1, j) + s.u(ix, j) + s.u(ix - 1, j + 1) + s.u(ix, j + 1));
      const double dudy = 0.5 * (s.u(ix - 1, j + 1) - s.u(ix - 1, j) + s.u(ix, j + 1) -
                                 s.u(ix, j)) / (s.yc(j + 1) - s.yc(j));
      const double dvdx = (s.v(ix + 1, j) - s.v(ix - 1, j)) / (s.xc(ix + 1) - s.xc(ix - 1));
      force += sign * (u * s.v(ix, j) - nu * (dudy + dvdx)) * (s.xf(ix) - s.xf(ix - 1));
    }
  }
  return force;
}

// The published values: recirculation length (Dennis and Chang 1970) and drag coefficient
// (Dennis and Chang 1970; Tritton 1959 measured 2.22 and 1.48).
struct Reference {
  double re, length, cd;
};
constexpr Reference kPublished[] = {{20.0, 0.94, 2.05}, {40.0, 2.35, 1.52}};

// Runs `file`, the case at `re` on `grid`, and reads its wake and drag.
Wake run_cylinder(const BrxdatFile& file, double re, const CylinderGrid& grid,
                  std::string* print_out = nullptr) {
  const CaseResult r = run_case(file, cylinder_cutcell_files(), 600);
  if (print_out != nullptr) *print_out = r.print_out;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.print_out.find("is not built yet"), std::string::npos);
  const CylinderFaces f = cylinder_faces(grid);
  const StaggeredFields s(r, f);
  const int n = grid.per_diameter;
  Wake w;
  w.length = recirculation_length(s, f);
  // Half a diameter clear of the body on every side, 3 D behind its centre. A box a quarter
  // diameter closer on each side gives the same force within 2 % (1.6 % at D/h 10, Re 40; 0.5 %
  // at D/h 20): the balance takes central values, the equations the second-order upwind ones.
  w.cd = 2.0 * drag(s, f, n, 3 * n, 1.0 / re);
  EXPECT_NEAR(2.0 * drag(s, f, 3 * n / 4, 2 * n, 1.0 / re), w.cd, 0.02 * w.cd) << "Re " << re;
  w.sweeps = r.last_sweep;
  w.seconds = r.wall_seconds;
  std::printf("Re %.0f, D/h %d: L/D %.3f, Cd %.3f; %d sweeps, %.1f s\n", re, n, w.length, w.cd,
              w.sweeps, w.seconds);
  return w;
}

Wake run_cylinder(double re, const CylinderGrid& grid) {
  return run_cylinder(cylinder_cutcell({re}, grid), re, grid);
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

// The cylinder at Re 40 on 19 773 cells (D/h 20 around the body, growing by at most 1.1
// outside), its residual references formed from the flow totals (SELREF, RESFAC 1E-3): the test
// asks for 1E-3/19773 = 5E-8 of the flow total per cell, less than single precision holds; the
// streamwise velocity's ratio floors near 1.2 ulps of its flow total, the cross-stream one's
// near the momentum's. Before the field store's precision was recognised the run made its 3000
// sweeps ("Not converged", V1 at 65, 20 s); it now ends by the test, converged to the precision
// of the field store, at sweep 866 (some 8 s), with L/D 2.211 and Cd 1.538 as at 3000 sweeps:
// within 10 % of Dennis and Chang's 2.35 and 3 % of their 1.52. The optimised build only.
TEST(CylinderCutCell, FineGridConvergesByItsTestToThePublishedDrag) {
  if (kTimeLimitFactor > 1.0) GTEST_SKIP() << "some 20 000 cells for 900 sweeps";
  const CylinderGrid grid{.per_diameter = 20, .growth = 1.1};
  const CylinderFaces faces = cylinder_faces(grid);
  ASSERT_GT((faces.x.size() - 1) * (faces.y.size() - 1), 19000u);
  BrxdatFile file = cylinder_cutcell({40.0}, grid, 3000);
  file.run(1).set("SELREF", true).set("RESFAC", 1.0e-3);
  std::string print_out;
  const Wake w = run_cylinder(file, 40.0, grid, &print_out);
  const std::vector<std::string> lines = ending_lines(print_out);
  ASSERT_FALSE(lines.empty()) << print_out;
  const std::string sweeps = std::to_string(w.sweeps);
  EXPECT_EQ(lines[0], "Converged in" + std::string(7 - sweeps.size(), ' ') + sweeps +
                          " sweeps to the precision of the field store");
  EXPECT_LT(w.sweeps, 1500);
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
  BrxdatFile file = cylinder_cutcell({40.0}, {.per_diameter = 10}, 30);
  file.run(1).set("SELREF", true).set("RESFAC", 10.0).set("TSTSWP", 1);
  CaseDirectory dir;
  write_case_files(dir, cylinder_cutcell_files());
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

}  // namespace
}  // namespace braxo::testing_support
