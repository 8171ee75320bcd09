// The built-in surface rate laws SRFRAT, each against its formula worked by hand from the
// partial pressures of a five-gas mixture at 900 K, and the species they need.
#include "models/cvd/surface_rate_laws.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/cvd/cvd_files.hpp"
#include "models/cvd/module_data.hpp"

namespace braxo {
namespace {

using namespace cvd;

constexpr double kR = 8.31441, kTwoPi = 6.28319;

class SurfaceRateLaws : public testing_support::CvdFiles {
 protected:
  static constexpr int32_t kN2 = 1, kSiH4 = 2, kH2 = 3, kNH3 = 4, kSiCl2H2 = 5;
  float t = 900.0f, p = 1000.0f, ne = 0.0f;
  int32_t ngas = 5;
  float y[MAXLST + 1] = {0.0f, 0.0f, 0.1f, 0.05f, 0.2f, 0.15f};
  float w[MAXLST + 1] = {0.0f, 0.028f, 0.032f, 0.002f, 0.017f, 0.101f};
  SpeciesName names[MAXLST + 1];
  ReactionTables s;

  void SetUp() override {
    CvdFiles::SetUp();
    const char* n[] = {"", "N2", "SIH4", "H2", "NH3", "SICL2H2"};
    for (int32_t k = 1; k <= 5; ++k) names[k] = n[k];
  }
  // A reaction with law `type`, key species SIH4, rate parameters and auxiliary values.
  void reaction(int32_t type, float a, float b, float e, std::initializer_list<float> par = {}) {
    s = ReactionTables{};
    s.ITYP[1] = type;
    s.KREAC[1] = kSiH4;
    s.RATE[1][1] = a, s.RATE[1][2] = b, s.RATE[1][3] = e;
    int32_t m = 0;
    for (const float v : par) s.APAR[1][++m] = v;
  }
  float rate() { return SRFRAT(1, t, p, ne, ngas, y, w, s, names); }
  // Partial pressure and collision flux of species k, by hand.
  double pp(int32_t k) const {
    double y1 = 1.0, sum = 0.0;
    for (int32_t j = 2; j <= ngas; ++j) y1 -= y[j];
    for (int32_t j = 1; j <= ngas; ++j) sum += (j == 1 ? y1 : y[j]) / w[j];
    return ((k == 1 ? y1 : y[k]) / w[k]) / sum * p;
  }
  double z(int32_t k) const { return std::sqrt(kR * t / (kTwoPi * w[k])) * pp(k) / (kR * t); }
  double rt() const { return kR * t; }
};

// Law 0 with A = 0 is the collision flux of the key species whatever b and E: 10 Pa of silane
// (W 0.032118) at 900 K, 0.25733 mol/m2/s. With A, b, E the sticking probability A T^b e^(-E/RT).
TEST_F(SurfaceRateLaws, StickingOnTheCollisionFlux) {
  ngas = 1;
  y[1] = 1.0f;
  w[1] = 0.032118f;
  names[1] = "SIH4";
  p = 10.0f;
  reaction(0, 0.0f, 2.0f, 1.0e4f);
  s.KREAC[1] = 1;
  EXPECT_NEAR(rate(), 0.25733f, 2.0e-5f);
  ngas = 5;
  p = 1000.0f;
  w[1] = 0.028f;
  names[1] = "N2";
  reaction(0, 0.3f, 0.5f, 2.0e4f);
  const double k = 0.3 * std::sqrt(900.0) * std::exp(-2.0e4 / rt());
  EXPECT_NEAR(rate(), k * z(kSiH4), 1.0e-5 * k * z(kSiH4));
}

// Laws 1 and 2: kf prod P_k^a_k / (1 + sum K_k P_k^n_k); with every auxiliary value 0 the rate
// is kf. Law 2 is law 1 in concentrations P/(R T), in the product and the sum alike.
TEST_F(SurfaceRateLaws, LangmuirHinshelwoodInPressuresAndConcentrations) {
  reaction(1, 2.0f, 1.5f, 3.0e4f);
  const double kf = 2.0 * std::pow(900.0, 1.5) * std::exp(-3.0e4 / rt());
  EXPECT_NEAR(rate(), kf, 1.0e-5 * kf);
  // a = 1 for silane, 2 for hydrogen; K 0.5 with n 1 for silane, 3.0 with n 0.5 for ammonia.
  const std::initializer_list<float> par = {0, 0, 0, 1.0f, 0.5f, 1.0f, 2.0f, 0, 0, 0, 3.0f, 0.5f};
  for (const int32_t law : {1, 2}) {
    SCOPED_TRACE(law);
    reaction(law, 2.0f, 1.5f, 3.0e4f, par);
    const double f = law == 2 ? 1.0 / rt() : 1.0;
    const double s1 = pp(kSiH4) * f, h2 = pp(kH2) * f, nh3 = pp(kNH3) * f;
    const double expected = kf * s1 * h2 * h2 / (1.0 + 0.5 * s1 + 3.0 * std::sqrt(nh3));
    EXPECT_NEAR(rate(), expected, 1.0e-4 * expected);
  }
}

// The named laws -1 to -8 by hand; -103 is -3 (only the sign and the remainder by 100 count); -5
// without electrons is 0; a law number of no law gives 0.
TEST_F(SurfaceRateLaws, NamedLaws) {
  const double r = rt();
  struct Case {
    int32_t type;
    std::initializer_list<float> par;
    float ne;
    double expected;
  };
  const double k1 = 2.0 * std::exp(1.0e3 / r), k2 = 3.0 * std::exp(2.0e3 / r), k3 = 4.0 * std::exp(-5.0e2 / r);
  const double l6k1 = 2.0 * std::exp(-1.0e3 / r), l6k2 = 0.01 * std::exp(-2.0e3 / r),
               l6k3 = 0.02 * std::exp(-3.0e3 / r);
  const double c = 1000.0 * r;
  const Case cases[] = {
      {-1, {2.0f, 1.0e3f, 3.0f, 2.0e3f, 4.0f, -5.0e2f, 0.7f}, 0.0f,
       k1 * k3 * z(kSiH4) / (k1 * z(kSiH4) + (1.0 + std::sqrt(0.7 * z(kH2))) * (k2 + k3))},
      {-2, {0.5f, 0.25f, 4.0f, 1.0e3f}, 0.0f,
       0.5 * 4.0 * std::exp(1.0e3 / r) * z(kSiH4) / (0.5 * z(kSiH4) + 4.0 * std::exp(1.0e3 / r) + 0.25)},
      {-3, {}, 0.0f,
       16400.0 * std::exp(-18500.0 / 900.0) * pp(kSiH4) /
           (1.0 + 0.1897 * std::sqrt(pp(kH2)) + 0.7 * pp(kSiH4))},
      {-103, {}, 0.0f,
       16400.0 * std::exp(-18500.0 / 900.0) * pp(kSiH4) /
           (1.0 + 0.1897 * std::sqrt(pp(kH2)) + 0.7 * pp(kSiH4))},
      {-4, {3.0f, 5.0e3f}, 0.0f, 3.0 * std::sqrt(pp(kH2)) * std::exp(-5.0e3 / r)},
      {-5, {1.0f, 0.01f, 2.0f}, 1.0e15f, (1.0 + 0.01 * 900.0) * 2.0 * 1.0e15 * pp(kSiH4) / r},
      {-5, {1.0f, 0.01f, 2.0f}, 0.0f, 0.0},
      {-6, {2.0f, 1.0e3f, 0.01f, 2.0e3f, 0.02f, 3.0e3f}, 0.0f,
       l6k1 * pp(kSiCl2H2) * pp(kNH3) / (1.0 + l6k2 * pp(kSiCl2H2) + l6k3 * pp(kNH3))},
      {-7, {5.0f, 4.0e3f}, 0.0f, 5.0 * std::exp(-4.0e3 / r) * pp(kNH3)},
      {-8, {6.0f, 1.0e3f, 1.5f, 0.5f}, 0.0f,
       6.0 * std::exp(-1.0e3 / r) * std::pow(pp(kSiCl2H2) / c, 1.5) * std::pow(pp(kNH3) / c, 0.5)},
      {-9, {1.0f}, 0.0f, 0.0},
      {7, {1.0f}, 0.0f, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    reaction(k.type, 1.0f, 0.0f, 0.0f, k.par);
    ne = k.ne;
    EXPECT_NEAR(rate(), k.expected, 1.0e-4 * std::fabs(k.expected) + 1.0e-30);
  }
}

// A law that needs a species the mixture lacks ends the process after its line and the line
// that names the reaction; so does a law on the key species of a reaction without one.
TEST_F(SurfaceRateLaws, MissingSpeciesStopTheProcess) {
  struct Case {
    int32_t type;
    const char* removed;
    bool no_key;
    const char* line;
  };
  const Case cases[] = {{-1, "H2", false, "Hydrogen not available"},
                        {-3, "H2", false, "Hydrogen not available"},
                        {-4, "H2", false, "Hydrogen not vailable"},
                        {-6, "NH3", false, "Ammonia not available"},
                        {-7, "NH3", false, "Ammonia not available"},
                        {-8, "NH3", false, "Ammonia not available"},
                        {-6, "SICL2H2", false, "Dichlorosilane not available"},
                        {-8, "SICL2H2", false, "Dichlorosilane not available"},
                        {0, "", true, "No key species for surface reaction"},
                        {-5, "", true, "No key species for surface reaction"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.removed);
    TearDown();  // a fresh state and printed output for each case
    SetUp();
    for (int32_t k = 1; k <= 5; ++k)
      if (names[k] == c.removed) names[k] = "XX";
    reaction(c.type, 1.0f, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    if (c.no_key) s.KREAC[1] = 0;
    EXPECT_EQ(run([&] { rate(); }), End::ProcessStop);
    const std::vector<std::string> lines = printed();
    EXPECT_TRUE(has(lines, c.line));
    EXPECT_TRUE(has(lines, "in surface reaction   1"));
  }
}

}  // namespace
}  // namespace braxo
