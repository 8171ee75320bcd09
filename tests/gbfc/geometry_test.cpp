// The geometry of the collocated body-fitted method against values worked out by hand: a box of
// unit cubes, sheared cells, cells of growing width, the same grids turned and moved, and the
// stops on degenerate and left-handed cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/geometry_passes.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_fixture.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::CornerFunction;
using testing_support::turn;
using testing_support::turned;

class GbfsGeometry : public testing_support::Gbfs {};

const float kRoot2 = std::sqrt(2.0f);

void expect_vector(std::array<float, 3> got, std::array<float, 3> want, float tol, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " component " << c;
}

TEST_F(GbfsGeometry, UnitCubesOfABox) {
  LSG[5] = true;
  set_up_run(3, 3, 3, box(1, 1, 1));
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        SCOPED_TRACE(testing::Message() << ix << " " << iy << " " << iz);
        EXPECT_FLOAT_EQ(item_at(XP, ix, iy, iz), ix - 0.5f);
        EXPECT_FLOAT_EQ(item_at(YP, ix, iy, iz), iy - 0.5f);
        EXPECT_FLOAT_EQ(item_at(ZP, ix, iy, iz), iz - 0.5f);
        for (int32_t it : {ASURFN, ASURFS, ASURFE, ASURFW, ASURFH, ASURFL, DHXPE, DHYPN, DHZPH, VOLUME})
          EXPECT_FLOAT_EQ(item_at(it, ix, iy, iz), 1.0f) << BFCITM[it];
        expect_vector(direction(FACE_E, ix, iy, iz), {1, 0, 0}, 1e-6f, "CI");
        expect_vector(direction(FACE_N, ix, iy, iz), {0, 1, 0}, 1e-6f, "CJ");
        expect_vector(direction(FACE_H, ix, iy, iz), {0, 0, 1}, 1e-6f, "CK");
        // Distances: 1 to the next centre, 0.5 to the boundary face beyond the last cell.
        EXPECT_FLOAT_EQ(item_at(DXGPE, ix, iy, iz), ix == 3 ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(item_at(DYGPN, ix, iy, iz), iy == 3 ? 0.5f : 1.0f);
        // Weights 0.5 except 1.0 at the last cell; the minus-side weight of a first cell is
        // never written.
        EXPECT_FLOAT_EQ(store_at(gbst.WFIM, ix, iy, iz), ix == 3 ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(store_at(gbst.WFIP, ix, iy, iz), ix == 1 ? 0.0f : 0.5f);
        EXPECT_FLOAT_EQ(item_at(APROJE, ix, iy, iz), ix == 3 ? 0.0f : 1.0f);
        EXPECT_NEAR(store_at(gbst.BIXC, ix, iy, iz), 1.0f, 1e-6f);
      }
  const struct {
    int32_t face;
    std::array<float, 3> normal;
  } kNormals[] = {{1, {0, 1, 0}}, {2, {0, -1, 0}}, {3, {1, 0, 0}},
                  {4, {-1, 0, 0}}, {5, {0, 0, 1}}, {6, {0, 0, -1}}};
  for (const auto& c : kNormals) {
    float n[3], a;
    BFFNRM(2, 2, 2, c.face, n[0], n[1], n[2], a);
    EXPECT_FLOAT_EQ(a, 1.0f);
    expect_vector({n[0], n[1], n[2]}, c.normal, 1e-6f, "normal");
  }
}

// Cells with edges (2,0,0), (1,1,0), (0,0,1), plain and turned 30 degrees about z and moved:
// scalars stay, vectors turn.
struct Placement {
  float degrees;
  float ox, oy, oz;
};
class GbfsShearedCells : public testing_support::Gbfs,
                         public testing::WithParamInterface<Placement> {};

CornerFunction sheared() {
  return [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = 2.0f * (i - 1) + (j - 1);
    p[1] = static_cast<float>(j - 1);
    p[2] = static_cast<float>(k - 1);
  };
}

TEST_P(GbfsShearedCells, AreasThicknessesVectorsAndVolume) {
  const Placement pl = GetParam();
  set_up_run(2, 2, 2, turned(sheared(), pl.degrees, pl.ox, pl.oy, pl.oz));
  const float tol = 2e-6f;
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 1; ix <= 2; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        SCOPED_TRACE(testing::Message() << ix << " " << iy << " " << iz);
        EXPECT_NEAR(item_at(VOLUME, ix, iy, iz), 2.0f, tol);
        EXPECT_NEAR(item_at(ASURFN, ix, iy, iz), 2.0f, tol);
        EXPECT_NEAR(item_at(ASURFE, ix, iy, iz), kRoot2, tol);
        EXPECT_NEAR(item_at(ASURFH, ix, iy, iz), 2.0f, tol);
        EXPECT_NEAR(item_at(DHYPN, ix, iy, iz), 1.0f, tol);
        EXPECT_NEAR(item_at(DHXPE, ix, iy, iz), kRoot2, tol);
        EXPECT_NEAR(item_at(DHZPH, ix, iy, iz), 1.0f, tol);
        expect_vector(direction(FACE_E, ix, iy, iz), turn({2, 0, 0}, pl.degrees), tol, "CI");
        expect_vector(direction(FACE_N, ix, iy, iz), turn({1, 1, 0}, pl.degrees), tol, "CJ");
        expect_vector(direction(FACE_H, ix, iy, iz), {0, 0, 1}, tol, "CK");
        expect_vector({store_at(gbst.BIXC, ix, iy, iz), store_at(gbst.BIYC, ix, iy, iz),
                       store_at(gbst.BIZC, ix, iy, iz)},
                      turn({0.5f, -0.5f, 0}, pl.degrees), tol, "B of I");
        float n[3], a;
        BFFNRM(ix, iy, iz, FACE_E, n[0], n[1], n[2], a);
        expect_vector({n[0], n[1], n[2]}, turn({1 / kRoot2, -1 / kRoot2, 0}, pl.degrees), tol,
                      "east normal");
      }
  EXPECT_NEAR(item_at(APROJE, 1, 1, 1), 1.0f, tol);
  EXPECT_NEAR(item_at(APROJN, 1, 1, 1), kRoot2, tol);
  EXPECT_NEAR(item_at(DXGPE, 1, 1, 1), 2.0f, tol);
  EXPECT_NEAR(item_at(DYGPN, 1, 1, 1), kRoot2, tol);
  // Beyond the last cell: the distance to the boundary face centre.
  EXPECT_NEAR(item_at(DXGPE, 2, 1, 1), 1.0f, tol);
  float x, y, z;
  BFCENT(1, 1, 1, gbfs_k(1, 1, 1), x, y, z);
  const auto c = turn({1.5f, 0.5f, 0.5f}, pl.degrees);
  expect_vector({x, y, z}, {c[0] + pl.ox, c[1] + pl.oy, c[2] + pl.oz}, tol, "centre");
}

INSTANTIATE_TEST_SUITE_P(Placements, GbfsShearedCells,
                         testing::Values(Placement{0, 0, 0, 0}, Placement{30, 5, -3, 2}),
                         [](const auto& info) {
                           return std::string(info.param.degrees == 0 ? "Plain" : "TurnedAndMoved");
                         });

// Widths 1, 2, 4 along x, one cell high (2) and deep (1), interpolation weights on.
TEST_P(GbfsShearedCells, GrowingWidthsInOneRow) {
  const Placement pl = GetParam();
  LSG[5] = true;
  const float xs[4] = {0, 1, 3, 7};
  set_up_run(3, 1, 1,
             turned([&](int32_t i, int32_t j, int32_t k, float* p) {
               p[0] = xs[i - 1];
               p[1] = 2.0f * (j - 1);
               p[2] = static_cast<float>(k - 1);
             },
                    pl.degrees, pl.ox, pl.oy, pl.oz));
  const float tol = 2e-6f;
  const float weight[3] = {2.0f / 3.0f, 2.0f / 3.0f, 1.0f};
  const float dxgpe[3] = {1.5f, 3.0f, 2.0f};
  for (int32_t ix = 1; ix <= 3; ++ix) {
    SCOPED_TRACE(ix);
    EXPECT_NEAR(store_at(gbst.WFIM, ix, 1, 1), weight[ix - 1], tol);
    EXPECT_NEAR(item_at(DXGPE, ix, 1, 1), dxgpe[ix - 1], tol);
    expect_vector(direction(FACE_E, ix, 1, 1), turn({xs[ix] - xs[ix - 1], 0, 0}, pl.degrees), tol, "CI");
    // NY = 1: the north and south faces are closed, CJ is the height vector.
    expect_vector(direction(FACE_N, ix, 1, 1), turn({0, 2, 0}, pl.degrees), tol, "CJ");
    EXPECT_NEAR(item_at(VOLUME, ix, 1, 1), 2.0f * (xs[ix] - xs[ix - 1]), tol * 8);
  }
}

TEST_F(GbfsGeometry, FaceWithAllCornersInOnePointHasNoAreaAndNoNormal) {
  grid_with(1, 1, 1, [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = static_cast<float>(i - 1);
    p[1] = static_cast<float>(j - 1);
    p[2] = static_cast<float>(k - 1);
    if (j == 2) p[0] = p[2] = 0.0f;  // the north face shrinks to the point (0, 1, 0)
  });
  float n[3] = {9, 9, 9}, a = 9;
  BFFNRM(1, 1, 1, FACE_N, n[0], n[1], n[2], a);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[1], 0.0f);
  EXPECT_EQ(n[2], 0.0f);
}

// A mirrored grid is left-handed, a column of no width has a direction vector of no length: both
// stop naming the cell before anything infinite is stored.
TEST_F(GbfsGeometry, DegenerateAndLeftHandedCellsStopNamingTheCell) {
  const struct {
    const char* what;
    CornerFunction corners;
    const char* cell;
  } kCases[] = {
      {"mirrored", [](int32_t i, int32_t j, int32_t k, float* p) {
         p[0] = -static_cast<float>(i - 1);
         p[1] = static_cast<float>(j - 1);
         p[2] = static_cast<float>(k - 1);
       }, "IX=1 IY=1 IZ=1"},
      {"flat column", [](int32_t i, int32_t j, int32_t k, float* p) {
         p[0] = static_cast<float>(i < 3 ? i - 1 : 1);  // column 2 has no width
         p[1] = static_cast<float>(j - 1);
         p[2] = static_cast<float>(k - 1);
       }, "IX=2 IY=1 IZ=1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    grid_with(2, 2, 2, c.corners);
    flow_variables(false);
    EXPECT_THROW(start_method(), ProgramStop);
    EXPECT_TRUE(shown(c.cell)) << shown_lines();
    EXPECT_TRUE(shown("degenerate or left-handed cell"));
  }
}

}  // namespace
}  // namespace braxo
