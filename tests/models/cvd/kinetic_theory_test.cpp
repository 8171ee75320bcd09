// The collision-integral fits and the kinetic-theory kernels against published data: the
// Lennard-Jones collision integrals, viscosities, binary diffusion coefficients and the
// thermal-diffusion factor of helium-argon; the intervals of the fits and their warnings.
#include "models/cvd/kinetic_theory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/cvd/collision_integrals.hpp"
#include "models/cvd/gas_mixture.hpp"
#include "models/cvd/cvd_files.hpp"

namespace braxo {
namespace {

using namespace cvd;

// Species constants of the published viscosity data (sigma in angstrom, eps/k in K).
struct Gas {
  float w, sigma, eps;
};
constexpr Gas N2{0.0280134f, 3.667f, 99.8f};
constexpr Gas AR{0.039948f, 3.418f, 124.0f};
constexpr Gas HE{0.0040026f, 2.576f, 10.2f};
constexpr Gas N2_DIFFUSION{0.0280134f, 3.798f, 71.4f};
constexpr Gas O2_DIFFUSION{0.0319988f, 3.467f, 106.7f};
constexpr float ATMOSPHERE = 101325.0f;

class KineticTheory : public testing_support::CvdFiles {};

TEST_F(KineticTheory, CollisionIntegralsFollowTheLennardJonesTables) {
  // Reduced collision integrals of the 12-6 potential, tabulated.
  struct Row {
    float tstar, omega11, omega22;
  };
  const Row table[] = {{0.3f, 2.662f, 2.785f},   {0.4f, 2.318f, 2.492f},  {0.5f, 2.066f, 2.257f},
                       {0.6f, 1.877f, 2.065f},   {0.7f, 1.729f, 1.908f},  {0.8f, 1.612f, 1.780f},
                       {0.9f, 1.517f, 1.675f},   {1.0f, 1.439f, 1.587f},  {1.2f, 1.320f, 1.452f},
                       {1.4f, 1.233f, 1.353f},   {1.6f, 1.167f, 1.279f},  {1.8f, 1.116f, 1.221f},
                       {2.0f, 1.075f, 1.175f},   {2.5f, 0.9996f, 1.093f}, {3.0f, 0.9490f, 1.039f},
                       {4.0f, 0.8836f, 0.9700f}, {5.0f, 0.8422f, 0.9269f}};
  for (const Row& r : table) {
    EXPECT_NEAR(OM11(r.tstar), r.omega11, 0.01 * r.omega11) << "T* " << r.tstar;
    EXPECT_NEAR(OM22(r.tstar), r.omega22, 0.01 * r.omega22) << "T* " << r.tstar;
  }
  EXPECT_TRUE(window_lines().empty()) << "no warning inside 0.3..200";
}

TEST_F(KineticTheory, IntervalsAndWarningsOfTheFits) {
  // T* = 1 belongs to the second interval: its cubic, not the first one's.
  EXPECT_FLOAT_EQ(OM11(1.0f), 2.413f - 1.4086f + 0.49307f - 0.062149f);
  EXPECT_FLOAT_EQ(OM22(1.0f), 2.7015f - 1.6152f + 0.56831f - 0.071633f);
  EXPECT_FLOAT_EQ(AST(1.0f), 1.1253f - 0.031297f + 0.0096617f - 0.00087623f);
  EXPECT_FLOAT_EQ(BST(10.0f), 1.095f);
  EXPECT_FLOAT_EQ(CST(30.0f), 0.9483f);
  EXPECT_FLOAT_EQ(CST(29.0f), 0.94335f + 0.000165f * 29.0f);
  for (float t : {0.3f, 200.0f}) {
    OM11(t);
    OM22(t);
    AST(t);
  }
  BST(0.3f);
  CST(0.3f);
  BST(500.0f);
  CST(500.0f);
  EXPECT_TRUE(window_lines().empty()) << testing::PrintToString(window_lines());

  const float low = 0.29f, high = 201.0f;
  OM11(low);
  OM22(high);
  AST(low);
  AST(high);
  BST(low);
  CST(low);
  const auto lines = window_lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ERROR IN OM11: TSTAR =  2.90E-01");
  EXPECT_EQ(lines[1], "ERROR IN OM22: TSTAR =  2.01E+02");
  EXPECT_EQ(lines[2], "!!! ERROR IN FUNCTION AST: TSTAR < 0.3 !!!");
  EXPECT_EQ(lines[3], "!!! ERROR IN FUNCTION AST: TSTAR > 200 !!!");
  EXPECT_EQ(lines[4], "!!! ERROR IN FUNCTION BST: TSTAR < 0.3 !!!");
  EXPECT_EQ(lines[5], "!!! ERROR IN FUNCTION CST: TSTAR < 0.3 !!!");
  // The value beyond the range is the cubic of the last interval all the same.
  EXPECT_FLOAT_EQ(OM11(400.0f), 0.7077f - 0.003611f * 400.0f + 2.2203E-5f * 400.0f * 400.0f -
                                    5.1154E-8f * 400.0f * 400.0f * 400.0f);
}

TEST_F(KineticTheory, ViscositiesAtRoomTemperature) {
  // Measured viscosities at 300 K: nitrogen 17.9, argon 22.7 micro-pascal seconds.
  EXPECT_NEAR(VISPUR(N2.w, N2.sigma, N2.eps, 300.0f), 17.9E-6, 0.03 * 17.9E-6);
  EXPECT_NEAR(VISPUR(AR.w, AR.sigma, AR.eps, 300.0f), 22.7E-6, 0.03 * 22.7E-6);
}

TEST_F(KineticTheory, BinaryDiffusionAtOneAtmosphere) {
  // Measured: helium-argon at 300 K about 0.74 cm2/s, nitrogen-oxygen at 273 K 0.181 cm2/s.
  const float he_ar = DIFLJ(300.0f, ATMOSPHERE, HE.w, HE.sigma, HE.eps, AR.w, AR.sigma, AR.eps);
  EXPECT_NEAR(he_ar, 0.74E-4, 0.05 * 0.74E-4);
  const Gas& n = N2_DIFFUSION;
  const Gas& o = O2_DIFFUSION;
  const float n2_o2 = DIFLJ(273.15f, ATMOSPHERE, n.w, n.sigma, n.eps, o.w, o.sigma, o.eps);
  EXPECT_NEAR(n2_o2, 0.181E-4, 0.05 * 0.181E-4);
  // The pair is symmetric, the rigid-sphere form leaves the collision integral out, and the
  // coefficient goes as 1/P.
  EXPECT_FLOAT_EQ(DIFLJ(300.0f, ATMOSPHERE, AR.w, AR.sigma, AR.eps, HE.w, HE.sigma, HE.eps), he_ar);
  const float tstar = 300.0f / std::sqrt(HE.eps * AR.eps);
  EXPECT_FLOAT_EQ(DIFRS(300.0f, ATMOSPHERE, HE.w, HE.sigma, AR.w, AR.sigma), he_ar * OM11(tstar));
  EXPECT_FLOAT_EQ(DIFLJ(300.0f, 2.0f * ATMOSPHERE, HE.w, HE.sigma, HE.eps, AR.w, AR.sigma, AR.eps),
                  0.5f * he_ar);
}

TEST_F(KineticTheory, TranslationalConductivity) {
  // lambda = 15/4 R/W mu for a monatomic gas: the same constants as the viscosity.
  const float mu = VISPUR(AR.w, AR.sigma, AR.eps, 300.0f);
  EXPECT_NEAR(CONLJ(300.0f, AR.w, AR.sigma, AR.eps), 3.75 * 8.31441 / AR.w * mu, 2.0E-3 * 3.75 * 8.31441 / AR.w * mu);
  EXPECT_FLOAT_EQ(CONRS(300.0f, AR.w, AR.sigma), CONLJ(300.0f, AR.w, AR.sigma, AR.eps) * OM22(300.0f / AR.eps));
}

TEST_F(KineticTheory, ThermalDiffusionRatioOfHeliumArgon) {
  // The measured thermal-diffusion factor of equimolar helium-argon at 300 K is about 0.38; the
  // light species goes up the temperature gradient (negative ratio).
  const float kt = KTLJ(0.5f, 0.5f, 300.0f, HE.w, HE.sigma, HE.eps, AR.w, AR.sigma, AR.eps);
  EXPECT_LT(kt, 0.0f);
  EXPECT_NEAR(-kt, 0.38, 0.1 * 0.38);
  EXPECT_FLOAT_EQ(KTLJ(0.5f, 0.5f, 300.0f, AR.w, AR.sigma, AR.eps, HE.w, HE.sigma, HE.eps), -kt);
  for (float x : {0.1f, 0.3f, 0.8f}) {
    const float a = KTLJ(x, 1.0f - x, 300.0f, HE.w, HE.sigma, HE.eps, AR.w, AR.sigma, AR.eps);
    const float b = KTLJ(1.0f - x, x, 300.0f, AR.w, AR.sigma, AR.eps, HE.w, HE.sigma, HE.eps);
    EXPECT_LT(a, 0.0f) << x;
    EXPECT_NEAR(b, -a, 1.0E-5 * std::fabs(a)) << x;
    const float rs = KTRS(x, 1.0f - x, 300.0f, HE.w, HE.sigma, AR.w, AR.sigma);
    const float rs_swapped = KTRS(1.0f - x, x, 300.0f, AR.w, AR.sigma, HE.w, HE.sigma);
    EXPECT_LT(rs, 0.0f) << x;
    EXPECT_NEAR(rs_swapped, -rs, 1.0E-5 * std::fabs(rs)) << x;
  }
  // Rigid spheres: the reduced constants of the first approximation, independent of T's scale.
  EXPECT_FLOAT_EQ(KTRS(0.5f, 0.5f, 300.0f, HE.w, HE.sigma, AR.w, AR.sigma),
                  KTRS(0.5f, 0.5f, 1200.0f, HE.w, HE.sigma, AR.w, AR.sigma));
}

}  // namespace
}  // namespace braxo
