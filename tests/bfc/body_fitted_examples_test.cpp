// The body-fitted example cases (examples/bfc_*) against their references: the Cartesian runs
// they must reproduce and the closed-form solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/cavity_tables.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;


double largest_difference(const std::vector<float>& a, const std::vector<float>& b) {
  double d = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    d = std::max(d, std::fabs(double(a[i]) - double(b[i])));
  return a.size() == b.size() ? d : 1e30;
}

// The cavity on the axis-aligned box is the Cartesian cavity: the geometry items reduce to the
// Cartesian areas and distances, the metric ratios to 1, and every field agrees to round-off.
TEST(BodyFittedCavity, AxisAlignedBoxIsTheCartesianRun) {
  const int n = 32;
  const CaseResult cart = run_case(lid_cavity(n));
  const CaseResult box = run_case(bfc_cavity(n, 0.0), bfc_cavity_files(n, 0.0));
  EXPECT_LT(box.last_sweep, 3000) << "not converged";
  for (const char* v : {"P1", "U1", "V1"})
    EXPECT_LT(largest_difference(cart.fields.at(v), box.fields.at(v)), 1e-4) << v;
}

// Turned by 30 deg the grid carries the same flow: the resolutes U1, V1 are the Cartesian run's
// U1, V1 to within 2E-3 of the lid speed at every cell, UCRT and VCRT are the Cartesian run's
// velocities turned by 30 deg, and the centrelines still meet the Re 100 tables within the
// Cartesian 32 x 32 bound (laminar_examples_test: 0.03).
// UCRT, VCRT combine a cell's east and north resolutes (its boundary faces taking the opposite
// face's value, as the resolute stores do), so the turned Cartesian pair is that of those faces.
TEST(BodyFittedCavity, TurnedGridCarriesTheCartesianFlowTurned) {
  const int n = 32;
  const CaseResult cart = run_case(lid_cavity(n));
  const CaseResult turned = run_case(bfc_cavity(n, 30.0), bfc_cavity_files(n, 30.0));
  EXPECT_GT(turned.last_sweep, 0);
  EXPECT_LT(turned.last_sweep, 3000) << "not converged";
  for (const char* v : {"U1", "V1"})
    EXPECT_LT(largest_difference(cart.fields.at(v), turned.fields.at(v)), 2e-3) << v;
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  const std::vector<float>& u = cart.fields.at("U1");
  const std::vector<float>& v = cart.fields.at("V1");
  for (int ix = 1; ix <= n; ++ix)
    for (int iy = 1; iy <= n; ++iy) {
      const size_t i = static_cast<size_t>((ix - 1) * n + iy - 1);
      const double ue = ix < n ? u[i] : u[i - n], vn = iy < n ? v[i] : v[i - 1];
      EXPECT_NEAR(turned.fields.at("UCRT")[i], c * ue - s * vn, 1e-4) << ix << "," << iy;
      EXPECT_NEAR(turned.fields.at("VCRT")[i], s * ue + c * vn, 1e-4) << ix << "," << iy;
    }
  EXPECT_LT(CentreLines(turned.fields, n).deviation(ghia_table(100)), 0.03);
  // The lid's printed force is the fluid's, as the Cartesian run prints it (the momentum balance
  // of that one is tests/assembly/wall_force_balance_test.cpp): in neither is the velocity on
  // the east wall at the lid's end an unknown.
  const double lid = nett_source(cart.print_out, "U1", "LID");
  EXPECT_NEAR(nett_source(turned.print_out, "U1", "LID"), lid, 1e-4 * lid);
}

// The symmetric formulation (SYMBFC) solves the cavity too: on the box and on the grid turned by
// 30 deg it converges, and the two runs are one flow seen in two frames (U1, V1 within 1E-4).
// Its metric slabs serve MLENH as work space, so the assembly's face ratios are read from the
// items (a pressure correction scaled by a slab MLENH left behind diverges within 5 sweeps).
TEST(BodyFittedCavity, SymmetricFormulationOnTheBoxAndTheTurnedGrid) {
  const int n = 32;
  CaseResult runs[2];
  for (int k = 0; k < 2; ++k) {
    const double degrees = k == 0 ? 0.0 : 30.0;
    BrxdatFile file = bfc_cavity(n, degrees);
    file.run(1).set("SYMBFC", true);
    runs[k] = run_case(file, bfc_cavity_files(n, degrees));
    EXPECT_GT(runs[k].last_sweep, 0);
    EXPECT_LT(runs[k].last_sweep, 3000) << "not converged, turned by " << degrees;
  }
  for (const char* v : {"U1", "V1"})
    EXPECT_LT(largest_difference(runs[0].fields.at(v), runs[1].fields.at(v)), 1e-4) << v;
}

// The annulus 1 < r < 2 on the cylinder grid of the example (36 cells around, x-cyclic, 20
// across), conduction from the inner wall at 1 to the outer at 0 with k = 1:
// - the heat flow per metre of depth against 2 pi k dT / ln 2 = 9.0647 W/m within 0.5 %; the
//   grid's cells are the sectors of a 36-gon, whose heat flow is N tan(pi/N)/pi = 1.0025 times the
//   circle's: the runs give 9.0858 (+0.23 %);
// - T at the cell centres (mid-radius) against ln(2/r)/ln 2 within 0.005 dT (measured 4.4E-4);
// and the Couette flow of the inner wall moving at Omega r_i = 1 m/s: U1 (at mid-radius) against
// u(r) = A r + B/r = -r/3 + 4/(3r) within 0.002 of Omega r_i (measured at most 8E-4).
// The walls' forces per metre against the closed form, each cylinder taking the torque
// 4 pi mu B = 1.6755 N (mu 0.1 kg/m s, B 4/3): the outer wall at rest, mu du/dr over its area,
// times r_o 2; the moving inner wall with the -mu u/r part of its shear, mu (du/dr - u/r). Each
// within 0.5 % (measured 1.6787 inner, 1.6795 outer, +0.19 and +0.24 %) and the two within 1 % of
// each other: the discrete equations keep the angular momentum between the walls.
TEST(BodyFittedAnnulus, ConductionAndCouetteFlowBetweenTheCylinders) {
  const int nx = 36, ny = 20;
  const CaseResult r = run_case(bfc_annulus(nx, ny), bfc_annulus_files(nx, ny));
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  const double exact = 2.0 * kPi / std::log(2.0);
  EXPECT_NEAR(nett_source(r.print_out, "H1", "INNER"), exact, 0.005 * exact);
  EXPECT_NEAR(nett_source(r.print_out, "H1", "OUTER"), -exact, 0.005 * exact);
  const double torque = 4.0 * kPi * 0.1 * 4.0 / 3.0;
  const double inner = nett_source(r.print_out, "U1", "INNER");
  const double outer = -2.0 * nett_source(r.print_out, "U1", "OUTER");
  EXPECT_NEAR(inner, torque, 0.005 * torque);
  EXPECT_NEAR(outer, torque, 0.005 * torque);
  EXPECT_NEAR(inner, outer, 0.01 * torque);
  const std::vector<float>& t = r.fields.at("H1");
  const std::vector<float>& u = r.fields.at("U1");
  ASSERT_EQ(t.size(), static_cast<size_t>(nx * ny));
  ASSERT_EQ(u.size(), static_cast<size_t>(nx * ny));
  for (int ix = 1; ix <= nx; ++ix)
    for (int iy = 1; iy <= ny; ++iy) {
      const double radius = 1.0 + (iy - 0.5) / ny;
      const size_t i = static_cast<size_t>((ix - 1) * ny + iy - 1);
      EXPECT_NEAR(t[i], std::log(2.0 / radius) / std::log(2.0), 0.005) << "T cell " << ix << "," << iy;
      EXPECT_NEAR(u[i], -radius / 3.0 + 4.0 / (3.0 * radius), 0.002) << "U1 cell " << ix << "," << iy;
    }
}

// The torque balance holds as the ring takes more cells around (20 across): the turning of the
// grid lines enters the viscous and the convection terms of U1 with the angle, so a term lost
// with it would show as a loss or gain of angular momentum that changes with the cells around.
// Measured: 72 cells 1.6759 N inner and outer, 144 cells 1.6752 and 1.6750 N.
TEST(BodyFittedAnnulus, TorquesBalanceOnFinerRings) {
  const double torque = 4.0 * kPi * 0.1 * 4.0 / 3.0;
  for (const int nx : {72, 144}) {
    SCOPED_TRACE(nx);
    const CaseResult r = run_case(bfc_annulus(nx, 20), bfc_annulus_files(nx, 20));
    EXPECT_LT(r.last_sweep, 3000) << "not converged";
    const double inner = nett_source(r.print_out, "U1", "INNER");
    const double outer = -2.0 * nett_source(r.print_out, "U1", "OUTER");
    EXPECT_NEAR(inner, torque, 0.005 * torque);
    EXPECT_NEAR(outer, torque, 0.005 * torque);
    EXPECT_NEAR(inner, outer, 0.01 * torque);
  }
}

// Refined across (30 and 40 cells, 36 around) the cells are 9 to 10 times longer around than
// across; the run converges and stays the Couette flow: U1 within 1E-3 of Omega r_i at every cell
// (measured 3.4E-4 and 2.0E-4) and the torques as on the example's grid (measured 1.6790 and
// 1.6800 N on 30, 1.6791 and 1.6801 N on 40). The neighbours across the long cells carry their
// own resolutes: a neighbour taken from the Cartesian velocities alone, averages along the line,
// lets an alternation along it grow until the run diverges.
TEST(BodyFittedAnnulus, RefinedAcrossConvergesToCouetteFlow) {
  const double torque = 4.0 * kPi * 0.1 * 4.0 / 3.0;
  const int nx = 36;
  for (const int ny : {30, 40}) {
    SCOPED_TRACE(ny);
    const CaseResult r = run_case(bfc_annulus(nx, ny), bfc_annulus_files(nx, ny));
    EXPECT_GT(r.last_sweep, 0);
    EXPECT_LT(r.last_sweep, 3000) << "not converged";
    const double inner = nett_source(r.print_out, "U1", "INNER");
    const double outer = -2.0 * nett_source(r.print_out, "U1", "OUTER");
    EXPECT_NEAR(inner, torque, 0.005 * torque);
    EXPECT_NEAR(outer, torque, 0.005 * torque);
    const std::vector<float>& u = r.fields.at("U1");
    ASSERT_EQ(u.size(), static_cast<size_t>(nx * ny));
    for (int ix = 1; ix <= nx; ++ix)
      for (int iy = 1; iy <= ny; ++iy) {
        const double radius = 1.0 + (iy - 0.5) / ny;
        EXPECT_NEAR(u[static_cast<size_t>((ix - 1) * ny + iy - 1)],
                    -radius / 3.0 + 4.0 / (3.0 * radius), 1e-3)
            << "U1 cell " << ix << "," << iy;
      }
  }
}

// Circular Couette flow as an axisymmetric run (examples/bfc_couette): one cell in x, a wedge of
// 0.01 rad about the plane x = 0, r = 1..2 m on 20 cells, the inner wall at 1 m/s.
// - With the swirl terms U1 follows u(r) = A r + B/r, A = -1/3, B = 4/3: at r = 1.5 (the mean of
//   the two cells beside it) 0.3889 within 1 % of Omega r_i (measured 0.3801, 0.0088 off). The
//   wall cells carry the plain form of the wall shear, which lacks the -u/r part of the angular
//   one: the error is first order, largest next to the inner wall (0.023 on 20 cells, 0.012 on
//   40, 0.006 on 80), so every cell is held to 0.025.
// - Without them the wedge's faces, growing with r, give plain diffusion its logarithmic profile
//   ln(2/r)/ln 2 (0.4150 at r = 1.5, measured 0.4150; every cell within 5E-4, bound 0.002).
TEST(BodyFittedCouette, SwirlTermsGiveTheCouetteProfile) {
  const int ny = 20;
  for (const bool swirl : {true, false}) {
    SCOPED_TRACE(swirl ? "with the swirl terms" : "plain diffusion");
    const CaseResult r = run_case(bfc_couette(ny, swirl), bfc_couette_files(ny));
    EXPECT_GT(r.last_sweep, 0);
    EXPECT_LT(r.last_sweep, 2000) << "not converged";
    const std::vector<float>& u = r.fields.at("U1");
    ASSERT_EQ(u.size(), static_cast<size_t>(ny));
    auto exact = [swirl](double radius) {
      return swirl ? -radius / 3.0 + 4.0 / (3.0 * radius) : std::log(2.0 / radius) / std::log(2.0);
    };
    for (int iy = 1; iy <= ny; ++iy) {
      const double radius = 1.0 + (iy - 0.5) / ny;
      EXPECT_NEAR(u[static_cast<size_t>(iy - 1)], exact(radius), swirl ? 0.025 : 0.002)
          << "U1 cell " << iy;
    }
    const double mid = 0.5 * (double(u[ny / 2 - 1]) + double(u[ny / 2]));
    EXPECT_NEAR(mid, exact(1.5), swirl ? 0.01 : 0.002) << "U1 at r = 1.5";
  }
}

// The plane channel (100 x 20) on the grid whose cross lines lean by 30 degrees, the walls
// horizontal and 0.1 m apart, the inflow given by its Cartesian velocity: in the developed part
// (column 80, x = 1.6 to 1.66 m) the flow is the plain channel's Poiseuille flow.
// - U1 across the column (the resolute along the horizontal grid lines, the velocity itself):
//   u_max/u_mean within 0.5 % of 1.4925, the finite-volume value on 20 cells across (the plain
//   channel's; measured 1.49250); its mean within 0.5 % of the inflow's 0.1 m/s (measured
//   +0.45 %: the flux through a leaning face carries the cross resolutes too, and the flux
//   balance holds to 4E-7 of the inflow);
// - dp/ds between the cell centres of columns 80 and 81 (0.02 m apart along the channel at every
//   row) within 1 % of -0.01194 Pa/m (measured -0.011990);
// - Nu on 2H from the wall cells' temperatures (their centres dy/2 from the wall) and the bulk
//   temperature within 1 % of 7.5415 (measured 7.531);
// - the mass and energy balances from the printed nett sources within 1E-4 of the inflow; the
//   inlet takes in rho u H = 0.01 kg/s through its leaning faces.
// The same holds on the grid's mirror image (y -> -y), whose grid directions are left-handed:
// the inlet's faces still take the flow in.
class BodyFittedChannel : public ::testing::TestWithParam<bool> {};

TEST_P(BodyFittedChannel, ShearedGridCarriesThePlainChannelFlow) {
  const int nx = 100, ny = 20;
  const bool mirrored = GetParam();
  const CaseResult r =
      run_case(bfc_channel(nx, ny, 30.0), bfc_channel_files(nx, ny, 30.0, mirrored));
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  constexpr double kHeight = 0.1, kNu = 1.0e-4, kPr = 0.7;
  const double dx = 2.0 / nx, dy = kHeight / ny;
  const std::vector<float>& u = r.fields.at("U1");
  const std::vector<float>& p = r.fields.at("P1");
  const std::vector<float>& t = r.fields.at("H1");
  ASSERT_EQ(u.size(), static_cast<size_t>(nx * ny));
  auto at = [ny](const std::vector<float>& f, int ix, int iy) {
    return static_cast<double>(f[static_cast<size_t>((ix - 1) * ny + iy - 1)]);
  };
  const int ix = 80;
  double mean = 0.0, umax = 0.0, dpds = 0.0, flow = 0.0, carried = 0.0;
  for (int iy = 1; iy <= ny; ++iy) {
    mean += at(u, ix, iy) / ny;
    umax = std::max(umax, at(u, ix, iy));
    dpds += (at(p, ix + 1, iy) - at(p, ix, iy)) / dx / ny;
    const double centre = 0.5 * (at(u, ix - 1, iy) + at(u, ix, iy));
    flow += centre;
    carried += centre * at(t, ix, iy);
  }
  EXPECT_NEAR(mean, 0.1, 5.0e-4) << "the mean velocity is the inflow's";
  EXPECT_NEAR(umax / mean, 1.4925, 0.005 * 1.4925) << "u_max / u_mean";
  EXPECT_NEAR(dpds, -0.01194, 0.01 * 0.01194) << "dp/ds";
  const double conductivity = kNu / kPr;  // rho = cp = 1
  const double wall_flux = conductivity * (at(t, ix, 1) + at(t, ix, ny)) / (dy / 2.0) / 2.0;
  const double nusselt = wall_flux / (carried / flow) * 2.0 * kHeight / conductivity;
  EXPECT_NEAR(nusselt, 7.5415, 0.01 * 7.5415) << "Nu on 2H";
  auto nett = [&r](const std::string& variable, const std::string& patch) {
    return nett_source(r.print_out, variable, patch);
  };
  const double inflow = nett("R1", "BFCIN");
  EXPECT_NEAR(inflow, 0.01, 1.0e-6) << "mass inflow";
  EXPECT_NEAR(inflow + nett("R1", "OUTLET"), 0.0, 1.0e-6) << "mass balance";
  const double heat = nett("H1", "BFCIN") + nett("H1", "OUTLET") + nett("H1", "LOWER") +
                      nett("H1", "UPPER");
  EXPECT_NEAR(heat, 0.0, 1.0e-6) << "energy balance";
}

INSTANTIATE_TEST_SUITE_P(Grids, BodyFittedChannel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "mirrored" : "right_handed"; });

}  // namespace
}  // namespace braxo::testing_support
