// Face normals, grid-line directions and local coordinates of body-fitted cells, on corner
// arrays built here: a unit-cube grid and grids sheared by hand-chosen edge vectors.
#include "util/misc/body_fitted_cells.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace braxo {
namespace {

using Vec = std::array<float, 3>;

void expect_vec(const float* v, Vec expected, float tol = 1.0e-6f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], expected[i], tol) << "component " << i;
}

// A grid of nx*ny*nz parallelepiped cells: corner (i, j, k) = i*a + j*b + k*c.
struct AffineGrid {
  AffineGrid(int nx, int ny, int nz, Vec a, Vec b, Vec c) {
    for (int k = 0; k <= nz; ++k)
      for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) {
          x.push_back(i * a[0] + j * b[0] + k * c[0]);
          y.push_back(i * a[1] + j * b[1] + k * c[1]);
          z.push_back(i * a[2] + j * b[2] + k * c[2]);
        }
    corners = {x.data(), y.data(), z.data(), nx, ny, nz};
  }
  // The 24 corner values of cell (ix, iy, iz) in the cell-corner order: WSL WNL ENL ESL, then
  // WSH WNH ENH ESH.
  std::array<float, 24> cell(int ix, int iy, int iz) const {
    const int offsets[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                               {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    std::array<float, 24> v{};
    for (int m = 0; m < 8; ++m) {
      float p[3];
      corners.corner(ix - 1 + offsets[m][0], iy - 1 + offsets[m][1], iz - 1 + offsets[m][2], p);
      for (int d = 0; d < 3; ++d) v[8 * d + m] = p[d];
    }
    return v;
  }
  std::vector<float> x, y, z;
  CornerArrays corners;
};

const float kRoot5 = std::sqrt(5.0f);

TEST(BodyFittedCells, FaceNormalsOfAUnitCubeAndOfAShearedCell) {
  struct Case {
    const char* grid;
    Vec a, b, c;
    Vec east, north, high;  // outward unit normals
    Vec along_i, along_j, along_k;
  };
  const Case cases[] = {
      {"unit cubes", {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
       {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // x shifted by half of y: the east face leans, the north and high faces do not.
      {"sheared in x by y", {1, 0, 0}, {0.5f, 1, 0}, {0, 0, 1},
       {2 / kRoot5, -1 / kRoot5, 0}, {0, 1, 0}, {0, 0, 1},
       {1, 0, 0}, {1 / kRoot5, 2 / kRoot5, 0}, {0, 0, 1}},
      // 2 wide, 3 deep, 4 high cells, z tilted by x: only the directions count.
      {"stretched, sheared in z by x", {2, 0, 1}, {0, 3, 0}, {0, 0, 4},
       {1, 0, 0}, {0, 1, 0}, {-1 / kRoot5, 0, 2 / kRoot5},
       {2 / kRoot5, 0, 1 / kRoot5}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    const AffineGrid g(3, 2, 2, c.a, c.b, c.c);
    float v[3];
    // Every cell of an affine grid has the same normals.
    for (int ix : {1, 3}) {
      ASSERT_TRUE(FNRMX(g.corners, ix, 2, 1, v));
      expect_vec(v, c.east);
      ASSERT_TRUE(FNRMY(g.corners, ix, 1, 2, v));
      expect_vec(v, c.north);
      ASSERT_TRUE(FNRMZ(g.corners, ix, 2, 2, v));
      expect_vec(v, c.high);
      ASSERT_TRUE(BFNRM1(g.corners, ix, 2, 1, v));
      expect_vec(v, c.along_i);
      ASSERT_TRUE(BFNRM2(g.corners, ix, 1, 2, v));
      expect_vec(v, c.along_j);
      ASSERT_TRUE(BFNRM3(g.corners, ix, 2, 2, v));
      expect_vec(v, c.along_k);
    }
  }
}

TEST(BodyFittedCells, CellsOutsideTheGridGiveNoVector) {
  const AffineGrid g(2, 2, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  float v[3] = {9, 9, 9};
  EXPECT_FALSE(FNRMX(g.corners, 3, 1, 1, v));
  expect_vec(v, {0, 0, 0});
  v[0] = 9;
  EXPECT_FALSE(FNRMZ(g.corners, 1, 1, 2, v));
  EXPECT_FALSE(BFNRM2(g.corners, 1, 0, 1, v));
  EXPECT_FALSE(BFNRM3(g.corners, 0, 1, 1, v));
  expect_vec(v, {0, 0, 0});
}

TEST(BodyFittedCells, LocalCoordinatesOfPointsInAShearedCell) {
  // A parallelepiped sheared in all three directions: corner (i, j, k) = i*a + j*b + k*c.
  const Vec a = {1, 0, 0.25f}, b = {0.5f, 1, 0}, c = {0, 0.2f, 1};
  const AffineGrid g(2, 2, 2, a, b, c);
  const std::array<float, 24> cell = g.cell(2, 1, 2);
  const auto point = [&](float s, float t, float u) {
    // The cell's low corner is a + c.
    Vec p{};
    for (int d = 0; d < 3; ++d) p[d] = a[d] + c[d] + s * a[d] + t * b[d] + u * c[d];
    return p;
  };
  struct Case {
    Vec local;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 0.5f}},                                          // the centre
      {{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}},            // the corners
      {{0, 0, 1}}, {{1, 0, 1}}, {{0, 1, 1}}, {{1, 1, 1}},
      {{0.25f, 0.75f, 0.1f}},                                        // anywhere inside
      {{1.5f, -0.5f, 0.5f}},                                         // and outside
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.local[0] << " " << k.local[1] << " " << k.local[2]);
    const Vec p = point(k.local[0], k.local[1], k.local[2]);
    float s[3];
    TRILIN(p.data(), cell.data(), s);
    expect_vec(s, k.local, 2.0e-6f);
    for (int d = 1; d <= 3; ++d)
      EXPECT_NEAR(TRIPRJ(p.data(), cell.data(), d), k.local[d - 1], 2e-6f);
  }
  const Vec centre = point(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(TRIPRJ(centre.data(), cell.data(), 0), 0.0f);
  EXPECT_EQ(TRIPRJ(centre.data(), cell.data(), 4), 0.0f);

  // A cell without thickness has no local coordinates: 0, not a division by zero.
  const AffineGrid flat(1, 1, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 0});
  const std::array<float, 24> flat_cell = flat.cell(1, 1, 1);
  const Vec q = {0.25f, 0.5f, 0};
  float s[3] = {9, 9, 9};
  TRILIN(q.data(), flat_cell.data(), s);
  expect_vec(s, {0, 0, 0});
}

}  // namespace
}  // namespace braxo
