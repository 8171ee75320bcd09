// Thermal-diffusion coefficients: the two methods against each other for binaries, the sum of
// the multicomponent coefficients, excluded species, a trace mixture whose determinants leave
// the range of single precision, and the determinant itself.
#include "models/cvd/thermal_diffusion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/cvd/cvd_files.hpp"
#include "models/cvd/kinetic_theory.hpp"

namespace braxo {
namespace {

using namespace cvd;

constexpr float XMIN = 1.0E-6f;
constexpr float T = 300.0f;

// Species tables of a test mixture, 1-based.
struct Mixture {
  std::vector<float> w = {0.0f}, sig = {0.0f}, eps = {0.0f}, x = {0.0f};
  int32_t n() const { return static_cast<int32_t>(w.size()) - 1; }
  void add(float wi, float si, float ei, float xi) {
    w.push_back(wi);
    sig.push_back(si);
    eps.push_back(ei);
    x.push_back(xi);
  }
};

Mixture helium_argon(float x_he) {
  Mixture m;
  m.add(0.0040026f, 2.576f, 10.2f, x_he);
  m.add(0.039948f, 3.418f, 124.0f, 1.0f - x_he);
  return m;
}

class ThermalDiffusion : public testing_support::CvdFiles {
 protected:
  static float method_a(const Mixture& m, int32_t k, int32_t option) {
    return TDCOFA(k, m.x.data(), m.n(), m.w.data(), m.sig.data(), m.eps.data(), T, XMIN, option);
  }
  // Method B for every species of the mixture.
  static std::vector<float> method_b(const Mixture& m, int32_t option) {
    ThermalDiffusionMatrices& mat = thermal_matrices;
    TDMATL(m.x.data(), m.n(), MAXSPC, m.w.data(), m.eps.data(), m.sig.data(), T, XMIN, mat.l,
           mat.copy, mat.det, option);
    std::vector<float> d(1, 0.0f);
    for (int32_t k = 1; k <= m.n(); ++k) {
      d.push_back(TDCOFB(k, m.x.data(), XMIN, m.n(), MAXSPC, m.w[static_cast<std::size_t>(k)],
                         mat.l, mat.bordered, mat.det));
    }
    return d;
  }
};

TEST_F(ThermalDiffusion, TheTwoMethodsAgreeForABinary) {
  struct Case {
    Mixture m;
    int32_t option;
    double tolerance;
  };
  const Mixture n2_o2 = [] {
    Mixture m;
    m.add(0.0280134f, 3.798f, 71.4f, 0.3f);
    m.add(0.0319988f, 3.467f, 106.7f, 0.7f);
    return m;
  }();
  const Case cases[] = {{helium_argon(0.5f), 2, 0.03}, {helium_argon(0.2f), 2, 0.08},
                        {helium_argon(0.9f), 2, 0.08}, {helium_argon(0.5f), 1, 0.08},
                        {helium_argon(0.2f), 1, 0.08}, {n2_o2, 2, 0.08}, {n2_o2, 1, 0.08}};
  for (const Case& c : cases) {
    const std::vector<float> b = method_b(c.m, c.option);
    for (int32_t k = 1; k <= 2; ++k) {
      const float a = method_a(c.m, k, c.option);
      EXPECT_NEAR(a, b[static_cast<std::size_t>(k)], c.tolerance * std::fabs(b[static_cast<std::size_t>(k)]))
          << "option " << c.option << " x1 " << c.m.x[1] << " species " << k;
    }
    // The light species goes to the hot side: its coefficient is negative.
    EXPECT_LT(b[1], 0.0f);
    EXPECT_NEAR(b[1] + b[2], 0.0, 1.0E-5 * std::fabs(b[1]));
  }
  // Method A of a binary: rho1 Y1 Y2 D12 kT with the mixture's own fractions.
  const Mixture m = helium_argon(0.4f);
  const double s = 0.4 * m.w[1] + 0.6 * m.w[2];
  const double y1 = 0.4 * m.w[1] / s, y2 = 1.0 - y1;
  const double d12 = DIFLJ(T, 1.0f, m.w[1], m.sig[1], m.eps[1], m.w[2], m.sig[2], m.eps[2]);
  const double kt = KTLJ(0.4f, 0.6f, T, m.w[1], m.sig[1], m.eps[1], m.w[2], m.sig[2], m.eps[2]);
  EXPECT_NEAR(method_a(m, 1, 2), s / (8.31441 * T) * y1 * y2 * d12 * kt, 1.0E-5 * std::fabs(method_a(m, 1, 2)));
}

TEST_F(ThermalDiffusion, MulticomponentCoefficientsSumToZero) {
  Mixture m;
  m.add(0.0280134f, 3.798f, 71.4f, 0.55f);   // N2
  m.add(0.002016f, 2.827f, 59.7f, 0.2f);     // H2
  m.add(0.032118f, 4.084f, 207.6f, 0.15f);   // SiH4
  m.add(0.039948f, 3.542f, 93.3f, 0.1f);     // Ar
  for (int32_t option : {1, 2}) {
    const std::vector<float> d = method_b(m, option);
    double sum = 0.0, largest = 0.0;
    for (int32_t k = 1; k <= m.n(); ++k) {
      sum += d[static_cast<std::size_t>(k)];
      largest = std::max(largest, std::fabs(double{d[static_cast<std::size_t>(k)]}));
    }
    EXPECT_NEAR(sum, 0.0, 1.0E-4 * largest) << option;
    EXPECT_LT(d[2], 0.0f) << "hydrogen, the lightest, goes to the hot side";
  }
}

TEST_F(ThermalDiffusion, ExcludedSpeciesAndRigidSpheres) {
  Mixture m = helium_argon(0.5f);
  m.add(0.028f, 3.7f, 90.0f, 0.0f);
  EXPECT_EQ(method_a(m, 3, 2), 1.0E-30f);
  const std::vector<float> d = method_b(m, 2);
  EXPECT_EQ(d[3], 1.0E-30f);
  // The entries of L that involve the excluded species take their fixed values.
  const int32_t ld = 2 * MAXSPC;
  const auto l = [&](int r, int c) { return thermal_matrices.l[(c - 1) * ld + (r - 1)]; };
  EXPECT_EQ(l(3, 1), 1.0E-35f);
  EXPECT_EQ(l(3 + 3, 3), 2.0f);
  EXPECT_EQ(l(3 + 1, 3), -1.0E-35f);
  EXPECT_EQ(l(3 + 3, 3 + 3), -1.0E-35f);
  EXPECT_EQ(l(3 + 1, 3 + 3), 1.0E-35f);
  // The present pair keeps its coefficients.
  const std::vector<float> pair = method_b(helium_argon(0.5f), 2);
  EXPECT_NEAR(d[1], pair[1], 1.0E-4 * std::fabs(pair[1]));

  // Rigid spheres do not look at the well depths.
  Mixture other = helium_argon(0.3f);
  const std::vector<float> b1 = method_b(other, 1);
  const float a1 = method_a(other, 1, 1);
  other.eps = {0.0f, 500.0f, 1.0f};
  EXPECT_EQ(method_b(other, 1)[1], b1[1]);
  EXPECT_EQ(method_a(other, 1, 1), a1);
  EXPECT_TRUE(window_lines().empty());
}

TEST_F(ThermalDiffusion, TraceSpeciesKeepTheirCoefficients) {
  // Ten species, nine of them at 1E-5: det L is about 1E-51 and the bordered determinants
  // smaller still, beyond single precision; their ratio is not.
  Mixture m;
  m.add(0.0280134f, 3.798f, 71.4f, 1.0f - 9.0E-5f);
  const float w[] = {0.002016f, 0.0040026f, 0.016043f, 0.018015f, 0.032118f, 0.039948f,
                     0.030069f, 0.044011f, 0.028054f};
  for (int i = 0; i < 9; ++i) m.add(w[i], 3.0f + 0.1f * static_cast<float>(i), 50.0f + 20.0f * static_cast<float>(i), 1.0E-5f);
  const std::vector<float> d = method_b(m, 2);
  EXPECT_LT(std::fabs(thermal_matrices.det.value()), 1.0E-30f);
  double sum = 0.0, largest = 0.0;
  for (int32_t k = 1; k <= m.n(); ++k) {
    const float v = d[static_cast<std::size_t>(k)];
    EXPECT_TRUE(std::isfinite(v) && v != 0.0f) << "species " << k << ": " << v;
    sum += v;
    largest = std::max(largest, std::fabs(double{v}));
  }
  EXPECT_NEAR(sum, 0.0, 1.0E-3 * largest);
  EXPECT_LT(d[2], 0.0f) << "hydrogen in nitrogen";
  EXPECT_GT(d[7], 0.0f) << "argon in nitrogen";
  // A trace species in the carrier behaves as in its binary with the carrier, by method A.
  for (int32_t k : {2, 7}) {
    const float a = method_a(m, k, 2);
    EXPECT_NEAR(d[static_cast<std::size_t>(k)], a, 0.1 * std::fabs(a)) << k;
  }
}

TEST_F(ThermalDiffusion, DeterminantsAndSingularRows) {
  // A 3 x 3 matrix, column-major with leading dimension 4.
  // Rows (2, -1, 5), (1, 3, 0), (0, 4, 1): 2*3 + 1*1 + 5*4 = 27.
  float a[12] = {2, 1, 0, 0, -1, 3, 4, 0, 5, 0, 1, 0};
  ScaledDeterminant det;
  DETLU(a, 3, 4, det);
  EXPECT_NEAR(det.value(), 27.0f, 1.0E-4);

  // Sixty pivots of 1E-30: the value is out of range, the mantissa and the scale are not.
  std::vector<float> small(60 * 60, 0.0f);
  for (int i = 0; i < 60; ++i) small[static_cast<std::size_t>(i * 60 + i)] = 1.0E-30f;
  DETLU(small.data(), 60, 60, det);
  EXPECT_EQ(det.value(), 0.0f);
  EXPECT_NEAR(std::log10(std::fabs(det.mantissa)) + det.exponent * std::log10(2.0), -1800.0, 1.0E-3);

  // A row of zeros: the singular line, and a determinant formed all the same, with the two
  // zero pivots taken as 1E-35 (the rows exchanged once on the tie).
  float z[9] = {1, 0, 0, 0, 0, 0, 0, 0, 1};  // the middle row and column zero
  DETLU(z, 3, 3, det);
  EXPECT_LT(det.mantissa, 0.0f);
  EXPECT_NEAR(std::log10(std::fabs(det.mantissa)) + det.exponent * std::log10(2.0), -70.0, 1.0E-4);
  const auto lines = window_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "SINGULAR MATRIX FOUND WHILE CALCULATING THERMAL DIFFUSION COEFFICIENT");
}

TEST_F(ThermalDiffusion, AZeroDeterminantOfLGivesNoCoefficient) {
  const Mixture m = helium_argon(0.5f);
  ScaledDeterminant zero;
  EXPECT_EQ(TDCOFB(1, m.x.data(), XMIN, 2, MAXSPC, m.w[1], thermal_matrices.l,
                   thermal_matrices.bordered, zero),
            0.0f);
  EXPECT_EQ(window_lines().back(), "SINGULAR MATRIX FOUND WHILE CALCULATING THERMAL DIFFUSION COEFFICIENT");
}

}  // namespace
}  // namespace braxo
