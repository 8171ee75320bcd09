// Inlet-shape coverage fractions on plain arrays: circles inside a cell, over the plane, on a
// node and in a polar plane; a sloping line through cell corners; the stops and reports.
#include "models/patches/inlet_shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "util/messages/stop.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

constexpr double kPi = 3.14159265358979;

// A plane of 4 x 4 unit cells: upper faces 1, 2, 3, 4 in both directions.
class InletShapes : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_global_state(); }
  void TearDown() override { testing_support::reset_global_state(); }
  std::vector<float> a = std::vector<float>(16, -1.0f), b = a, c = a;
  std::vector<float> faces = {1.0f, 2.0f, 3.0f, 4.0f};
  float total = 0.0f;
  void circle(float xc, float yc, float d, int32_t m, int32_t g = 2) {
    CIRCLE(a, b, c, faces, faces, xc, yc, d, g, 4, 4, m, total);
  }
  // Element (iy, ix).
  static float at(const std::vector<float>& v, int iy, int ix) {
    return v[static_cast<size_t>((ix - 1) * 4 + iy - 1)];
  }
};

TEST_F(InletShapes, CircleInsideOneCell) {
  circle(1.5f, 1.5f, 0.8f, 2);
  const double area = kPi * 0.16;
  EXPECT_NEAR(at(c, 2, 2), area, 0.005 * area);
  EXPECT_NEAR(total, area, 0.005 * area);
  EXPECT_EQ(at(c, 1, 1), 0.0f);
  EXPECT_EQ(at(c, 3, 2), 0.0f);
  EXPECT_EQ(at(a, 2, 2), 0.0f) << "the circle reaches no upper face";
  EXPECT_EQ(at(b, 2, 2), 0.0f);
  // M = 0 counts as M = 1.
  circle(1.5f, 1.5f, 0.8f, 1);
  const std::vector<float> once = c;
  circle(1.5f, 1.5f, 0.8f, 0);
  EXPECT_EQ(c, once);
}

TEST_F(InletShapes, CircleCoveringThePlane) {
  circle(2.0f, 2.0f, 100.0f, 1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(c[static_cast<size_t>(i)], 1.0, 1.0E-5) << i;
    EXPECT_NEAR(a[static_cast<size_t>(i)], 1.0, 1.0E-5) << i;
    EXPECT_NEAR(b[static_cast<size_t>(i)], 1.0, 1.0E-5) << i;
  }
  EXPECT_NEAR(total, 16.0, 1.0E-3) << "the box is clipped to the plane";
}

TEST_F(InletShapes, CircleCentredOnANodeGivesQuarters) {
  circle(2.0f, 2.0f, 1.0f, 2);
  const double quarter = kPi * 0.25 / 4.0;
  // The node (2, 2) is the corner of cells 2 and 3 in each direction.
  for (auto [iy, ix] : {std::pair{2, 2}, {2, 3}, {3, 2}, {3, 3}})
    EXPECT_NEAR(at(c, iy, ix), quarter, 0.005 * quarter) << iy << "," << ix;
  EXPECT_EQ(at(c, 1, 1), 0.0f);
  // The upper faces at x = 2 and y = 2 are covered for a radius, half of a cell's side.
  EXPECT_NEAR(at(a, 2, 2), 0.5, 1.0E-3);
  EXPECT_NEAR(at(b, 2, 2), 0.5, 1.0E-3);
  EXPECT_EQ(at(a, 2, 3), 0.0f);
}

TEST_F(InletShapes, CircleInAPolarPlane) {
  // x the angle over a quarter turn, y the radius up to 2.
  std::vector<float> angles = {0.25f * kPi / 2, 0.5f * kPi / 2, 0.75f * kPi / 2, kPi / 2};
  std::vector<float> radii = {0.5f, 1.0f, 1.5f, 2.0f};
  CIRCLE(a, b, c, angles, radii, static_cast<float>(kPi / 4), 1.1f, 0.4f, 1, 4, 4, 2, total);
  const double area = kPi * 0.04;
  EXPECT_NEAR(total, area, 0.01 * area);
  // The fractions weighted by the cells' areas give the total again.
  double sum = 0.0;
  for (int ix = 1; ix <= 4; ++ix)
    for (int iy = 1; iy <= 4; ++iy) {
      const double r1 = iy == 1 ? 0.0 : radii[static_cast<size_t>(iy - 2)];
      const double r2 = radii[static_cast<size_t>(iy - 1)];
      sum += at(c, iy, ix) * 0.5 * (kPi / 8) * (r2 * r2 - r1 * r1);
    }
  EXPECT_NEAR(sum, total, 0.01 * area);
}

TEST_F(InletShapes, ChordAndClippedLine) {
  circle_block = {2, 1.0f, 2.0f, 0.5f};
  bool ok = false;
  EXPECT_NEAR(circle_chord(2.3f, 1, ok), 0.4, 1.0E-6);
  EXPECT_TRUE(ok);
  EXPECT_EQ(circle_chord(3.0f, 1, ok), 0.0f);
  EXPECT_FALSE(ok);
  // Polar: the half-angle at a radius, and a ring wholly inside.
  circle_block = {1, 0.0f, 1.0f, 0.5f};
  EXPECT_NEAR(circle_chord(1.0f, 1, ok), std::acos(1.0 - 0.125), 1.0E-6);
  circle_block = {1, 0.0f, 0.1f, 2.0f};
  EXPECT_LT(circle_chord(0.5f, 1, ok), -1.0f);
  EXPECT_FALSE(ok);
  EXPECT_NEAR(clipped_line_measure(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f), std::sqrt(2.0) * 0.5,
              1.0E-6);
  EXPECT_EQ(clipped_line_measure(0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}

TEST_F(InletShapes, PolygonAreas) {
  const float x[5] = {0, 2, 2, 0, 0}, y[5] = {0, 0, 1, 1, 1};
  float area = 0.0f;
  polygon_area_cartesian(x, y, area);
  EXPECT_EQ(area, 2.0f);
  // Polar: a triangle with corners at radius 1 on angles 0 and pi/2 and the origin.
  const float t[5] = {0, 0, static_cast<float>(kPi / 2), 0, 0}, r[5] = {0, 1, 1, 0, 0};
  polygon_area(t, r, area, 1);
  EXPECT_NEAR(area, 0.5, 1.0E-6);
}

TEST_F(InletShapes, LineAtFortyFiveDegreesHalvesTheCellsItCrosses) {
  std::vector<float> p(16, -1.0f), q = p, s = p;
  SHPFRC(p, q, s, faces, faces, 2, 45.0f, false, 0.0f, 0.0f, 1, 4, 1, 4, 4, 4, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(at(p, i, i), 0.5, 1.0E-5) << "diagonal cell " << i;
  EXPECT_EQ(at(p, 1, 3), 1.0f) << "wholly below the line";
  EXPECT_EQ(at(p, 3, 1), 0.0f) << "wholly above it";
  EXPECT_EQ(at(q, 1, 3), 1.0f);
  EXPECT_EQ(at(q, 2, 2), at(s, 2, 2));
  // Kind 1 takes the other side.
  SHPFRC(p, q, s, faces, faces, 1, 45.0f, false, 0.0f, 0.0f, 1, 4, 1, 4, 4, 4, 0);
  EXPECT_NEAR(at(p, 2, 2), 0.5, 1.0E-5);
  EXPECT_EQ(at(p, 1, 3), 0.0f);
  // A falling line (kind 4) through (4, 0): the anti-diagonal.
  SHPFRC(p, q, s, faces, faces, 4, 45.0f, false, 4.0f, 0.0f, 1, 4, 1, 4, 4, 4, 0);
  EXPECT_NEAR(at(p, 4, 1), 0.5, 1.0E-5);
  EXPECT_EQ(at(p, 1, 1), 1.0f);
}

TEST_F(InletShapes, BadKindOrAngleIsReportedAndNothingChanges) {
  std::vector<float> p(16, -1.0f), q = p, s = p;
  SHPFRC(p, q, s, faces, faces, 2, 0.0f, false, 0.0f, 0.0f, 1, 4, 1, 4, 4, 4, 0);
  SHPFRC(p, q, s, faces, faces, 2, 90.0f, false, 0.0f, 0.0f, 1, 4, 1, 4, 4, 4, 0);
  SHPFRC(p, q, s, faces, faces, 5, 30.0f, false, 0.0f, 0.0f, 1, 4, 1, 4, 4, 4, 0);
  EXPECT_EQ(p, std::vector<float>(16, -1.0f));
  EXPECT_TRUE(testing_support::window_has(" 0.000E+00"));
  EXPECT_TRUE(testing_support::window_has(" 0.900E+02"));
  EXPECT_TRUE(testing_support::window_has("  5"));
}

TEST_F(InletShapes, NoDiameterOrUnknownGeometryStopsAtOnce) {
  EXPECT_THROW(circle(1.0f, 1.0f, 0.0f, 1), ProgramStop);
  EXPECT_TRUE(testing_support::window_has(" Zero or negative diameter in call to circle"));
  const float x[5] = {}, y[5] = {};
  float area = 0.0f;
  EXPECT_THROW(polygon_area(x, y, area, 3), ProgramStop);
  EXPECT_TRUE(testing_support::window_has("(AREA) OPTION UNDEFINED"));
}

}  // namespace
}  // namespace braxo
