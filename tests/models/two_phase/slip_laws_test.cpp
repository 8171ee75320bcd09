// The slip laws of sand in water, the face solver against a bisection of the flux balance, and
// the clipped cell update.
#include "models/two_phase/slip_laws.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace braxo {
namespace {

using namespace slip_laws;

constexpr float kG = 9.81f;
constexpr float kR = 1.65f;  // (rho_sand - rho_water)/rho_water
const Constants kWater = constants(1.0E-6f, 1000.0f);

TEST(SlipLaws, SandInWaterSettlesAtTheStokesAndNewtonSpeeds) {
  // Gravity straight down the face normal: the component equals the magnitude.
  EXPECT_NEAR(slip(kR, 100.0E-6f, kG, kG, kWater), 8.99E-3f, 0.005f * 8.99E-3f);
  EXPECT_NEAR(slip(kR, 5.0E-3f, kG, kG, kWater), 0.507f, 0.005f * 0.507f);
  // A lighter phase rises; a tilted face sees the projection of the slip.
  EXPECT_NEAR(slip(-kR, 5.0E-3f, kG, -kG, kWater), 0.507f, 0.005f * 0.507f);
  EXPECT_NEAR(slip(kR, 5.0E-3f, kG, 0.6f * kG, kWater), 0.6f * 0.507f, 0.003f);
  EXPECT_NEAR(slip(kR, 100.0E-6f, kG, 0.6f * kG, kWater), 0.6f * 8.99E-3f, 5.0E-5f);
  EXPECT_EQ(slip(0.0f, 5.0E-3f, kG, kG, kWater), 0.0f);
}

TEST(SlipLaws, TheLawsMeetAtTheCrossover) {
  const float d = std::cbrt(1.0f / (kG * kR * kWater.c1));
  const float stokes = d * d * kR * kWater.c2 * kG;
  const float newton = std::sqrt(4.0f / 3.0f * kR * kG * kWater.c4 * d);
  EXPECT_NEAR(stokes, newton, 1.0E-4f * newton);
  // Either side of the crossover the speed follows the law of its side and is continuous.
  EXPECT_NEAR(slip(kR, 0.999f * d, kG, kG, kWater), stokes * 0.998f, 2.0E-3f * stokes);
  EXPECT_NEAR(slip(kR, 1.001f * d, kG, kG, kWater), newton * 1.0005f, 2.0E-3f * newton);
  EXPECT_LT(slip(kR, 0.5f * d, kG, kG, kWater), slip(kR, 2.0f * d, kG, kG, kWater));
}

float balance(const std::vector<float>& s, const std::vector<float>& r1,
              const std::vector<float>& r2, float uc) {
  float sum = 0.0f;
  for (size_t k = 0; k < s.size(); ++k) {
    const float v = uc + s[k];
    sum += v * (v > 0.0f ? r1[k] : r2[k]);
  }
  return sum;
}

TEST(SlipLaws, FaceSolverMatchesBisectionOfTheFluxBalance) {
  struct Case {
    std::vector<float> s, r1, r2;
    float target;
  };
  const std::vector<Case> cases = {
      // continuous phase first (slip 0), then settling and rising phases
      {{0.0f, -0.05f, 0.02f}, {0.7f, 0.2f, 0.1f}, {0.5f, 0.4f, 0.1f}, 0.01f},
      {{0.0f, -0.05f, 0.02f}, {0.7f, 0.2f, 0.1f}, {0.5f, 0.4f, 0.1f}, -0.03f},
      {{0.0f, -0.05f, 0.02f}, {0.7f, 0.2f, 0.1f}, {0.5f, 0.4f, 0.1f}, 0.5f},   // above all
      {{0.0f, -0.05f, 0.02f}, {0.7f, 0.2f, 0.1f}, {0.5f, 0.4f, 0.1f}, -0.5f},  // below all
      {{0.0f, -0.507f}, {0.9f, 0.1f}, {0.6f, 0.4f}, 0.0f},                     // closed column
      {{0.0f, 0.0f}, {0.8f, 0.2f}, {0.3f, 0.7f}, 0.2f},                        // no slip
  };
  for (const Case& c : cases) {
    std::vector<int32_t> order(c.s.size());
    const auto uc = continuous_face_velocity(c.s, c.r1, c.r2, c.target, order);
    ASSERT_TRUE(uc.has_value());
    float lo = -10.0f, hi = 10.0f;
    for (int i = 0; i < 200; ++i) {
      const float mid = 0.5f * (lo + hi);
      (balance(c.s, c.r1, c.r2, mid) < c.target ? lo : hi) = mid;
    }
    EXPECT_NEAR(*uc, 0.5f * (lo + hi), 1.0E-5f) << "target " << c.target;
    EXPECT_NEAR(balance(c.s, c.r1, c.r2, *uc), c.target, 1.0E-5f);
  }
  // Equal densities: no slip, the continuous phase moves with the mixture.
  std::vector<float> s = {0.0f, 0.0f}, r = {0.5f, 0.5f};
  std::vector<int32_t> order(2);
  EXPECT_FLOAT_EQ(*continuous_face_velocity(s, r, r, 0.3f, order), 0.3f);
  std::vector<float> bad = {0.0f, NAN};
  EXPECT_FALSE(continuous_face_velocity(bad, r, r, 0.3f, order).has_value());
}

TEST(SlipLaws, CellUpdateClipsRenormalisesAndKeepsTheStartWhenAllIsClipped) {
  std::vector<float> r = {0.6f, 0.3f, 0.1f}, start = r;
  // Phase 3 would go negative: clipped to 0, the others renormalised.
  std::vector<float> change = {0.1f, 0.0f, -0.2f};
  update_cell_fractions(r, start, change, -1.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(r[0], 0.7f);
  EXPECT_FLOAT_EQ(r[1], 0.3f);
  EXPECT_EQ(r[2], 0.0f);
  // Every fraction driven below 0: the iteration's starting fractions stay, nothing is NaN.
  r = start;
  change = {-1.0f, -1.0f, -1.0f};
  EXPECT_EQ(update_cell_fractions(r, start, change, -0.5f, 1.0f, 0.0f), 0.0f);
  EXPECT_EQ(r, start);
}

}  // namespace
}  // namespace braxo
