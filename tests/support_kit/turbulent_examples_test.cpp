// The turbulent example cases against their published references: the developed plane channel
// against Dean's friction law and the log law of the wall, the backward-facing step against the
// reattachment length measured by Driver and Seegmiller.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/case_result.hpp"
#include "support/turbulent_cases.hpp"

namespace braxo::testing_support {
namespace {

// The channel of examples/turbulent_channel: the lower half of H = 0.1 m on 80 x 20 cells, 8 m
// long, bulk velocity 1 m/s, nu 1E-6. Developed, the wall stress balances the pressure gradient:
// tau_w = -(dp/dx) H/2, taken between the cells at 6 and 7 m, away from inlet and outlet.
// Dean's correlation Cf = 0.073 Re^-0.25 = 4.105E-3 within 8 %; the first cell's y+ in the
// log-law range 30..100; u+ = U/u_tau within 1.0 of ln(y+)/0.41 + 5.25 for 30 < y+ < 0.2 Re_tau.
TEST(TurbulentExamples, ChannelMeetsDeansFrictionAndTheLogLaw) {
  constexpr int nx = 80, ny = 20;
  const CaseResult r = run_case(turbulent_channel(nx, ny), 60);
  EXPECT_LT(r.last_sweep, 3000) << "converged";
  const std::vector<float>& p = r.fields.at("P1");
  const std::vector<float>& u = r.fields.at("U1");
  const double half = 0.05, nu = 1.0e-6, dx = 8.0 / nx, dy = half / ny;
  const int ix = 70;  // 7 m: pressure of column 70 against column 60
  const double dpdx = (p[(ix - 1) * ny] - p[(ix - 11) * ny]) / (10.0 * dx);
  const double u_tau = std::sqrt(-dpdx * half);
  const double cf = 2.0 * u_tau * u_tau;  // tau_w / (rho U^2 / 2) with U = 1
  const double dean = 0.073 * std::pow(1.0e5, -0.25);
  EXPECT_NEAR(cf, dean, 0.08 * dean);
  const double re_tau = u_tau * half / nu;
  const double first = 0.5 * dy * u_tau / nu;
  EXPECT_GT(first, 30.0);
  EXPECT_LT(first, 100.0);
  int checked = 0;
  for (int iy = 1; iy <= ny; ++iy) {
    const double y_plus = (iy - 0.5) * dy * u_tau / nu;
    if (y_plus <= 30.0 || y_plus >= 0.2 * re_tau) continue;
    const double u_plus = u[static_cast<size_t>((ix - 1) * ny + iy - 1)] / u_tau;
    EXPECT_NEAR(u_plus, std::log(y_plus) / 0.41 + 5.25, 1.0) << "y+ " << y_plus;
    ++checked;
  }
  EXPECT_GE(checked, 3);
  RecordProperty("cf", std::to_string(cf));
  RecordProperty("first_y_plus", std::to_string(first));
  RecordProperty("sweeps", std::to_string(r.last_sweep));
}

// The step of examples/backward_step: the reattachment point is where the velocity of the first
// cell row above the lower wall turns from upstream to downstream (linear between the faces of
// the x grid). Driver and Seegmiller measured 6.26 h; k-e with wall functions falls short, and
// 5.0-6.6 h is accepted.
TEST(TurbulentExamples, BackwardStepReattachesWithinTheKeRange) {
  const BrxdatFile file = backward_step();
  const CaseResult r = run_case(file, 60);
  EXPECT_LT(r.last_sweep, 3000) << "converged" << r.print_out.substr(r.print_out.rfind("Whole-field residuals"), 600);
  const std::vector<float>& u = r.fields.at("U1");
  const int nx = r.nx, ny = r.ny;
  std::vector<double> x(static_cast<size_t>(nx) + 1, 0.0);  // east face of each column, in h
  const double h = 0.1;
  const double dx_fine = 0.2;  // the first 50 columns are 0.2 h wide
  for (int ix = 1; ix <= 50; ++ix) x[static_cast<size_t>(ix)] = ix * dx_fine;
  double reattachment = -1.0;
  for (int ix = 2; ix <= 50; ++ix) {
    const double a = u[static_cast<size_t>((ix - 2) * ny)], b = u[static_cast<size_t>((ix - 1) * ny)];
    if (a < 0.0 && b >= 0.0) {
      reattachment = x[static_cast<size_t>(ix - 1)] + dx_fine * (-a) / (b - a);
      break;
    }
  }
  (void)h;
  RecordProperty("reattachment_h", std::to_string(reattachment));
  RecordProperty("sweeps", std::to_string(r.last_sweep));
  EXPECT_GE(reattachment, 5.0);
  EXPECT_LE(reattachment, 6.6);
}

}  // namespace
}  // namespace braxo::testing_support
