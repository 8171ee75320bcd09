// Rate constants of the gas reactions worked by hand: the Arrhenius form with its pressure
// exponent, the plasma class, Lindemann and Troe fall-off at a given third-body concentration,
// the reverse rate from the equilibrium constant, and the limits the forms take without third
// bodies. And the species look-up by name.
#include "models/cvd/gas_rates.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "models/cvd/cvd_files.hpp"
#include "models/cvd/thermo_fits.hpp"

namespace braxo {
namespace {

using namespace cvd;

constexpr double R = 8.31441;

class GasRates : public testing_support::CvdFiles {
 protected:
  void SetUp() override {
    CvdFiles::SetUp();
    // Three species of constant heat capacity; the equilibrium constant of A + B <=> C then has
    // a closed form.
    testing_support::set_species({{"A", 0.01f, 3.0f, 100.0f, 3.5f, 0.0f, 0.0f},
                                  {"B", 0.02f, 3.0f, 100.0f, 3.5f, -500.0f, 1.0f},
                                  {"C", 0.03f, 3.0f, 100.0f, 4.5f, -3000.0f, -2.0f}},
                                 100);
  }
  // Reaction j: type, A, b, E, d, and the auxiliary values a1.. .
  static void reaction(int32_t j, int32_t type, float a, float b, float e, float d,
                       std::initializer_list<float> aux = {}) {
    ITYPG[j] = type;
    RATEG[j][1] = a;
    RATEG[j][2] = b;
    RATEG[j][3] = e;
    RATEG[j][4] = d;
    int m = 0;
    for (float v : aux) APARG[j][++m] = v;
    NUG[j][1] = -1;
    NUG[j][2] = -1;
    NUG[j][3] = 1;
    DNUG[j] = -1;
  }
  static float kf(int32_t j, float t, float p, const float* c, float te = 20000.0f, float fe = 0.01f) {
    return GASKF(j, t, p, te, fe, 3, c, gas_reactions);
  }
  static float kr(int32_t j, float t, float p, const float* c) {
    return GASKR(j, t, p, 20000.0f, 0.01f, 3, c, gas_reactions, COEFA, COEFB, TLOW, TMID, THIGH);
  }
};

const float kConc[] = {0.0f, 2.0f, 3.0f, 5.0f};  // third bodies: M = 10 mol/m3
const float kNone[] = {0.0f, 0.0f, 0.0f, 0.0f};

TEST_F(GasRates, ArrheniusAndPlasmaForms) {
  reaction(1, 0, 2.0E10f, 0.5f, 1.0E5f, 0.3f);
  const double t = 800.0, p = 2.0E5;
  const double arrhenius = 2.0E10 * std::pow(t, 0.5) * std::exp(-1.0E5 / (R * t)) * std::pow(p, 0.3);
  EXPECT_NEAR(kf(1, 800.0f, 2.0E5f, kConc), arrhenius, 1.0E-5 * arrhenius);
  // Class 5: at the plasma temperature, times the plasma density factor.
  reaction(2, 500, 2.0E10f, 0.5f, 1.0E5f, 0.3f);
  const double te = 20000.0;
  const double plasma = 2.0E10 * std::pow(te, 0.5) * std::exp(-1.0E5 / (R * te)) * std::pow(p, 0.3) * 0.01;
  EXPECT_NEAR(kf(2, 800.0f, 2.0E5f, kConc), plasma, 1.0E-5 * plasma);
  // Zero parameters leave their factors out: A alone.
  reaction(3, 100, 7.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(kf(3, 800.0f, 2.0E5f, kConc), 7.0f);
  // A negative form has no rate.
  reaction(4, -203, 7.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(kf(4, 800.0f, 2.0E5f, kConc), 0.0f);
}

TEST_F(GasRates, FallOffForms) {
  const double t = 1000.0, m = 10.0;
  const double kinf = 1.0E12 * std::exp(-5.0E4 / (R * t));
  const double k0 = 1.0E15 * std::pow(t, -1.2) * std::exp(2.0E3 / (R * t));
  const double pr = k0 * m / kinf;
  const double lindemann = kinf * pr / (1.0 + pr);
  const auto troe = [&](double fcent) {
    const double l = std::log10(fcent);
    const double x = std::log10(pr) - 0.4 - 0.67 * l;
    const double f = x / (0.75 - 1.27 * l - 0.14 * x);
    return lindemann * std::pow(10.0, l / (1.0 + f * f));
  };
  for (int32_t type : {201, 202}) {
    reaction(1, type, 1.0E12f, 0.0f, 5.0E4f, 0.0f, {1.0E15f, -1.2f, 2.0E3f});
    EXPECT_NEAR(kf(1, 1000.0f, 1.0E5f, kConc), lindemann, 1.0E-5 * lindemann) << type;
  }
  reaction(1, 203, 1.0E12f, 0.0f, 5.0E4f, 0.0f, {1.0E15f, -1.2f, 2.0E3f, 0.6f, 300.0f, 2500.0f});
  const double fc3 = 0.4 * std::exp(-t / 2500.0) + 0.6 * std::exp(-t / 300.0);
  EXPECT_NEAR(kf(1, 1000.0f, 1.0E5f, kConc), troe(fc3), 1.0E-5 * troe(fc3));
  reaction(1, 204, 1.0E12f, 0.0f, 5.0E4f, 0.0f,
           {1.0E15f, -1.2f, 2.0E3f, 0.6f, 300.0f, 2500.0f, 4000.0f});
  const double fc4 = fc3 + std::exp(-4000.0 / t);
  EXPECT_NEAR(kf(1, 1000.0f, 1.0E5f, kConc), troe(fc4), 1.0E-5 * troe(fc4));
  // Without third bodies, or without a high-pressure rate, the fall-off rate is at its limit 0.
  EXPECT_EQ(kf(1, 1000.0f, 1.0E5f, kNone), 0.0f);
  reaction(2, 203, 0.0f, 0.0f, 0.0f, 0.0f, {1.0E15f, -1.2f, 2.0E3f, 0.6f, 300.0f, 2500.0f});
  EXPECT_EQ(kf(2, 1000.0f, 1.0E5f, kConc), 0.0f);
}

TEST_F(GasRates, ReverseRatesFromTheEquilibriumConstant) {
  for (int32_t type : {0, 203, 305}) {
    reaction(1, type, 1.0E12f, 0.0f, 5.0E4f, 0.0f, {1.0E15f, -1.2f, 2.0E3f, 0.6f, 300.0f, 2500.0f});
    for (float t : {400.0f, 900.0f}) {
      const double k = EQK(NUG[1], 3, COEFA, COEFB, TLOW, TMID, THIGH, t);
      const double back = kr(1, t, 1.0E5f, kConc) * k * std::pow(R * t / 101325.0, 1.0);
      const double forward = kf(1, t, 1.0E5f, kConc);
      EXPECT_NEAR(back, forward, 1.0E-4 * forward) << type << " " << t;
    }
  }
  // K of A + B <=> C with the constant-cp fits, in closed form.
  const double t = 600.0;
  const double g = [&] {
    const auto gs = [&](double a1, double a6, double a7) { return R * (a1 * t + a6) - t * R * (a1 * std::log(t) + a7); };
    return gs(4.5, -3000.0, -2.0) - gs(3.5, 0.0, 0.0) - gs(3.5, -500.0, 1.0);
  }();
  EXPECT_NEAR(EQK(NUG[1], 3, COEFA, COEFB, TLOW, TMID, THIGH, 600.0f), std::exp(-g / (R * t)),
              1.0E-4 * std::exp(-g / (R * t)));
  // Classes 1 and 5 are irreversible.
  for (int32_t type : {100, 101, 500, -501}) {
    reaction(2, type, 1.0E12f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(kr(2, 600.0f, 1.0E5f, kConc), 0.0f) << type;
  }
}

TEST_F(GasRates, SpeciesByName) {
  SPNAME[4] = "SI";
  SPNAME[5] = "SIH4";
  EXPECT_EQ(SPCIDX("C", 5, SPNAME), 3);
  EXPECT_EQ(SPCIDX("SIH4 extra", 5, SPNAME), 5) << "the name is taken up to its first blank";
  EXPECT_EQ(SPCIDX("SI", 5, SPNAME), 4);
  EXPECT_EQ(SPCIDX("SIH4", 4, SPNAME), 0) << "only the first n names";
  EXPECT_EQ(SPCIDX("A", 0, SPNAME), 0);
  EXPECT_EQ(SPCIDX("XE", 5, SPNAME), 0);
  EXPECT_EQ(SPCIDX("A", 1000, SPNAME), 1) << "n beyond the table";
}

}  // namespace
}  // namespace braxo
