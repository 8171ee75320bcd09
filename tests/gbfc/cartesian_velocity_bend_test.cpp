// The 180-degree bend of examples/ccv_annulus_bend: the Cartesian-velocity option end to end on a
// body-fitted grid against the developed flow between concentric arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The developed flow between the arcs r = 1 and 2 driven by a constant dp/dtheta: u = C f(r),
// f = r ln r + A r + B/r with f(1) = f(2) = 0, so A = -B = -(4/3) ln 2; the mean of f over the
// gap is 2 ln 2 - 3/4 + 3A/2 + B ln 2 = -0.109371. At a mean speed of 1, C = 1/mean(f), and the
// momentum balance (1/r) dp/dtheta = mu d/dr((1/r) d(r u)/dr) = 2 mu C / r gives
// dp/dtheta = 2 mu / mean(f) = -1.8286 per radian (mu = rho nu = 0.1).
struct ClosedForm {
  double A = -4.0 / 3.0 * std::log(2.0), B = -A;
  double mean = 2.0 * std::log(2.0) - 0.75 + 1.5 * A + B * std::log(2.0);
  double speed(double r) const { return (r * std::log(r) + A * r + B / r) / mean; }
  double dp_dtheta() const { return 2.0 * 0.1 / mean; }
};

// What the run gives at 90 degrees: |u| of the cell centres of the two columns beside the
// 90-degree line (their mean), the peak of the profile (a parabola through the largest cell value
// and its neighbours) and dp/dtheta along the flow across that line, the mean over the gap.
struct Bend {
  std::vector<double> radius, speed;
  double peak = 0.0, peak_radius = 0.0, dp_dtheta = 0.0;
  int last_sweep = 0;

  // |u| at radius r, linear between the cell centres either side.
  double at(double r) const {
    size_t k = 0;
    while (k + 2 < radius.size() && radius[k + 1] < r) ++k;
    return speed[k] + (r - radius[k]) / (radius[k + 1] - radius[k]) * (speed[k + 1] - speed[k]);
  }
};

Bend run_bend(int nx, int ny) {
  const CaseResult r = run_case(ccv_bend(nx, ny), ccv_bend_files(nx, ny), 120);
  Bend b;
  b.last_sweep = r.last_sweep;
  const std::vector<float>& uc = r.fields.at("UC1");
  const std::vector<float>& vc = r.fields.at("VC1");
  const std::vector<float>& p = r.fields.at("P1");
  if (uc.size() != static_cast<size_t>(nx * ny)) return b;
  auto cell = [ny](int ix, int iy) { return static_cast<size_t>((ix - 1) * ny + iy - 1); };
  const int before = nx / 2, after = nx / 2 + 1;
  const double dtheta = kPi / nx;
  for (int iy = 1; iy <= ny; ++iy) {
    // The centre of a cell (the mean of its corners) lies inside the arc through its corners.
    b.radius.push_back((1.0 + (iy - 0.5) / ny) * std::cos(dtheta / 2.0));
    double s = 0.0;
    for (const int ix : {before, after}) s += 0.5 * std::hypot(uc[cell(ix, iy)], vc[cell(ix, iy)]);
    b.speed.push_back(s);
    b.dp_dtheta += (p[cell(after, iy)] - p[cell(before, iy)]) / dtheta / ny;
  }
  size_t m = 1;
  for (size_t k = 1; k + 1 < b.speed.size(); ++k)
    if (b.speed[k] > b.speed[m]) m = k;
  const double lo = b.speed[m - 1], mid = b.speed[m], hi = b.speed[m + 1];
  const double curve = lo - 2.0 * mid + hi, h = b.radius[m + 1] - b.radius[m];
  b.peak = mid - (lo - hi) * (lo - hi) / (8.0 * curve);
  b.peak_radius = b.radius[m] + h * (lo - hi) / (2.0 * curve);
  return b;
}

// On the example's 48 x 24 grid |u| at 90 degrees meets the closed form within 2 % at r 1.25,
// 1.5, 1.75 (1.252, 1.481, 1.005) and at its peak (1.499 at r 1.444), dp/dtheta within 3 %
// (-1.828). The bounds rest on the grid pair: on 24 x 12 every figure is further off (measured:
// 48 x 24 -0.26, -0.52, -0.38 % and dp/dtheta +2.5 %; 24 x 12 -0.82, -1.75, -2.02 % and +4.5 %;
// 96 x 48 +1.3 %). dp/dtheta converges at first order: the upwind convection of the Cartesian
// components along the bend acts as a diffusion u ds/2 on components that turn with the flow,
// a drag the pressure has to overcome.
TEST(CartesianVelocityBend, DevelopedProfileAndPressureGradientAtNinetyDegrees) {
  const ClosedForm exact;
  const Bend fine = run_bend(48, 24);
  const Bend coarse = run_bend(24, 12);
  ASSERT_EQ(fine.speed.size(), 24u);
  ASSERT_EQ(coarse.speed.size(), 12u);
  for (const Bend* b : {&fine, &coarse}) {
    EXPECT_GT(b->last_sweep, 1);
    EXPECT_LT(b->last_sweep, 3000) << "not converged";
  }
  for (const double r : {1.25, 1.5, 1.75}) {
    const double u = exact.speed(r);
    EXPECT_NEAR(fine.at(r), u, 0.02 * u) << "|u| at r " << r;
    EXPECT_GT(std::fabs(coarse.at(r) - u), std::fabs(fine.at(r) - u)) << "grid pair at r " << r;
  }
  EXPECT_NEAR(exact.speed(1.444), 1.499, 5e-4) << "the closed form's peak";
  EXPECT_NEAR(fine.peak, 1.499, 0.02 * 1.499);
  EXPECT_NEAR(fine.peak_radius, 1.444, 0.01);
  EXPECT_GT(std::fabs(coarse.peak - 1.499), std::fabs(fine.peak - 1.499));
  const double g = exact.dp_dtheta();
  EXPECT_NEAR(g, -1.8286, 1e-3);
  EXPECT_NEAR(fine.dp_dtheta, g, 0.03 * std::fabs(g));
  EXPECT_GT(std::fabs(coarse.dp_dtheta - g), std::fabs(fine.dp_dtheta - g));
}

// The bend on its mirror image (y -> -y, the inflow's VC1 +1): the grid directions are
// left-handed there, and the flow is the mirrored flow, cell by cell: UC1 and P1 as on the bend,
// VC1 negated, to the rounding of the field store. So too with a column of no width (its west
// corners its east ones): such a cell has no handedness of its own and takes its grid's.
class MirroredBend : public ::testing::TestWithParam<int> {};

TEST_P(MirroredBend, MirroredGridGivesTheMirroredFlow) {
  const int nx = 24, ny = 12, collapsed = GetParam();
  const CaseResult bend =
      run_case(ccv_bend(nx, ny), ccv_bend_files(nx, ny, false, collapsed), 120);
  BrxdatFile mirror = ccv_bend(nx, ny);
  mirror.run(1).remove_covals("INLET", "VC1").coval("INLET", "VC1", 0.0f, 1.0f);
  const CaseResult mirrored = run_case(mirror, ccv_bend_files(nx, ny, true, collapsed), 120);
  for (const CaseResult* r : {&bend, &mirrored}) EXPECT_LT(r->last_sweep, 3000) << "not converged";
  const size_t cells = static_cast<size_t>(nx * ny);
  for (const char* v : {"P1", "UC1", "VC1"}) {
    ASSERT_EQ(bend.fields.at(v).size(), cells) << v;
    ASSERT_EQ(mirrored.fields.at(v).size(), cells) << v;
  }
  const std::vector<float>& p = bend.fields.at("P1");
  const float inlet_pressure = p[0];
  EXPECT_GT(inlet_pressure, 1.0f);
  for (size_t c = 0; c < cells; ++c) {
    EXPECT_NEAR(mirrored.fields.at("P1")[c], p[c], 1e-5f * inlet_pressure) << "cell " << c;
    EXPECT_NEAR(mirrored.fields.at("UC1")[c], bend.fields.at("UC1")[c], 1e-5f) << "cell " << c;
    EXPECT_NEAR(mirrored.fields.at("VC1")[c], -bend.fields.at("VC1")[c], 1e-5f) << "cell " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, MirroredBend, ::testing::Values(0, 5), [](const auto& info) {
  return info.param == 0 ? std::string("whole") : "column_" + std::to_string(info.param) + "_collapsed";
});

}  // namespace
}  // namespace braxo::testing_support
