// Mixture-averaged transport properties against published data of nitrogen, oxygen and air, the
// limits of a pure species and of empty compositions, the pressure scaling of diffusion, and the
// thermal-diffusion ratios.
#include "chemlib/transport/mixture_averaged.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chemlib/transport/transport_fixtures.hpp"

namespace braxo {
namespace {

using namespace transport_testing;
using transport::word;

class MixtureAveraged : public ::testing::Test {
 protected:
  // N2, O2, AR.
  void SetUp() override { w = load_transport(transport_file({nitrogen(), oxygen(), argon()})); }
  double* rmc() { return w.rmc(); }
  TransportArrays w;
};

// Published values at 300 K and one atmosphere, CGS: nitrogen's viscosity 1.79E-4 g/(cm s); air
// (0.79 N2, 0.21 O2) 1.85E-4 g/(cm s) and 2630 erg/(cm s K); the O2-N2 diffusion coefficient
// 0.21 cm2/s. Within 4 %.
TEST_F(MixtureAveraged, PropertiesMeetPublishedDataOfNitrogenOxygenAndAir) {
  const double T = 300.0;
  std::vector<double> mu(3), D(9);
  TRVISS(T, rmc(), mu.data());
  EXPECT_NEAR(mu[0], 1.79E-4, 0.04 * 1.79E-4);
  const std::vector<double> air = {0.79, 0.21, 0.0};
  double viscosity = 0.0, conductivity = 0.0;
  TRVISM(T, air.data(), rmc(), viscosity);
  TRCONM(T, air.data(), rmc(), conductivity);
  EXPECT_NEAR(viscosity, 1.85E-4, 0.04 * 1.85E-4);
  EXPECT_NEAR(conductivity, 2630.0, 0.04 * 2630.0);
  TRBDIF(ONE_ATM, T, 3, rmc(), D.data());
  EXPECT_NEAR(D[0 + 1 * 3], 0.21, 0.04 * 0.21);
  EXPECT_EQ(D[0 + 1 * 3], D[1 + 0 * 3]);
}

// Wilke's rule as written, from the species viscosities and weights, for an uneven mixture.
TEST_F(MixtureAveraged, ViscosityIsWilkesRule) {
  const double T = 1700.0;
  const std::vector<double> x = {0.6, 0.1, 0.3};
  const std::vector<double> W = {nitrogen().weight, oxygen().weight, argon().weight};
  std::vector<double> mu(3);
  TRVISS(T, rmc(), mu.data());
  const double c = static_cast<double>(0.3535534f);
  double expected = 0.0;
  for (int k = 0; k < 3; ++k) {
    double S = 0.0;
    for (int j = 0; j < 3; ++j) {
      const double root = 1.0 + std::sqrt(mu[k] / mu[j]) * std::pow(W[j] / W[k], 0.25);
      S += x[j] * c * root * root / std::sqrt(1.0 + W[k] / W[j]);
    }
    expected += x[k] * mu[k] / S;
  }
  double viscosity = 0.0;
  TRVISM(T, x.data(), rmc(), viscosity);
  EXPECT_NEAR(viscosity, expected, 1.0E-13 * expected);
}

TEST_F(MixtureAveraged, DoublingThePressureHalvesEveryDiffusionCoefficient) {
  const std::vector<double> x = {0.5, 0.3, 0.2};
  std::vector<double> d1(3), d2(3), b1(9), b2(9);
  TRDIFM(ONE_ATM, 1200.0, x.data(), rmc(), d1.data());
  TRDIFM(2.0 * ONE_ATM, 1200.0, x.data(), rmc(), d2.data());
  TRBDIF(ONE_ATM, 1200.0, 3, rmc(), b1.data());
  TRBDIF(2.0 * ONE_ATM, 1200.0, 3, rmc(), b2.data());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d2[k], d1[k] / 2.0) << k;
  for (int n = 0; n < 9; ++n) EXPECT_EQ(b2[n], b1[n] / 2.0) << n;
}

// In a binary the mixture-averaged coefficient of species k is W_j D_jk / W-mean.
TEST_F(MixtureAveraged, DiffusionOfABinaryIsTheBinaryCoefficientWeighted) {
  const double T = 800.0, P = 3.0 * ONE_ATM;
  const std::vector<double> x = {0.0, 0.35, 0.65};  // O2 and AR
  std::vector<double> d(3), b(9);
  TRDIFM(P, T, x.data(), rmc(), d.data());
  TRBDIF(P, T, 3, rmc(), b.data());
  const double W1 = oxygen().weight, W2 = argon().weight;
  const double Wm = 0.35 * W1 + 0.65 * W2, D12 = b[1 + 2 * 3];
  EXPECT_NEAR(d[1], W2 * D12 / Wm, 1.0E-12 * d[1]);
  EXPECT_NEAR(d[2], W1 * D12 / Wm, 1.0E-12 * d[2]);
}

// A pure species: its own conductivity exactly, its own viscosity over phi(k,k) = 4c/sqrt(2)
// (c the single-precision 0.3535534), trace species diffusing at their binary coefficient with
// it, and the species itself at sum W(j) / (W(k) sum 1/D(j,k)).
TEST_F(MixtureAveraged, PureSpeciesLimits) {
  const double T = 1500.0;
  const std::vector<double> pure_o2 = {0.0, 1.0, 0.0};
  std::vector<double> mu(3), lambda(3), d(3), b(9);
  TRVISS(T, rmc(), mu.data());
  TRCONS(T, rmc(), lambda.data());
  double viscosity = 0.0, conductivity = 0.0;
  TRVISM(T, pure_o2.data(), rmc(), viscosity);
  TRCONM(T, pure_o2.data(), rmc(), conductivity);
  EXPECT_EQ(conductivity, lambda[1]);
  const double phi = 4.0 * static_cast<double>(0.3535534f) / std::sqrt(2.0);
  EXPECT_NEAR(phi, 1.0000000672, 1.0E-10);
  EXPECT_NEAR(viscosity, mu[1] / phi, 1.0E-15 * mu[1]);
  // The species blocks keep the last values computed.
  EXPECT_EQ(*word(rmc(), TRPTRS.species_viscosities + 1), mu[1]);
  EXPECT_EQ(*word(rmc(), TRPTRS.species_conductivities + 2), lambda[2]);

  TRDIFM(ONE_ATM, T, pure_o2.data(), rmc(), d.data());
  TRBDIF(ONE_ATM, T, 3, rmc(), b.data());
  const auto D = [&](int j, int k) { return b[j + 3 * k]; };
  EXPECT_NEAR(d[0], D(1, 0), 1.0E-12 * d[0]);
  EXPECT_NEAR(d[2], D(1, 2), 1.0E-12 * d[2]);
  const double W0 = nitrogen().weight, W1 = oxygen().weight, W2 = argon().weight;
  EXPECT_NEAR(d[1], (W0 + W2) / (W1 * (1.0 / D(0, 1) + 1.0 / D(2, 1))), 1.0E-12 * d[1]);
}

// Fractions of zero: they add nothing to the conductivity's sums, and diffusion stays finite even
// with no species at all.
TEST_F(MixtureAveraged, ZeroFractionsAddNothingAndNoSpeciesStaysFinite) {
  const double T = 700.0;
  std::vector<double> lambda(3);
  TRCONS(T, rmc(), lambda.data());
  const std::vector<double> x = {0.4, 0.0, 0.6};
  double conductivity = 0.0;
  TRCONM(T, x.data(), rmc(), conductivity);
  EXPECT_EQ(conductivity,
            0.5 * (0.4 * lambda[0] + 0.6 * lambda[2] + 1.0 / (0.4 / lambda[0] + 0.6 / lambda[2])));
  const std::vector<double> none = {0.0, 0.0, 0.0};
  std::vector<double> d(3);
  TRDIFM(ONE_ATM, T, none.data(), rmc(), d.data());
  for (double v : d) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(v, 0.0);
  }
}

TEST(TransportPolynomials, OneCoefficientIsTheConstantAndHornerOtherwise) {
  const std::vector<double> constants = {2.5, -1.0, 7.0};
  std::vector<double> v(4, -9.0);
  TRPOLY(123.0, 3, 1, constants.data(), v.data());
  EXPECT_EQ(v, std::vector<double>({2.5, -1.0, 7.0, -9.0}));
  const std::vector<double> cubic = {1.0, 2.0, 3.0, 4.0, -1.0, 0.0, 0.0, 0.5};
  TRPOLY(2.0, 2, 4, cubic.data(), v.data());
  EXPECT_EQ(v[0], 1.0 + 2.0 * 2 + 3.0 * 4 + 4.0 * 8);
  EXPECT_EQ(v[1], -1.0 + 0.5 * 8);
  TRPOLY(2.0, 0, 4, cubic.data(), v.data());
  EXPECT_EQ(v[2], 7.0);
}

// Thermal-diffusion ratios: zero without light species; with H2 light (fits in T itself, not
// ln T), ratio(H2) = sum over k of theta_k(T) X(H2) X(k), every other species 0.
TEST(ThermalDiffusionRatios, NoLightSpeciesGivesZerosOneGivesItsSum) {
  const std::vector<double> x = {0.5, 0.2, 0.3};
  std::vector<double> tdr(3, -1.0);
  TransportArrays w = load_transport(transport_file({nitrogen(), oxygen(), hydrogen()}, 3));
  TRTDRM(1000.0, x.data(), w.imc(), w.rmc(), tdr.data());
  EXPECT_EQ(tdr, std::vector<double>({0.0, 0.0, 0.0}));

  TransportFile f = transport_file({nitrogen(), oxygen(), hydrogen()}, 3);
  f.light = {3};
  // theta_k(T) = a_k + b_k T + c_k T^2 for k = N2, O2, H2.
  f.thermal_diffusion_fits = {0.4, 1.0E-4, -2.0E-8, 0.3, 2.0E-4, 1.0E-8, 0.0, 0.0, 0.0};
  w = load_transport(f);
  const double T = 1000.0;
  TRTDRM(T, x.data(), w.imc(), w.rmc(), tdr.data());
  const double theta_n2 = 0.4 + 1.0E-4 * T - 2.0E-8 * T * T;
  const double theta_o2 = 0.3 + 2.0E-4 * T + 1.0E-8 * T * T;
  EXPECT_EQ(tdr[0], 0.0);
  EXPECT_EQ(tdr[1], 0.0);
  EXPECT_NEAR(tdr[2], theta_n2 * 0.3 * 0.5 + theta_o2 * 0.3 * 0.2, 1.0E-15);
  EXPECT_EQ(&TRTHDR, &TRTDRM);
}

}  // namespace
}  // namespace braxo
