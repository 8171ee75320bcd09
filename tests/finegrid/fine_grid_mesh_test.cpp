// The domains' meshes: domain 1 from the fraction tables, embedded domains by subdividing their
// parent box with two extra cells beyond each interface, the parent box of an object extent and
// the fraction tables of every domain.
#include "finegrid/fine_grid_mesh.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "finegrid/domain_case.hpp"

namespace braxo {
namespace {

using testing_support::DomainCase;
using Mesh = DomainCase;

const std::vector<float> kTen(10, 1.0f);

TEST_F(Mesh, MainGridFromFractions) {
  main_grid({0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 3.0f}, {2.0f});
  EXPECT_EQ(centres(1, 3), (std::vector<float>{0.25f, 0.75f, 1.25f, 1.75f}));
  EXPECT_EQ(widths(1, 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(centres(1, 2), (std::vector<float>{0.5f, 2.5f}));
  EXPECT_EQ(widths(1, 1), (std::vector<float>{1.0f, 3.0f}));
  EXPECT_EQ(centres(1, 5), (std::vector<float>{1.0f}));
  EXPECT_EQ(L0CEN[1][3], L0CEN[1][4]);
  EXPECT_EQ(L0WID[1][5], L0WID[1][6]);
}

// Box, ratio -> cell count, interfaces, and the parent cells the fine cells lie in.
TEST_F(Mesh, EmbeddedBoxesSubdivideTheirParentCells) {
  struct Row {
    int ixf, ixl, r, cells;
    bool west, east;
    std::vector<float> expect_centres;
  };
  const std::vector<Row> rows = {
      {3, 4, 2, 8, true, true, {1.25f, 1.75f, 2.25f, 2.75f, 3.25f, 3.75f, 4.25f, 4.75f}},
      {1, 2, 2, 6, false, true, {0.25f, 0.75f, 1.25f, 1.75f, 2.25f, 2.75f}},
      {1, 10, 2, 20, false, false, {}},
      {9, 10, 3, 8, true, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "box " << row.ixf << ".." << row.ixl);
    SetUp();
    main_grid(kTen, {1.0f, 1.0f, 1.0f}, {1.0f}, 2);
    embed(2, 1, row.ixf, row.ixl, 1, 3, 1, 1, row.r, 1, 1);
    EXPECT_EQ(IDLIM[2][3], row.cells);
    EXPECT_EQ(IDLIM[2][4], 1);
    EXPECT_EQ(bool(LFLINK[2][4]), row.west);
    EXPECT_EQ(bool(LFLINK[2][3]), row.east);
    EXPECT_EQ(IDLIM[2][1], 3);  // whole parent in y at ratio 1: no interface
    EXPECT_FALSE(LFLINK[2][1] || LFLINK[2][2]);
    if (!row.expect_centres.empty()) {
      EXPECT_EQ(centres(2, 3), row.expect_centres);
    }
    const float d = 1.0f / static_cast<float>(row.r);
    for (float w : widths(2, 3)) EXPECT_FLOAT_EQ(w, d);
    // Consecutive fine cells share faces.
    const auto c = centres(2, 3);
    for (size_t i = 1; i < c.size(); ++i) EXPECT_NEAR(c[i] - c[i - 1], d, 1e-5f);
  }
}

TEST_F(Mesh, NestedDomainUsesItsParentsCells) {
  main_grid(kTen, {1.0f}, {1.0f}, 3);
  embed(2, 1, 3, 6, 1, 1, 1, 1, 2, 1, 1);  // cells 1-2 in parent 2, then 0.5 wide from 2.0
  embed(3, 2, 5, 6, 1, 1, 1, 1, 2, 1, 1);  // parent cells 5, 6 of domain 2: 3.0..4.0
  EXPECT_EQ(IDLIM[3][3], 8);
  EXPECT_EQ(centres(3, 3), (std::vector<float>{2.625f, 2.875f, 3.125f, 3.375f, 3.625f, 3.875f,
                                               4.125f, 4.375f}));
}

// Extents with faces on parent faces: the cell beyond the face stays outside.
TEST_F(Mesh, ParentBoxOfAnExtent) {
  main_grid(kTen, {2.0f, 2.0f, 2.0f, 2.0f}, {5.0f});
  struct Row {
    float xmin, xmax, ymin, ymax;
    int ixf, ixl, iyf, iyl;
  };
  const std::vector<Row> rows = {
      {2.0f, 4.0f, 2.0f, 6.0f, 3, 4, 2, 3},   // all on faces
      {2.1f, 3.9f, 0.5f, 7.5f, 3, 4, 1, 4},   // inside cells
      {0.0f, 10.0f, 0.0f, 8.0f, 1, 10, 1, 4},  // the whole grid
      {4.5f, 4.5f, 3.0f, 3.0f, 5, 5, 2, 2},   // a point
  };
  const int32_t l = block(6);
  for (const Row& r : rows) {
    F[l + 1] = r.ymax, F[l + 2] = r.ymin, F[l + 3] = r.xmax, F[l + 4] = r.xmin;
    F[l + 5] = 100.0f, F[l + 6] = -100.0f;
    int32_t ixf, ixl, iyf, iyl, izf, izl;
    FGRNGE(1, l, ixf, ixl, iyf, iyl, izf, izl);
    EXPECT_EQ((std::vector<int>{ixf, ixl, iyf, iyl, izf, izl}),
              (std::vector<int>{r.ixf, r.ixl, r.iyf, r.iyl, 1, 1}))
        << r.xmin << ".." << r.xmax;
  }
  // FGRNG1 without LX: a single cell whose centre is not inside the range is dropped.
  int32_t i1, i2;
  FGRNG1(1, 4.0f, 4.2f, i1, i2, 3, false);
  EXPECT_EQ(i1, 5);
  EXPECT_EQ(i2, 4);
  FGRNG1(1, 4.2f, 4.8f, i1, i2, 3, false);
  EXPECT_EQ(i2, 5);
}

TEST_F(Mesh, FractionTablesOfEveryDomain) {
  main_grid({0.5f, 1.5f, 1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f}, 2);
  embed(2, 1, 2, 3, 1, 2, 1, 1, 2, 1, 1);
  FGFRAC();
  for (int32_t i = 1; i <= 4; ++i) EXPECT_NEAR(F[L0FRC[1][3] + i], F[XFRAC + i], 1e-6f);
  EXPECT_EQ(L0FRC[1][3], L0FRC[1][4]);
  // Domain 2: two 0.25 cells in parent 1, 0.75 in parent 2, 0.5 in parent 3, two 0.5 in
  // parent 4: high faces from 0.0 to 4.0.
  const std::vector<float> faces = {0.25f, 0.5f, 1.25f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
  ASSERT_EQ(IDLIM[2][3], 8);
  EXPECT_FLOAT_EQ(DOMEXT_OF(2, 3), 4.0f);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_NEAR(F[L0FRC[2][3] + i], faces[i - 1] / 4.0f, 1e-6f);
  EXPECT_FLOAT_EQ(F[L0FRC[2][3] + 8], 1.0f);
}

}  // namespace
}  // namespace braxo
