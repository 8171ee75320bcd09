// The polynomial fits and the equilibrium constant on hand-made fits of constant heat capacity,
// whose enthalpy, entropy and Gibbs energy are known in closed form.
#include "models/cvd/thermo_fits.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "models/cvd/cvd_files.hpp"

namespace braxo {
namespace {

using namespace cvd;

constexpr double R = 8.31441;

class ThermoFits : public testing_support::CvdFiles {
 protected:
  // Species j: cp/R = a1 (both sets), H = R (a1 T + a6), S = R (a1 ln T + a7); the set above
  // TMID has cp/R = a1 + 1 so that the choice of set shows.
  static void constant_cp(int32_t j, float a1, float a6, float a7) {
    TLOW[j] = 300.0f;
    TMID[j] = 1000.0f;
    THIGH[j] = 3000.0f;
    std::fill(std::begin(COEFA[j]), std::end(COEFA[j]), 0.0f);
    std::fill(std::begin(COEFB[j]), std::end(COEFB[j]), 0.0f);
    COEFA[j][1] = a1;
    COEFA[j][6] = a6;
    COEFA[j][7] = a7;
    COEFB[j][1] = a1 + 1.0f;
    COEFB[j][6] = a6;
    COEFB[j][7] = a7;
  }
  static float cp(int32_t j, float t) { return CPFIT(COEFA[j], COEFB[j], TLOW[j], TMID[j], THIGH[j], t); }
  static float h(int32_t j, float t) { return H0(COEFA[j], COEFB[j], TLOW[j], TMID[j], THIGH[j], t); }
  static float s(int32_t j, float t) { return S0(COEFA[j], COEFB[j], TLOW[j], TMID[j], THIGH[j], t); }
  static float g(int32_t j, float t) { return G0FIT(COEFA[j], COEFB[j], TLOW[j], TMID[j], THIGH[j], t); }
};

TEST_F(ThermoFits, ConstantHeatCapacity) {
  constant_cp(1, 3.5f, -1000.0f, 4.0f);
  // A polynomial in T in the first set, to check every power.
  COEFA[2][1] = 3.0f;
  COEFA[2][2] = 1.0E-3f;
  COEFA[2][3] = -2.0E-7f;
  COEFA[2][4] = 3.0E-11f;
  COEFA[2][5] = -4.0E-15f;
  COEFA[2][6] = 500.0f;
  COEFA[2][7] = 2.0f;
  TLOW[2] = 300.0f;
  TMID[2] = THIGH[2] = 1000.0f;
  for (float t : {300.0f, 650.0f, 1000.0f}) {
    EXPECT_NEAR(cp(1, t), 3.5 * R, 1.0E-5 * 3.5 * R) << t;
    EXPECT_NEAR(h(1, t), R * (3.5 * t - 1000.0), 1.0E-5 * R * 3.5 * t) << t;
    EXPECT_NEAR(s(1, t), R * (3.5 * std::log(t) + 4.0), 1.0E-5 * R * 30) << t;
    EXPECT_NEAR(g(1, t), R * (3.5 * t - 1000.0) - t * R * (3.5 * std::log(t) + 4.0), 2.0E-5 * R * 30 * t) << t;
    const double td = t;
    const double cp2 = R * (3.0 + 1.0E-3 * td - 2.0E-7 * td * td + 3.0E-11 * td * td * td - 4.0E-15 * td * td * td * td);
    const double h2 = R * td * (3.0 + 1.0E-3 * td / 2 - 2.0E-7 * td * td / 3 + 3.0E-11 * td * td * td / 4 -
                                4.0E-15 * td * td * td * td / 5 + 500.0 / td);
    const double s2 = R * (3.0 * std::log(td) + 1.0E-3 * td - 2.0E-7 * td * td / 2 + 3.0E-11 * td * td * td / 3 -
                           4.0E-15 * td * td * td * td / 4 + 2.0);
    EXPECT_NEAR(cp(2, t), cp2, 1.0E-5 * cp2) << t;
    EXPECT_NEAR(h(2, t), h2, 1.0E-5 * h2) << t;
    EXPECT_NEAR(s(2, t), s2, 1.0E-5 * s2) << t;
  }
  // At TMID the lower set holds, just above it the upper one.
  EXPECT_NEAR(cp(1, 1000.0f), 3.5 * R, 1.0E-4);
  EXPECT_NEAR(cp(1, 1000.5f), 4.5 * R, 1.0E-4);
  EXPECT_TRUE(window_lines().empty()) << "no warning from TLOW to THIGH";
}

TEST_F(ThermoFits, OutsideTheRangeWarnsAndExtrapolates) {
  constant_cp(1, 3.5f, 0.0f, 0.0f);
  EXPECT_NEAR(cp(1, 200.0f), 3.5 * R, 1.0E-4);
  EXPECT_NEAR(h(1, 3500.0f), 4.5 * R * 3500.0, 1.0E-5 * 4.5 * R * 3500.0);
  s(1, 250.0f);
  g(1, 4000.0f);
  const auto lines = window_lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "TEMPERATURE OUT OF RANGE FOR POLYNOMIAL CP FIT");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k], "TEMPERATURE OUT OF RANGE FOR POLYNOMIAL H0 FIT") << k;
  }
}

TEST_F(ThermoFits, EquilibriumConstant) {
  // A <=> B with the same heat capacity: x = (G_B - G_A)/(R T) = (a6B - a6A)/T - (a7B - a7A).
  constant_cp(1, 3.5f, 0.0f, 0.0f);
  constant_cp(2, 3.5f, 600.0f, 1.0f);
  const int32_t nu[] = {0, -1, 1};
  const float t = 600.0f;
  const double x = 600.0 / 600.0 - 1.0;
  EXPECT_NEAR(EQK(nu, 2, COEFA, COEFB, TLOW, TMID, THIGH, t), std::exp(-x), 1.0E-4);
  constant_cp(2, 3.5f, 1200.0f, -2.0f);
  EXPECT_NEAR(EQK(nu, 2, COEFA, COEFB, TLOW, TMID, THIGH, t), std::exp(-(2.0 + 2.0)), 1.0E-5);

  const int32_t none[] = {0, 0, 0};
  EXPECT_EQ(EQK(none, 2, COEFA, COEFB, TLOW, TMID, THIGH, t), 1.0f);
  // Past +-85 the constant is 0 or 1.0E37.
  constant_cp(2, 3.5f, 600.0f * 86.0f, 0.0f);
  EXPECT_EQ(EQK(nu, 2, COEFA, COEFB, TLOW, TMID, THIGH, t), 0.0f);
  constant_cp(2, 3.5f, -600.0f * 86.0f, 0.0f);
  EXPECT_EQ(EQK(nu, 2, COEFA, COEFB, TLOW, TMID, THIGH, t), 1.0E37f);
  constant_cp(2, 3.5f, -600.0f * 84.0f, 0.0f);
  EXPECT_NEAR(EQK(nu, 2, COEFA, COEFB, TLOW, TMID, THIGH, t), std::exp(84.0), 1.0E-3 * std::exp(84.0));
}

}  // namespace
}  // namespace braxo
