// The turbulent example cases against their published references: the developed plane channel
// against Dean's friction law and the log law of the wall, the backward-facing step against the
// reattachment length measured by Driver and Seegmiller; and the step with a limited scheme for
// the velocities, which converges by its own test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

// The step of examples/backward_step: Driver and Seegmiller measured reattachment at 6.26 h;
// k-e with wall functions falls short, and 5.0-6.6 h is accepted.
TEST(TurbulentExamples, BackwardStepReattachesWithinTheKeRange) {
  const BrxdatFile file = backward_step();
  const CaseResult r = run_case(file, 60);
  EXPECT_LT(r.last_sweep, 3000) << "converged" << r.print_out.substr(r.print_out.rfind("Whole-field residuals"), 600);
  // The first 50 columns are 0.2 h wide: the reattachment lies among them.
  std::vector<double> face_x(51);
  for (int ix = 0; ix <= 50; ++ix) face_x[static_cast<size_t>(ix)] = 0.2 * ix;
  const double length = reattachment(r.fields.at("U1"), r.ny, face_x);
  RecordProperty("reattachment_h", std::to_string(length));
  RecordProperty("sweeps", std::to_string(r.last_sweep));
  EXPECT_GE(length, 5.0);
  EXPECT_LE(length, 6.6);
}

// SMART on the velocities of the step on a uniform grid of columns a quarter and rows a sixteenth
// of the step height, relaxed by a false time step of one column passage. Taken whole each sweep,
// the limited correction kept every residual ratio above 100 for 8000 sweeps (P1 183 at the end);
// relaxed from sweep to sweep, the run passes its own test and reattaches within the range
// accepted of k-e with wall functions (Driver and Seegmiller measured 6.26 h). Its answer is the
// scheme's: the run at a quarter of that false time step reattaches at the same point, and the
// bounded scheme keeps the separated shear layer sharper than upwind convection on the same grid,
// whose bubble is shorter (4.5 h against 5.15 h).
TEST(TurbulentExamples, SmartStepConvergesByItsOwnTest) {
  constexpr int kPerH = 4, kRowsPerH = 16, kLength = 20;
  auto run = [](int scheme, double passages) {
    BrxdatFile file = backward_step_uniform(kPerH, kRowsPerH, kLength, scheme);
    if (passages != 1.0)
      for (const char* v : {"U1", "V1"}) file.run(1).variable(v).set("DTFALS", passages * 0.1 / kPerH);
    return run_case(file, 600);
  };
  std::vector<double> face_x(kLength * kPerH + 1);
  for (std::size_t ix = 0; ix < face_x.size(); ++ix) face_x[ix] = static_cast<double>(ix) / kPerH;
  const CaseResult smart = run(6, 1.0);
  EXPECT_LT(smart.last_sweep, 3000);
  const std::map<std::string, double> ratios = last_residual_ratios(smart.print_out);
  EXPECT_EQ(ratios.size(), 5u);
  for (const auto& [name, ratio] : ratios) EXPECT_LT(ratio, 1.0) << name;
  const double length = reattachment(smart.fields.at("U1"), smart.ny, face_x);
  EXPECT_GE(length, 5.0);
  EXPECT_LE(length, 6.6);
  const CaseResult short_steps = run(6, 0.25);
  EXPECT_NEAR(reattachment(short_steps.fields.at("U1"), short_steps.ny, face_x), length, 0.02);
  const CaseResult upwind = run(0, 1.0);
  EXPECT_GT(length, reattachment(upwind.fields.at("U1"), upwind.ny, face_x) + 0.4);
  RecordProperty("reattachment_h", std::to_string(length));
  RecordProperty("sweeps", std::to_string(smart.last_sweep));
  RecordProperty("seconds", std::to_string(smart.wall_seconds));
}

}  // namespace
}  // namespace braxo::testing_support
