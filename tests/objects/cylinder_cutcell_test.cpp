// Steady flow past the cut-cell cylinder of examples/cylinder_cutcell: the length of the
// recirculation behind it and its drag from a momentum balance round the body, against the
// published values (README).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cylinder_cutcell_case.hpp"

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

// Runs the case at `re` on `grid` and reads its wake and drag.
Wake run_cylinder(double re, const CylinderGrid& grid) {
  const CaseResult r = run_case(cylinder_cutcell({re}, grid), cylinder_cutcell_files(), 600);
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

}  // namespace
}  // namespace braxo::testing_support
