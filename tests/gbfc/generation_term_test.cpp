// The generation function of the collocated body-fitted method from UCRT, VCRT, WCRT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/generation_term.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::turned;

constexpr int32_t kSlab = 26000000;

class GbfsGeneration : public testing_support::Gbfs {
 protected:
  // Cartesian velocity (u, v, w) at each cell centre from its position; G of slab 1.
  void run(const testing_support::CornerFunction& corners,
           const std::function<std::array<float, 3>(float, float)>& velocity) {
    grid_with(4, 5, 1, corners);
    flow_variables(true);
    start_method();
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 5; ++iy) {
        float c[4][3];
        corners(ix, iy, 1, c[0]);
        corners(ix + 1, iy, 1, c[1]);
        corners(ix, iy + 1, 1, c[2]);
        corners(ix + 1, iy + 1, 1, c[3]);
        const float x = 0.25f * (c[0][0] + c[1][0] + c[2][0] + c[3][0]);
        const float y = 0.25f * (c[0][1] + c[1][1] + c[2][1] + c[3][1]);
        const auto u = velocity(x, y);
        for (int k = 0; k < 3; ++k) value(14 + k, ix, iy, 1) = u[k];
      }
    std::fill(&F[kSlab], &F[kSlab + 100], -1.0f);
    IZSTEP = 1;
    BFGENB(kSlab);
  }
  static float g(int32_t ix, int32_t iy) { return F[kSlab + iy + (ix - 1) * NY]; }
};

TEST_F(GbfsGeneration, UniformFlowGivesNothing) {
  run(box(1, 1, 1), [](float, float) { return std::array<float, 3>{2.0f, -1.0f, 3.0f}; });
  for (int32_t ix = 1; ix <= 4; ++ix)
    for (int32_t iy = 1; iy <= 5; ++iy) EXPECT_NEAR(g(ix, iy), 0.0f, 1e-10) << ix << "," << iy;
}

// u = a y: G = a^2 on a plain, a turned and an affine skewed grid; on the first two also in the
// boundary cells (one-sided differences of a linear field are exact where the cell thickness
// equals the centre distance, which the skewed cells' does not).
TEST_F(GbfsGeneration, SimpleShear) {
  const float a = 3.0f;
  const double t = 30.0 * 3.14159265358979 / 180.0;
  const float ex = static_cast<float>(std::cos(t)), ey = static_cast<float>(std::sin(t));
  const struct {
    const char* name;
    int32_t first_row;
    testing_support::CornerFunction corners;
    std::function<std::array<float, 3>(float, float)> velocity;
  } kCases[] = {
      {"plain", 1, box(1, 0.5f, 1), [=](float, float y) { return std::array<float, 3>{a * y, 0, 0}; }},
      {"turned 30", 1, turned(box(1, 1, 1), 30.0f, 2.0f, 1.0f, 0.0f),
       [=](float x, float y) {
         // a times the distance along the turned y axis, along the turned x axis.
         const float s = a * (-ey * (x - 2.0f) + ex * (y - 1.0f));
         return std::array<float, 3>{s * ex, s * ey, 0};
       }},
      {"skewed", 2,
       [](int32_t i, int32_t j, int32_t k, float* p) {
         p[0] = (i - 1) + 0.4f * (j - 1), p[1] = 0.8f * (j - 1), p[2] = static_cast<float>(k - 1);
       },
       [=](float, float y) { return std::array<float, 3>{a * y, 0, 0}; }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    run(c.corners, c.velocity);
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = c.first_row; iy <= 6 - c.first_row; ++iy)
        EXPECT_NEAR(g(ix, iy), a * a, 2e-4) << ix << "," << iy;
  }
}

// A block one cell thick along x has no x differences: only the y terms of u = a x + b y remain.
TEST_F(GbfsGeneration, OneCellBlockAndDifferenceCases) {
  run(box(1, 1, 1), [](float x, float y) { return std::array<float, 3>{2 * x + 3 * y, 0, 0}; });
  const int32_t u = gbpt.cartesian_item[FACE_E];
  const int32_t N = gbfs_k(2, 2, 1), M = gbfs_kp(2, 2, 1);
  EXPECT_FLOAT_EQ(GBDIFF(u, N, M, FACE_E, false, false), 2.0f);
  EXPECT_FLOAT_EQ(GBDIFF(u, N, M, FACE_E, true, false), 2.0f);
  EXPECT_FLOAT_EQ(GBDIFF(u, N, M, FACE_E, false, true), 2.0f);
  EXPECT_EQ(GBDIFF(u, N, M, FACE_E, true, true), 0.0f);
  gbbl.extent[FACE_W][1] = gbbl.extent[FACE_E][1] = 2;
  gbbl.solution[FACE_W][1] = gbbl.solution[FACE_E][1] = 2;
  std::fill(&F[kSlab], &F[kSlab + 100], -1.0f);
  BFGENB(kSlab);
  EXPECT_NEAR(g(2, 3), 9.0f, 1e-4);  // (du/dy)^2 only
  EXPECT_EQ(g(1, 3), -1.0f);         // outside every block: not written
  // A slab outside the block's solution extents gets 0 over the block's range.
  gbbl.solution[FACE_L][1] = 2;
  BFGENB(kSlab);
  EXPECT_EQ(g(2, 3), 0.0f);
}

}  // namespace
}  // namespace braxo
