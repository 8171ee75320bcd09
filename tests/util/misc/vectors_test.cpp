/*
 * Checks arithmetic on vectors of three floats, the geometry of four-cornered faces, a rounding-up
 * division and the lookup of grid cells by position. The vector and face routines work on arrays
 * passed in, so their tests need no setup and compare results component by component. The grid
 * routines instead read shared settings and the face fractions stored in F. Tests of those must
 * use the GridWords fixture, which saves these words, lays out a small uneven grid and puts the
 * old values back.
 */
#include "util/misc/vectors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

using Vec = std::array<float, 3>;

// The tolerance is absolute, so it suits components of about unit size. Passing 0 demands equal
// values, as the zero-vector test does.
void expect_vec(const float* v, Vec expected, float tol = 1.0e-6f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], expected[i], tol) << "component " << i;
}

TEST(Vectors, ArithmeticOfThreeComponents) {
  const float a[3] = {1, 2, 3}, b[3] = {4, -5, 6};
  float c[3];
  VADD3(a, b, c);
  expect_vec(c, {5, -3, 9});
  VSUB3(c, a, b);  // output first
  expect_vec(c, {-3, 7, -3});
  // VSUBA and VSUBB take the result last and subtract the second argument from the first; swapping
  // a and b below therefore flips each sign.
  VSUBA(a, b, c);
  expect_vec(c, {-3, 7, -3});
  VSUBB(b, a, c);
  expect_vec(c, {3, -7, 3});
  VSCAL3(a, -2, c);
  expect_vec(c, {-2, -4, -6});
  // The result is a + 2b: 1 + 8 = 9, 2 - 10 = -8, 3 + 12 = 15.
  VAXPY3(c, a, 2, b);
  expect_vec(c, {9, -8, 15});
  VMID3(a, b, c);
  expect_vec(c, {2.5f, -1.5f, 4.5f});
  VNEG3(c);
  expect_vec(c, {-2.5f, 1.5f, -4.5f});
  VSET3(c, 7, 8, 9);
  VCOPY3(c, c);
  expect_vec(c, {7, 8, 9});
  // Exact comparison works because small whole numbers have exact floats: 4 - 10 + 18 = 12, and
  // the length of (3, 0, 4) is the root of 25.
  EXPECT_EQ(VDOT3(a, b), 12.0f);
  EXPECT_EQ(VDOTF(a, b), 12.0f);
  const float v[3] = {3, 0, 4};
  EXPECT_EQ(VLENG3(v), 5.0f);
  EXPECT_EQ(VLENA(v), 5.0f);
  EXPECT_EQ(VLENB(v), 5.0f);
}

TEST(Vectors, CrossAndTripleProducts) {
  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  float c[3];
  VCROSS(x, y, c);
  expect_vec(c, {0, 0, 1});
  VCROSS(y, x, c);
  expect_vec(c, {0, 0, -1});
  // The triple product is 1 for the right-handed order x, y, z, and exchanging two vectors turns
  // its sign.
  EXPECT_EQ(VTRIPL(x, y, z), 1.0f);
  EXPECT_EQ(VTRIPL(y, x, z), -1.0f);
  const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  VCROSS(a, b, c);
  expect_vec(c, {-3, 6, -3});
}

TEST(Vectors, ResultMayOverwriteAnInput) {
  const Vec a0 = {1, 2, 3}, b0 = {4, 5, 6};
  Vec a = a0, b = b0;
  // The result shares storage with an input, so all components must be computed before any is
  // stored. If -3 were already in a[0], the second component would come out as 3*4 + 3*6 = 30
  // instead of 3*4 - 1*6 = 6. The inputs are reset between calls because each call overwrites one
  // of them.
  VCRSW(a.data(), b.data(), a.data());
  expect_vec(a.data(), {-3, 6, -3});
  a = a0;
  VCRSW(a.data(), b.data(), b.data());
  expect_vec(b.data(), {-3, 6, -3});
  a = a0, b = b0;
  VCROSS(a.data(), b.data(), a.data());
  expect_vec(a.data(), {-3, 6, -3});
  a = a0, b = b0;
  // Here all three vector arguments are the same array: a + 2a = (3, 6, 9).
  VAXPY3(a.data(), a.data(), 2, a.data());
  expect_vec(a.data(), {3, 6, 9});
  a = a0;
  VSUB3(b.data(), a.data(), b.data());
  expect_vec(b.data(), {-3, -3, -3});
  a = {0, 3, 4};
  float d = 0;
  VUNIT(a.data(), d, a.data());
  EXPECT_FLOAT_EQ(d, 5.0f);
  expect_vec(a.data(), {0, 0.6f, 0.8f});
}

TEST(Vectors, NormalisingTheZeroVectorLeavesItZero) {
  float v[3] = {0, 0, 0};
  VNORM(v);
  expect_vec(v, {0, 0, 0}, 0.0f);
  float d = -1, u[3] = {9, 9, 9};
  VUNIT(v, d, u);
  // The length of a zero vector is reported as 1e-20 rather than 0, so dividing by d stays
  // defined. The nines in u show that the zeros were really written.
  EXPECT_EQ(d, 1.0e-20f);
  expect_vec(u, {0, 0, 0}, 0.0f);

  float w[3] = {3, 0, -4};
  VNORM(w);
  expect_vec(w, {0.6f, 0, -0.8f});
  const float g[3] = {0, 0, 2};
  VUNIT(g, d, u);
  EXPECT_FLOAT_EQ(d, 2.0f);
  expect_vec(u, {0, 0, 1});
}

TEST(Quadrilaterals, NormalAndAreaFollowTheCornerOrder) {
  struct Case {
    Vec p1, p2, p3, p4;
    float area;
    Vec normal;
  };
  // The normal follows the right-hand rule round the corners, so listing the same square backwards
  // turns it from +z to -z while the area stays positive. For the xz rectangle, (2, 0, 0) cross
  // (0, 0, 3) is (0, -6, 0): area 6, normal -y.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 1, {0, 0, 1}},
      {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1, {0, 0, -1}},
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 1, {0, 0, -1}},
      // a 2 by 3 rectangle in the xz-plane
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}, 6, {0, -1, 0}},
      // a parallelogram: base 2, height 1
      {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}, 2, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    float area = -1, n[3];
    QUADNV(c.p1.data(), c.p2.data(), c.p3.data(), c.p4.data(), area, n);
    EXPECT_FLOAT_EQ(area, c.area);
    expect_vec(n, c.normal);
  }
}

TEST(Quadrilaterals, QuadN4ReturnsTheMeanSidesInItsFirstTwoCorners) {
  float p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0};
  const float p3[3] = {1, 1, 0}, p4[3] = {0, 1, 0};
  float n[3];
  // p1 and p2 are overwritten, so a caller that still needs these corners must pass copies. The
  // sides between the x = 1 and x = 0 corners average to (-1, 0, 0), those between y = 1 and y = 0
  // to (0, -1, 0), and their cross product is +z.
  QUADN4(p1, p2, p3, p4, n);
  expect_vec(p1, {-1, 0, 0});
  expect_vec(p2, {0, -1, 0});
  expect_vec(n, {0, 0, 1});
}

TEST(Quadrilaterals, CellGeometryGivesCentreAndUnnormalisedAreaVector) {
  const float p1[3] = {0, 0, 1}, p2[3] = {2, 0, 1}, p3[3] = {2, 3, 1}, p4[3] = {0, 3, 1};
  float c[3], n[3];
  // The centre is the mean of the corners, (0 + 2 + 2 + 0) / 4 = 1 in x and 6 / 4 = 1.5 in y. The
  // length of n is the area, 2 by 3 = 6, so n must be scaled before use as a unit normal.
  CELGEO(p1, p2, p3, p4, c, n);
  expect_vec(c, {1, 1.5f, 1});
  expect_vec(n, {0, 0, 6});
}

TEST(Quadrilaterals, PointInQuadrilateralWithItsTolerances) {
  struct Case {
    Vec p;
    bool inside;
  };
  // The unit square in the plane z = 1; the edge tolerance is 1e-6 of the mean side.
  const Case cases[] = {
      {{0.5f, 0.5f, 1}, true},          {{0.001f, 0.999f, 1}, true},
      {{1.5f, 0.5f, 1}, false},         {{0.5f, -0.5f, 1}, false},  // outside
      {{1, 0.5f, 1}, true},             {{0.5f, 0, 1}, true},       // on an edge
      {{1 + 2e-7f, 0.5f, 1}, true},     {{0.5f, -5e-7f, 1}, true},  // just outside, tolerated
      {{1 + 1e-5f, 0.5f, 1}, false},    {{0.5f, -2e-6f, 1}, false},
      {{1, 1, 1}, true},                {{0, 0, 1}, true},          // at a vertex
      {{1 + 2e-7f, 1 + 2e-7f, 1}, true}, {{-1e-5f, -1e-5f, 1}, false},
      {{0.5f, 0.5f, 7}, true},          {{2, 2, -3}, false},        // seen along the normal
  };
  const Vec sq[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p[0] << " " << c.p[1] << " " << c.p[2]);
    EXPECT_EQ(PINQUA(c.p.data(), sq[0].data(), sq[1].data(), sq[2].data(), sq[3].data()),
              c.inside);
    // The corner order may go either way round.
    EXPECT_EQ(PINQUA(c.p.data(), sq[3].data(), sq[2].data(), sq[1].data(), sq[0].data()),
              c.inside);
  }

  // The tolerance scales with the quadrilateral: a 1000-wide sheared one in the xz-plane.
  const Vec big[4] = {{0, 0, 0}, {1000, 0, 0}, {1500, 0, 1000}, {500, 0, 1000}};
  const auto in_big = [&](Vec p) {
    return PINQUA(p.data(), big[0].data(), big[1].data(), big[2].data(), big[3].data());
  };
  EXPECT_TRUE(in_big({750, 0, 500}));
  EXPECT_TRUE(in_big({750, 0, -4e-4f}));   // 4e-4 below the side: within 1e-6 of 1118
  // The tolerance here is about 1.1e-3, a millionth of 1118, so 5e-3 below the side is outside
  // although 4e-4 was accepted.
  EXPECT_FALSE(in_big({750, 0, -5e-3f}));
  EXPECT_TRUE(in_big({1500, 0, 1000}));    // vertex
  // Halfway up, the west side has reached x = 250, so a point at 200 lies 50 outside.
  EXPECT_FALSE(in_big({200, 0, 500}));     // beyond the slanted west side

  // No area, no inside: all four corners on one line.
  const Vec line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const Vec on_line = {1.5f, 0, 0};
  EXPECT_FALSE(
      PINQUA(on_line.data(), line[0].data(), line[1].data(), line[2].data(), line[3].data()));
}

TEST(CeilingDivision, CountsRecordsAtLeastOne) {
  struct Case {
    int32_t a, b, expected;
  };
  // The values fit a quotient cut towards zero, plus one if there is a remainder, with 1 in place
  // of 0: 10/4 gives 2 + 1 = 3, -9/4 gives -2 + 1 = -1, and -5/4 gives -1 + 1 = 0, hence 1. A zero
  // divisor also yields 1. The last case would be 2147483648, which does not fit, so the largest
  // int32_t is returned.
  const Case cases[] = {
      {10, 4, 3}, {8, 4, 2}, {0, 4, 1},  {1, 4, 1},   {4, 4, 1},  {5, 4, 2},
      {-5, 4, 1}, {-9, 4, -1}, {10, 0, 1}, {7, -2, -2},
      {std::numeric_limits<int32_t>::min(), -1, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ICEILD(c.a, c.b), c.expected) << c.a << "/" << c.b;
  }
}

// Settings and F words that the grid routines read, saved and restored around each test.
class GridWords : public testing::Test {
 protected:
  // Each axis has ten words of F, and the words from kXfrac up to kEnd are the ones saved and
  // restored. A longer fraction list must stay within its ten, and a moved one below kEnd, or the
  // fixture leaves changed words behind.
  static constexpr int32_t kXfrac = 1000, kYfrac = 1010, kZfrac = 1020, kEnd = 1030;

  void SetUp() override {
    std::copy(std::begin(LDAT), std::end(LDAT), ldat_);
    std::copy(std::begin(IDAT), std::end(IDAT), idat_);
    std::copy(std::begin(RDAT), std::end(RDAT), rdat_);
    std::copy(F + kXfrac, F + kEnd, f_.begin());
    nzstep_ = NZSTEP;

    CARTES = true;
    PARAB = false;
    // x: faces at 1, 3, 6, 10 (centres 0.5, 2, 4.5, 8); y: faces 1, 2; z: faces 1, 2, 3, 4.
    NX = 4, NY = 2, NZ = 4;
    XULAST = 10, YVLAST = 2, ZWLAST = 4;
    XFRAC = kXfrac, YFRAC = kYfrac, ZFRAC = kZfrac;
    // A face lies at its fraction times the domain length: 0.3 of XULAST = 10 puts the second x
    // face at 3.
    set_fractions(kXfrac, {0.1f, 0.3f, 0.6f, 1.0f});
    set_fractions(kYfrac, {0.5f, 1.0f});
    set_fractions(kZfrac, {0.25f, 0.5f, 0.75f, 1.0f});
  }
  void TearDown() override {
    // TearDown also runs after a fatal assertion in the test body, so changes a test makes to the
    // settings, such as PARAB or NX, do not reach later tests.
    std::copy(std::begin(ldat_), std::end(ldat_), LDAT);
    std::copy(std::begin(idat_), std::end(idat_), IDAT);
    std::copy(std::begin(rdat_), std::end(rdat_), RDAT);
    std::copy(f_.begin(), f_.end(), F + kXfrac);
    NZSTEP = nzstep_;
  }

  // The first fraction goes to word loc + 1; the word at loc itself is not part of the list.
  static void set_fractions(int32_t loc, std::vector<float> fractions) {
    for (std::size_t i = 0; i < fractions.size(); ++i) F[loc + 1 + i] = fractions[i];
  }

 private:
  Logical ldat_[NLDAT + 1];
  int32_t idat_[NIDAT + 1];
  float rdat_[NRDAT + 1];
  std::array<float, kEnd - kXfrac> f_;
  int32_t nzstep_;
};

TEST_F(GridWords, CellCentres) {
  float x, y, z;
  CELCEN(2, 1, 3, x, y, z);
  EXPECT_FLOAT_EQ(x, 2.0f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_FLOAT_EQ(z, 2.5f);
  CELCEN(1, 2, 4, x, y, z);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 1.5f);
  EXPECT_FLOAT_EQ(z, 3.5f);
  CELCEN(5, 0, 4, x, y, z);  // beyond the grid: its edges
  EXPECT_FLOAT_EQ(x, 10.0f);
  EXPECT_FLOAT_EQ(y, 0.0f);

  // True while the coordinate does not exceed the centre of the cell, equality included: cell 3
  // has its centre at 4.5. Direction 4 is unknown and gives false.
  EXPECT_TRUE(LECEN(3, 4.5f, 1));
  EXPECT_FALSE(LECEN(3, 4.5001f, 1));
  EXPECT_TRUE(LECEN(2, 1.5f, 2));
  EXPECT_FALSE(LECEN(1, 0.6f, 3));
  EXPECT_FALSE(LECEN(1, 0.0f, 4));
}

TEST_F(GridWords, LocatesPointsAndRangesAlongX) {
  struct Case {
    float a, b;
    int32_t first, last;
  };
  // Equal ends ask for the cell that holds the point, and a shared face belongs to the lower cell.
  // Different ends ask for the cells whose centres lie between them: 1 to 5 covers the centres 2
  // and 4.5, hence cells 2 to 3. When no centre is covered, last is first - 1, so a loop from
  // first to last does nothing.
  const Case cases[] = {
      {3, 3, 2, 2},        // on the face between cells 2 and 3
      {1, 1, 1, 1},        // on the first face
      {10, 10, 4, 4},      // on the last face
      {5, 5, 3, 3},        // inside cell 3
      {0, 0, 1, 1},        // the low edge
      {12, 12, 4, 4},      // beyond the grid: the last cell
      {0, 10, 1, 4},       // the whole domain
      {1, 5, 2, 3},        // centres 2 and 4.5
      {2.0001f, 5, 2, 3},  // a centre just below the start lies within the tolerance
      {2.5f, 4, 3, 2},     // between two centres: nothing covered
      {0, 0.6f, 1, 1},     // inside cell 1, beyond its centre
      {0, 0.4f, 1, 0},     // inside cell 1, before its centre
      {0.2f, 0.8f, 1, 1},
      {9, 12, 5, 4},       // beyond the last centre
  };
  for (const Case& c : cases) {
    int32_t first = -7, last = -7;
    GRDLOC(c.a, c.b, first, last, 1);
    EXPECT_EQ(first, c.first) << c.a << ".." << c.b;
    EXPECT_EQ(last, c.last) << c.a << ".." << c.b;
  }
}

TEST_F(GridWords, LocatesAlongYAndZAndStepsThroughSlabsInAParabolicRun) {
  int32_t first = 0, last = 0;
  GRDLOC(0.5f, 1.5f, first, last, 2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  GRDLOC(4, 4, first, last, 3);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 4);

  PARAB = true;
  NZSTEP = 2;
  // The point z = 4 lies in cell 4, and with NZSTEP at 2 the answer is 4 / 2 = 2: along z a
  // parabolic run counts steps, not cells.
  GRDLOC(4, 4, first, last, 3);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  GRDLOC(5, 5, first, last, 1);  // x is not affected
  EXPECT_EQ(first, 3);
}

TEST_F(GridWords, UnknownDirectionOrEmptyGridLocatesNothing) {
  int32_t first = -7, last = -7;
  GRDLOC(1, 2, first, last, 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 0);
  GRDLOC(1, 2, first, last, 4);
  EXPECT_EQ(last, 0);
  // Without cells even a single point gets the empty range 1 to 0, not a clamped cell number.
  NX = 0;
  GRDLOC(1, 1, first, last, 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 0);
}

}  // namespace
}  // namespace braxo
