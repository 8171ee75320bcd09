// The annulus 1 m < r < 2 m in a frame rotating about its axis at 1 rad/s, on the body-fitted
// cylinder grid of examples/bfc_annulus and on the polar grid of the same cells, through the
// whole solver: a "ROTA" patch gives the velocities their Coriolis and centrifugal sources.
// - Both walls at rest in the frame: the fluid stays at rest, the pressure taking the
//   centrifugal force, on either grid and across the body-fitted grid's x-cyclic seam.
// - The inner wall moving at 1 m/s and the Coriolis force alone (IROTAA 1): the Coriolis force
//   of a circular flow points along the radius, the pressure takes it, and the flow is the
//   Couette flow of the frame at rest, the same all round the ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

void rotating(BrxdatRun& run, int nx, int ny, bool centrifugal) {
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("ANGVEL", 1.0);
  run.set("ROTAZB", 1.0);  // the axis: the z axis through the origin
  if (!centrifugal) run.set("IROTAA", 1);
  run.patch("ROTA", "VOLUME", {.ixl = nx, .iyl = ny});
  run.coval("ROTA", "U1", run.get_real("FIXFLU"), run.get_real("TLPX"));
  run.coval("ROTA", "V1", run.get_real("FIXFLU"), run.get_real("TLPX"));
}

// The body-fitted annulus, its inner wall moving at `wall` m/s along the grid's x lines.
CaseResult body_fitted(int nx, int ny, bool centrifugal, float wall) {
  BrxdatFile file = bfc_annulus(nx, ny);
  BrxdatRun& run = file.run(1);
  run.remove_covals("INNER", "U1");
  run.coval("INNER", "U1", 1.0f, wall);
  rotating(run, nx, ny, centrifugal);
  return run_case(file, bfc_annulus_files(nx, ny));
}

// The same ring on a polar grid: x the angle over the whole turn, y the radius.
CaseResult polar(int nx, int ny, bool centrifugal, float wall) {
  BrxdatFile file = bfc_annulus(nx, ny);
  BrxdatRun& run = file.run(1);
  run.set("IOPTN", 6).set("BFC", false).set("NONORT", false).set("SYMBFC", false);
  run.set("CARTES", false).set("RINNER", 1.0).set("XULAST", 2.0 * kPi).set("YVLAST", 1.0);
  run.remove_covals("INNER", "U1");
  run.coval("INNER", "U1", 1.0f, wall);
  rotating(run, nx, ny, centrifugal);
  return run_case(file);
}

double largest(const std::vector<float>& v) {
  double m = 0.0;
  for (float x : v) m = std::max(m, std::fabs(double(x)));
  return m;
}

// At rest to the round-off of the pressure (measured: body-fitted 4.7E-8 and 1.1E-7 m/s on the
// two grids, polar 1.8E-8 and 4.1E-8; before the centrifugal force was taken across the seam at
// the last column's own face, the body-fitted ring turned at 1.5E-2 and 3.8E-3 m/s). The
// pressure rises from the inner cells to the outer by 1/2 Omega^2 (r2^2 - r1^2) of the cell
// centres' radii, the same all round.
TEST(RotatingAnnulus, AtRestInTheFrameOnBothGrids) {
  for (int n : {1, 2}) {
    if (n == 2 && kSanitizedBuild) break;
    const int nx = 36 * n, ny = 20 * n;
    const CaseResult runs[2] = {body_fitted(nx, ny, true, 0.0f), polar(nx, ny, true, 0.0f)};
    for (int k = 0; k < 2; ++k) {
      const char* grid = k == 0 ? "body-fitted" : "polar";
      for (const char* v : {"U1", "V1"})
        EXPECT_LT(largest(runs[k].fields.at(v)), 5.0e-7) << grid << " " << nx << " x " << ny << " " << v;
      // Polar cell centres lie on the mid-radius; the body-fitted ones are the centroids of
      // polygon cells, closer to the axis by the factor cos(pi/nx) of their corners.
      const double shrink = k == 0 ? std::cos(kPi / nx) : 1.0;
      const double r1 = (1.0 + 0.5 / ny) * shrink, r2 = (2.0 - 0.5 / ny) * shrink;
      const double rise = 0.5 * (r2 * r2 - r1 * r1);
      const std::vector<float>& p = runs[k].fields.at("P1");
      for (int ix = 1; ix <= nx; ++ix) {
        const size_t inner = static_cast<size_t>((ix - 1) * ny);
        EXPECT_NEAR(p[inner + static_cast<size_t>(ny - 1)] - p[inner], rise, 0.01 * rise)
            << grid << " " << nx << " x " << ny << " column " << ix;
      }
    }
  }
}

// The Coriolis force alone leaves the Couette flow of the frame at rest (measured: U1 within
// 3E-6 of it, the same all round to 5E-6, |V1| 2.6E-6; before every component was taken to the
// U face, U1 varied round the ring by 1E-2 in two lobes).
TEST(RotatingAnnulus, CoriolisAloneLeavesTheCouetteFlowAxisymmetric) {
  const int nx = 36, ny = 20;
  const CaseResult at_rest = run_case(bfc_annulus(nx, ny), bfc_annulus_files(nx, ny));
  const CaseResult turning = body_fitted(nx, ny, false, 1.0f);
  const std::vector<float>& u = turning.fields.at("U1");
  const std::vector<float>& u0 = at_rest.fields.at("U1");
  ASSERT_EQ(u.size(), u0.size());
  for (size_t i = 0; i < u.size(); ++i) ASSERT_NEAR(u[i], u0[i], 2.0e-5) << "value " << i;
  for (int iy = 1; iy <= ny; ++iy) {
    double low = 1e30, high = -1e30;
    for (int ix = 1; ix <= nx; ++ix) {
      const double v = u[static_cast<size_t>((ix - 1) * ny + iy - 1)];
      low = std::min(low, v), high = std::max(high, v);
    }
    EXPECT_LT(high - low, 2.0e-5) << "row " << iy;
  }
  EXPECT_LT(largest(turning.fields.at("V1")), 1.0e-5);
}

}  // namespace
}  // namespace braxo::testing_support
