// The circular-segment functions against the root of θ - 0.5*sin(2θ) = π*X over small, middle
// and large area fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/slab_run.hpp"
#include "util/fieldfn/circular_segments.hpp"
#include "util/fieldfn/segment_root.hpp"

namespace braxo {
namespace {

using testing_support::segment_half_angle;

class CircularSegments : public testing_support::SlabRun {
 protected:
  const int32_t Y = -store(1), X = -store(2);

  // One fraction per cell of the whole slab; the half-angles FN101 gives for them.
  std::vector<float> half_angles(const std::vector<double>& fractions, float tol) {
    IXF = IYF = 1;
    IXL = kNx;
    IYL = kNy;
    for (size_t k = 0; k < fractions.size(); ++k)
      F[store(2) + 1 + static_cast<int>(k)] = static_cast<float>(fractions[k]);
    FN101(Y, X, tol);
    return cells(store(1), static_cast<int32_t>(fractions.size()));
  }
};

TEST_F(CircularSegments, HalfAngleIsTheRootOfTheSegmentEquation) {
  // Small fractions take the asymptote of θ³, large ones its mirror near π, middle ones the
  // iteration; the asymptotes are weakest at the branch limits (2πX = 0.0628, 6.2203).
  const std::vector<double> small = {0.0005, 0.002, 0.005, 0.0099};
  const std::vector<double> middle = {0.0101, 0.1, 0.3, 0.45, 0.5, 0.55, 0.7, 0.9, 0.989};
  const std::vector<double> large = {0.991, 0.995, 0.998, 0.9995};
  for (const auto* set : {&small, &middle, &large}) {
    const std::vector<float> theta = half_angles(*set, 1.0e-6f);
    for (size_t k = 0; k < set->size(); ++k)
      EXPECT_NEAR(theta[k], segment_half_angle((*set)[k]), 4.0e-3) << "X = " << (*set)[k];
  }
  // Where the iteration converges fast, it meets the tolerance asked for.
  const std::vector<float> theta = half_angles({0.1, 0.9}, 1.0e-6f);
  EXPECT_NEAR(theta[0], segment_half_angle(0.1), 2.0e-5);
  EXPECT_NEAR(theta[1], segment_half_angle(0.9), 2.0e-5);
}

TEST_F(CircularSegments, BranchFormulas) {
  const std::vector<float> theta = half_angles({0.005, 0.5, 0.995}, 1.0e-6f);
  // No iteration for a small fraction.
  EXPECT_EQ(theta[0], 0.5f * std::pow(6.0f * (6.28318f * 0.005f), 0.33333f));
  // Half the circle: the start value π/2 satisfies the equation.
  EXPECT_NEAR(theta[1], std::numbers::pi / 2, 1.0e-5);
  // A large fraction mirrors the small-fraction asymptote; 6 stands inside the cube root.
  const float f = 6.28318f * 0.995f;
  EXPECT_EQ(theta[2], 0.5f * (6.28318f - std::pow(6.0f * (6.28318f - f), 0.3333f)));
  EXPECT_GT(theta[2], 2.8f);
}

TEST_F(CircularSegments, SegmentQuantityOfTheRootAngle) {
  // With θ the root, θ - 0.5*sin 2θ is π*X: FN102 is (2/3)*A*B*C³*(sin³θ - π*X*cos θ).
  constexpr float a = 1.5f, b = 0.8f, c = 2.0f;
  const std::vector<double> fractions = {0.002, 0.05, 0.3, 0.5, 0.8, 0.97, 0.998};
  IXF = IYF = 1;
  IXL = kNx;
  IYL = kNy;
  for (size_t k = 0; k < fractions.size(); ++k)
    F[store(2) + 1 + static_cast<int>(k)] = static_cast<float>(segment_half_angle(fractions[k]));
  FN102(Y, X, a, b, c);
  for (size_t k = 0; k < fractions.size(); ++k) {
    const double theta = F[store(2) + 1 + static_cast<int>(k)];
    const double s = std::sin(theta);
    const double want =
        2.0 / 3.0 * a * b * c * c * c * (s * s * s - std::numbers::pi * fractions[k] * std::cos(theta));
    EXPECT_NEAR(F[store(1) + 1 + static_cast<int>(k)], want, 1.0e-4 * std::fabs(want) + 1.0e-6)
        << "X = " << fractions[k];
  }
  // At θ = π/2 the bracket is 1.
  F[store(2) + 1] = static_cast<float>(std::numbers::pi / 2);
  FN102(Y, X, a, b, c);
  EXPECT_NEAR(F[store(1) + 1], 2.0 / 3.0 * a * b * c * c * c, 1.0e-5);
}

}  // namespace
}  // namespace braxo
