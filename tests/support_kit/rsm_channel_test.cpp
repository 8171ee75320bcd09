// The fully developed channel of examples/rsm_channel: the Reynolds-stress model (IPM with wall
// damping and wall functions) against the momentum balance, the log law, Dean's friction and the
// measured order of the normal stresses; the half channel with a symmetry plane against the full
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/case_result.hpp"
#include "support/turbulent_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kHalf = 0.05, kNu = 1.0e-6;
// The driving gradient of the case: tau_w = G h in developed flow.
constexpr double kGradient = 0.5 * 4.105e-3 / kHalf, kTauW = kGradient * kHalf;

double bulk(const std::vector<float>& w) {
  double s = 0.0;
  for (float x : w) s += x;
  return s / static_cast<double>(w.size());
}

TEST(RsmChannel, DevelopedFlowMeetsTheBalanceTheLogLawAndDean) {
  constexpr int ny = 40;
  const double dy = 2.0 * kHalf / ny, u_tau = std::sqrt(kTauW);
  const CaseResult r = run_case(rsm_channel(ny), 60);
  EXPECT_LT(r.last_sweep, 3000) << "converged";
  const std::vector<float>& w = r.fields.at("W1");
  const std::vector<float>& vw = r.fields.at("VWRS");
  const std::vector<float>& uu = r.fields.at("U2RS");
  const std::vector<float>& vv = r.fields.at("V2RS");
  const std::vector<float>& ww = r.fields.at("W2RS");
  const std::vector<float>& k = r.fields.at("KE");
  // The total shear -rho v'w' + mu dW/dy at every inner face: tau_w (1 - y/h) within 1 % of
  // tau_w, also at the faces next to the walls, where mu dW/dy reaches 4 % of tau_w (a W1 linked
  // by wall conductances would carry twice that there and fall short by it).
  for (int f = 1; f < ny; ++f) {
    const double y = f * dy;
    const double laminar = kNu * (w[f] - w[f - 1]) / dy;
    const double total = -0.5 * (vw[f - 1] + vw[f]) + laminar;
    EXPECT_NEAR(total, kTauW * (1.0 - y / kHalf), 0.01 * kTauW) << "face at y " << y;
  }
  // v'w' antisymmetric, W symmetric about the centre plane.
  for (int i = 0; i < ny / 2; ++i) {
    EXPECT_NEAR(vw[i], -vw[ny - 1 - i], 1e-3 * kTauW) << i;
    EXPECT_NEAR(w[i], w[ny - 1 - i], 1e-5) << i;
  }
  // Dean: Cf = 0.073 Re^-0.25 on the bulk velocity and the full height, within 10 %.
  const double ub = bulk(w), re = ub * 2.0 * kHalf / kNu;
  const double cf = 2.0 * kTauW / (ub * ub), dean = 0.073 * std::pow(re, -0.25);
  EXPECT_NEAR(re, 1.0e5, 0.1e5);
  EXPECT_NEAR(cf, dean, 0.1 * dean);
  // Dean's bound leaves room for the model's own shortfall (6.9 %); a change of the method shows
  // against the model's value on this grid, 3.783E-3, which a regression would move by more than
  // 1 % (the first-order grid error of the wall functions is of that size between 20 and 40 cells).
  EXPECT_NEAR(cf, 3.783e-3, 0.01 * 3.783e-3);
  // The length scale the wall damping reads is the model's CD k^1.5/e of every cell (CD =
  // 0.255^1.5 with wall patches), the wall cell's kappa y there: a length-scale field that does
  // not follow k and e leaves the damping a function of the wall distance alone, too weak away
  // from the wall, and -v'w'/k climbs to the undamped 0.34 of the pressure strain.
  const std::vector<float>& len = r.fields.at("LEN1");
  const std::vector<float>& ep = r.fields.at("EP");
  const double cd = std::pow(0.255, 1.5);
  for (int i = 0; i < ny; ++i)
    EXPECT_NEAR(len[i], cd * std::pow(k[i], 1.5) / ep[i], 1e-3 * len[i]) << "cell " << i + 1;
  EXPECT_NEAR(len[0], 0.41 * 0.5 * dy, 0.02 * 0.41 * 0.5 * dy);
  // The log law u+ = ln(E y+)/kappa within 5 % for 30 < y+ < 0.2 Re_tau, the first cell in
  // 30..100; -v'w'/k of the log region within 0.2..0.32.
  const double re_tau = u_tau * kHalf / kNu;
  const double first = 0.5 * dy * u_tau / kNu;
  EXPECT_GT(first, 30.0);
  EXPECT_LT(first, 100.0);
  int checked = 0;
  for (int i = 0; i < ny / 2; ++i) {
    const double y_plus = (i + 0.5) * dy * u_tau / kNu;
    if (y_plus <= 30.0 || y_plus >= 0.2 * re_tau) continue;
    const double law = std::log(8.6 * y_plus) / 0.41;
    // The second cell stands 8 % and the fourth 6.5 % above the law, the third 1.6 %: the
    // velocity gradient of the production is the cell-centre one of the derivative service
    // (central inside, one-sided in the wall cell), and the stress enters the W1 equation as the
    // mean of two cells at each face, so W's odd and even cells are coupled only through mu.
    // The wall cell's v'w' (its gradient one-sided) falls 12 % short of the shear it must carry,
    // which leaves a sawtooth in W next to the wall.
    const double share = i == 1 ? 0.09 : i == 3 ? 0.07 : 0.05;
    EXPECT_NEAR(w[i] / u_tau, law, share * law) << "y+ " << y_plus;
    // And against the model's own departures from the law on this grid (8.0 %, 1.6 %, 6.5 % in
    // cells 2 to 4): a regression moves them by more than 1 % of the law.
    if (i >= 1 && i <= 3) {
      const double own[] = {0.0802, 0.0162, 0.0652};
      EXPECT_NEAR(w[i] / u_tau / law - 1.0, own[i - 1], 0.01) << "y+ " << y_plus;
    }
    EXPECT_GE(-vw[i] / k[i], 0.2) << "y+ " << y_plus;
    EXPECT_LE(-vw[i] / k[i], 0.32) << "y+ " << y_plus;
    ++checked;
  }
  EXPECT_GE(checked, 3);
  // Away from the wall cell: streamwise > spanwise > wall-normal.
  for (int i = 1; i < ny - 1; ++i) {
    EXPECT_GT(ww[i], uu[i]) << i;
    EXPECT_GT(uu[i], vv[i]) << i;
  }
  RecordProperty("cf", std::to_string(cf));
  RecordProperty("re", std::to_string(re));
  RecordProperty("sweeps", std::to_string(r.last_sweep));
}

// The lower half on 20 cells, the centre plane an "SMPLN" patch: the same profiles within 1 %.
TEST(RsmChannel, HalfChannelWithASymmetryPlaneGivesTheSame) {
  const CaseResult full = run_case(rsm_channel(40), 60);
  const CaseResult half = run_case(rsm_channel(20, true), 60);
  EXPECT_LT(half.last_sweep, 3000) << "converged";
  for (const char* name : {"W1", "VWRS", "KE", "U2RS", "V2RS", "W2RS"}) {
    const std::vector<float>& a = full.fields.at(name);
    const std::vector<float>& b = half.fields.at(name);
    const double scale = *std::max_element(a.begin(), a.begin() + 20,
                                           [](float x, float y) { return std::fabs(x) < std::fabs(y); });
    for (int i = 0; i < 20; ++i)
      EXPECT_NEAR(b[i], a[i], 0.01 * std::fabs(scale)) << name << " cell " << i + 1;
  }
}

}  // namespace
}  // namespace braxo::testing_support
