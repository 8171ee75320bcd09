// The equation scaling family: row scaling of the compressed arrangements with its kept factors,
// the inverse of the centre block for IAR 0, the sign change of the neighbour blocks, and the
// refusal of a diagonal that cannot scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "amg/equation_scaling.hpp"
#include "amg/library_messages.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

// One point of a plane (10 x 10 x 1 with 5 points has the centre at entry 3): the operator of
// the 100 points with the point under test first.
constexpr int kPoints = 100, kCentre = 3;

// SCALE1 on a centre block with diagonal words 2, 4, 8 (rows V1, V2, C): every word of every
// block of the point by its row's factor, the vector of ones becomes the factors; PUTDG1 keeps
// them in the diagonal words; MULDG1 scales a vector of ones by them.
TEST(EquationScaling, RowsOfTheTwoDimensionalArrangement) {
  std::vector<float> a(7 * 5 * kPoints, 1.0f), v(5 * kPoints, 1.0f);
  for (int n = 0; n < kPoints; ++n) {
    float* c = a.data() + 35 * n + 7 * (kCentre - 1);
    c[0] = 2.0f, c[1] = 4.0f, c[2] = 8.0f;
  }
  float* west = a.data() + 7 * 1;  // entry 2 of point 1
  for (int w = 0; w < 7; ++w) west[w] = 10.0f + static_cast<float>(w);
  SCALE1(a.data(), v.data(), 10, 10, 1, 5);
  // Row of each word: V1 1,4; V2 2,5; C 3,6,7.
  const float factor[7] = {0.5f, 0.25f, 0.125f, 0.5f, 0.25f, 0.125f, 0.125f};
  for (int w = 0; w < 7; ++w) EXPECT_FLOAT_EQ(a[7 + w], (10.0f + w) * factor[w]) << w;
  const float* c = a.data() + 7 * (kCentre - 1);
  const float centre[7] = {1.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.125f};
  for (int w = 0; w < 7; ++w) EXPECT_FLOAT_EQ(c[w], centre[w]) << w;
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 5),
            (std::vector<float>{0.5f, 0.25f, 0.5f, 0.25f, 0.125f}));

  PUTDG1(a.data(), v.data(), 10, 10, 1, 5);
  EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{0.5f, 0.25f, 0.125f}));
  std::vector<float> ones(5 * kPoints, 1.0f);
  MULDG1(a.data(), ones.data(), 10, 10, 1, 5);
  EXPECT_EQ(std::vector<float>(ones.begin() + 5 * 7, ones.begin() + 5 * 8),
            (std::vector<float>{0.5f, 0.25f, 0.5f, 0.25f, 0.125f}));
}

// SCALE5 on a line: words 1 and 3 by 1/(word 1 of the centre), words 2 and 4 by 1/(word 4).
// The same rows for IAR 3: words 1..3 and 5..7 by their velocity rows, 4 and 8..10 by C.
TEST(EquationScaling, RowsOfTheLineAndOfThreeDimensions) {
  std::vector<float> a(4 * 3 * 4, 3.0f), v(3 * 4, 6.0f);
  for (int n = 0; n < 4; ++n) {
    float* c = a.data() + 12 * n + 4 * 2;
    c[0] = 2.0f;
    c[3] = 0.5f;
  }
  SCALE5(a.data(), v.data(), 4, 1, 1, 3);
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 4), (std::vector<float>{1.5f, 6.0f, 1.5f, 6.0f}));
  EXPECT_EQ(std::vector<float>(a.begin() + 8, a.begin() + 12), (std::vector<float>{1.0f, 6.0f, 1.5f, 1.0f}));
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 3), (std::vector<float>{3.0f, 3.0f, 12.0f}));

  std::vector<float> b(10 * 7 * 27, 1.0f), w(7 * 27, 1.0f);
  for (int n = 0; n < 27; ++n) {
    float* c = b.data() + 70 * n + 10 * 2;
    c[0] = 2.0f, c[1] = 4.0f, c[2] = 8.0f, c[3] = 16.0f;
  }
  SCALE3(b.data(), w.data(), 3, 3, 3, 7);
  const float row_factor[10] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.0625f, 0.0625f};
  for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(b[k], row_factor[k]) << k;
  EXPECT_EQ(std::vector<float>(w.begin(), w.begin() + 7),
            (std::vector<float>{0.5f, 0.25f, 0.125f, 0.5f, 0.25f, 0.125f, 0.0625f}));
}

// IAR 0: each point's rows multiplied by the inverse of its centre block, the centre becoming
// the identity; with SAVEFL the inverse kept. The block [[4, 1], [2, 3]] has the inverse
// [[0.3, -0.1], [-0.2, 0.4]]; the scalar path uses the reciprocal.
TEST(EquationScaling, InverseOfTheCentreBlock) {
  std::vector<float> a(4 * 3 * 4, 0.0f), rhs(2 * 4), save(4 * 4, -1.0f);
  for (int n = 0; n < 4; ++n) {
    float* p = a.data() + 12 * n;
    const float west[4] = {1.0f, 0.0f, 0.0f, 1.0f}, east[4] = {2.0f, 1.0f, 0.0f, 2.0f},
                centre[4] = {4.0f, 2.0f, 1.0f, 3.0f};
    for (int w = 0; w < 4; ++w) {
      p[4 * 0 + w] = east[w];
      p[4 * 1 + w] = west[w];
      p[4 * 2 + w] = centre[w];
    }
    rhs[2 * n] = 5.0f, rhs[2 * n + 1] = 5.0f;
  }
  SCALE0(a.data(), rhs.data(), save.data(), true, 4, 1, 1, 3, 2);
  const double inverse[4] = {0.3, -0.2, -0.1, 0.4};  // column-major
  for (int w = 0; w < 4; ++w) EXPECT_NEAR(save[w], inverse[w], 1.0e-6);
  EXPECT_EQ(std::vector<float>(a.begin() + 8, a.begin() + 12), (std::vector<float>{1, 0, 0, 1}));
  // inv * west = inv; inv * east = [[0.6 - 0.1, -0.2], [-0.4 + 0.4, ...]] column by column.
  EXPECT_NEAR(a[4 + 0], 0.3, 1.0e-6);
  EXPECT_NEAR(a[4 + 3], 0.4, 1.0e-6);
  EXPECT_NEAR(a[0], 0.3 * 2 - 0.1 * 1, 1.0e-6);
  EXPECT_NEAR(a[1], -0.2 * 2 + 0.4 * 1, 1.0e-6);
  EXPECT_NEAR(rhs[0], 1.0, 1.0e-6);
  EXPECT_NEAR(rhs[1], 1.0, 1.0e-6);

  std::vector<float> s(3 * 4, 2.0f), r(4, 3.0f);
  for (int n = 0; n < 4; ++n) s[3 * n + 2] = 3.0f;
  SCALE0(s.data(), r.data(), s.data(), false, 4, 1, 1, 3, 1);
  EXPECT_EQ(std::vector<float>(s.begin(), s.begin() + 3),
            (std::vector<float>{2.0f * (1.0f / 3.0f), 2.0f * (1.0f / 3.0f), 1.0f}));
  EXPECT_EQ(r[0], 3.0f * (1.0f / 3.0f));
}

// NEGNBR: every block but the centre negated, those of neighbours beyond the grid included.
TEST(EquationScaling, SignChangeOfTheNeighbours) {
  std::vector<float> a(4 * 5 * 4);
  for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<float>(k + 1);
  const std::vector<float> before = a;
  NEGNBR(a.data(), 4, 5, 2, 2, 1);
  for (size_t k = 0; k < a.size(); ++k) {
    const bool centre = (k / 4) % 5 == 2;
    EXPECT_EQ(a[k], centre ? before[k] : -before[k]) << k;
  }
}

// A zero (or denormal) diagonal, or a singular centre block, would put an infinity into the
// operator: the row and the point are named and the program stops.
TEST(EquationScaling, DiagonalThatCannotScaleStops) {
  {
    RecordedUnit unit(83);
    multigrid_unit = unit.unit();
    std::vector<float> a(7 * 5 * 4, 1.0f), v(5 * 4, 1.0f);
    a[7 * 5 * 3 + 7 * 2 + 2] = 0.0f;  // row C of point 4 = (2, 2)
    EXPECT_THROW(SCALE1(a.data(), v.data(), 2, 2, 1, 5), ProgramStop);
    EXPECT_EQ(unit.records(),
              (std::vector<std::string>{"", " RARUR : ZERO DIAGONAL IN ROW  3 AT POINT     2     2     1", ""}));
  }
  {
    RecordedUnit unit(84);
    multigrid_unit = unit.unit();
    std::vector<float> a(3 * 3, 1.0f), rhs(3, 1.0f);
    a[3 * 1 + 2] = 1.0e-45f;
    EXPECT_THROW(SCALE0(a.data(), rhs.data(), a.data(), false, 3, 1, 1, 3, 1), ProgramStop);
    EXPECT_EQ(unit.records()[1], " RARUR : ZERO DIAGONAL IN ROW  1 AT POINT     2     1     1");
  }
  {
    RecordedUnit unit(85);
    multigrid_unit = unit.unit();
    std::vector<float> a(4 * 3 * 3, 1.0f), rhs(2 * 3, 1.0f);
    EXPECT_THROW(SCALE0(a.data(), rhs.data(), a.data(), false, 3, 1, 1, 3, 2), ProgramStop);
    EXPECT_EQ(unit.records()[1], " RARUR : SINGULAR CENTRE BLOCK AT POINT     1     1     1");
  }
}

}  // namespace
}  // namespace braxo
