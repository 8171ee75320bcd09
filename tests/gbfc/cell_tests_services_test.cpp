// The cell and face tests of the collocated body-fitted method, its CLFN flag words, the component
// and face functions, the Cartesian velocity items, the blocked-cell clearing, the face
// conductance, the neighbour indices, the direction-vector services and the relative wall speed.
#include <gtest/gtest.h>

#include <cmath>

#include "gbfc/cell_services.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "rundata/input/materials_table.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::box;

class GbfsCells : public testing_support::Gbfs {
 protected:
  static constexpr int32_t kVpor = 20, kPrps = 21, kEpor = 22;
  // A 3 x 2 x 2 box of unit cubes with VPOR, PRPS and EPOR stored; block 1 covers IX 1..2, so
  // column 3 lies in no block. Solid (1,1,1), vacuum (2,1,1), no porosity (1,2,2), and no area
  // porosity on the east face of (1,2,1).
  void blocked_grid() {
    grid_with(3, 2, 2, box(1, 1, 1));
    variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {7, "W1", true},
               {kVpor, "VPOR", false}, {kPrps, "PRPS", false}, {kEpor, "EPOR", false}});
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = 1; j <= 2; ++j)
        for (int32_t k = 1; k <= 2; ++k) {
          F[L0WF(kVpor) + gbfs_kp(i, j, k)] = 1.0f;
          F[L0WF(kEpor) + gbfs_kp(i, j, k)] = 1.0f;
          F[L0WF(kPrps) + gbfs_kp(i, j, k)] = 0.0f;
        }
    F[L0WF(kPrps) + gbfs_kp(1, 1, 1)] = SOLPRP;
    F[L0WF(kPrps) + gbfs_kp(2, 1, 1)] = VACPRP;
    F[L0WF(kVpor) + gbfs_kp(1, 2, 2)] = 0.0f;
    F[L0WF(kEpor) + gbfs_kp(1, 2, 1)] = 0.0f;
    ITEM1 = 9;
    patch("MBD1", 1, {1, 2, 1, 2, 1, 2});
    start_method();
  }
  static int32_t clfn(int32_t ix, int32_t iy, int32_t iz) {
    return word_int(gbst.CLFN + gbfs_k(ix, iy, iz));
  }
  static int32_t bits(std::initializer_list<int32_t> b) {
    uint32_t w = 0;
    for (int32_t k : b) w |= 1u << k;
    return static_cast<int32_t>(w);
  }
};

TEST_F(GbfsCells, FlowAndThermalTestsOfBlockedCellsAndFaces) {
  blocked_grid();
  const int32_t solid = gbfs_kp(1, 1, 1), vacuum = gbfs_kp(2, 1, 1), empty = gbfs_kp(1, 2, 2),
                plain = gbfs_kp(2, 2, 1), shut = gbfs_kp(1, 2, 1);
  const struct {
    const char* what;
    bool got, want;
  } kCases[] = {
      {"solid blocked for flow", CELBLK(solid), true},
      {"solid is a thermal cell", THCBLK(solid), false},
      {"solid in the temperature equation", VARBLK(ITEM1, solid), false},
      {"solid out of another equation", VARBLK(3, solid), true},
      {"vacuum blocked for flow", CELBLK(vacuum), true},
      {"vacuum out of the thermal cells", THCBLK(vacuum), true},
      {"no porosity blocked", CELBLK(empty), true},
      {"no porosity not thermal", THCBLK(empty), true},
      {"plain cell open", CELBLK(plain), false},
      {"face to a vacuum cell closed", FACBLK(plain, FACE_S), true},
      {"thermal face to a vacuum cell closed", THFBLK(plain, FACE_S), true},
      {"face to a plain cell open", FACBLK(plain, FACE_H), false},
      {"zero area porosity closes the face", FACBLK(shut, FACE_E), true},
      {"the same face seen from the east", FACBLK(plain, FACE_W), true},
      {"thermal face to a solid open", THFBLK(shut, FACE_S), false},
      {"any variable's face beside a solid", VFABLK(3, shut, FACE_S), true},
  };
  F[L0WF(kPrps) + plain] = PORPRP;
  EXPECT_TRUE(THCBLK(plain)) << "porous marker out of the thermal cells";
  EXPECT_TRUE(CELBLK(plain)) << "porous marker at or above SOLPRP blocked for flow";
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(GbfsCells, CellFlagWords) {
  blocked_grid();
  // Plain cell (2,2,1): thermal and flow; the high face open; north, east (block edges), low
  // (grid edge), south (vacuum) and west (no area porosity) closed.
  EXPECT_EQ(clfn(2, 2, 1), bits({1, 2, 5 + 2, 5 + 8}));
  // Solid (1,1,1): thermal only; its thermal faces north and high open.
  EXPECT_EQ(clfn(1, 1, 1), bits({1, 1 + 2, 5 + 2}));
  // Vacuum (2,1,1): neither a thermal nor a flow cell, no flow face open; its thermal faces
  // follow the neighbours alone (north to a plain cell, west to the solid, high).
  EXPECT_EQ(clfn(2, 1, 1), bits({1 + 2, 4 + 2, 5 + 2}));
  // Column 3 lies in no block: no flag bits, porosity 0, vacuum material, left out of the sums.
  for (int32_t iy = 1; iy <= 2; ++iy)
    for (int32_t iz = 1; iz <= 2; ++iz) {
      EXPECT_EQ(clfn(3, iy, iz), 0);
      EXPECT_EQ(F[L0WF(kVpor) + gbfs_kp(3, iy, iz)], 0.0f);
      EXPECT_EQ(F[L0WF(kPrps) + gbfs_kp(3, iy, iz)], VACPRP);
      EXPECT_TRUE(BITTST(word_int(L0FACE + gbfs_k(3, iy, iz)), 31));
      EXPECT_FALSE(BITTST(word_int(L0FACE + gbfs_k(2, iy, iz)), 31));
    }
  EXPECT_EQ(gbfs_block_cells, 8);
  EXPECT_TRUE(CLFFLO(gbfs_k(2, 2, 1)));
  EXPECT_TRUE(CLFOPN(gbfs_k(2, 2, 1), FACE_H));
  EXPECT_FALSE(CLFOPN(gbfs_k(2, 2, 1), FACE_W));
  EXPECT_FALSE(CLFOPN(gbfs_k(2, 2, 1), FACE_S));
  EXPECT_TRUE(CLFFAC(gbfs_k(1, 1, 1), FACE_N, true));
  EXPECT_FALSE(CLFFAC(gbfs_k(1, 1, 1), FACE_N, false));
  EXPECT_TRUE(CLFB12(gbfs_k(1, 1, 1), true));
  EXPECT_FALSE(CLFB12(gbfs_k(1, 1, 1), false));
}

TEST_F(GbfsCells, CyclicFacesOfAnXCyclicSlab) {
  grid_with(3, 1, 1, box(1, 1, 1));
  XCYCLE = true;
  KZXCY = 90000;
  F[KZXCY + 1] = 1.0f;
  flow_variables(false);
  start_method();
  EXPECT_EQ(clfn(3, 1, 1), bits({1, 2, 4 + 2, 4 + 8, 3 + 2, 3 + 8, 3 + 14}));
  EXPECT_EQ(clfn(1, 1, 1), bits({1, 2, 3 + 2, 3 + 8, 4 + 2, 4 + 8, 4 + 14}));
  EXPECT_TRUE(CLFCYC(gbfs_k(3, 1, 1), FACE_E));
  EXPECT_FALSE(CLFCYC(gbfs_k(2, 1, 1), FACE_E));
  // Neighbours: the east face of the last column wraps to column 1, the west of the first to NX.
  gbfs_cell = {0, 1, 0, 3, 0, 1, 0};
  EXPECT_EQ(BFNBPM(gbfs_k(3, 1, 1), true, FACE_E), gbfs_k(1, 1, 1));
  EXPECT_EQ(BFNBNM(gbfs_k(1, 1, 1), true, FACE_W), gbfs_k(3, 1, 1));
  EXPECT_EQ(BFNBPS(gbfs_kp(3, 1, 1), true, FACE_E), gbfs_kp(1, 1, 1));
  EXPECT_EQ(BFNBNS(gbfs_kp(1, 1, 1), true, FACE_W), gbfs_kp(3, 1, 1));
  EXPECT_EQ(BFNBPS(gbfs_kp(2, 1, 1), false, FACE_N), gbfs_kp(2, 1, 1) + 1);
  EXPECT_EQ(BFNBPM(gbfs_k(2, 1, 1), false, FACE_E), gbfs_k(3, 1, 1));
}

TEST_F(GbfsCells, ComponentAndFaceFunctions) {
  IUC1 = 11, IVC1 = 12, IWC1 = 13;
  NX = 4, NY = 3;
  const struct {
    int32_t ivar, face;
    bool u, v, w;
  } kComponents[] = {{11, 3, true, false, false}, {12, 1, false, true, false},
                     {13, 5, false, false, true}, {14, 0, false, false, false}};
  for (const auto& c : kComponents) {
    int32_t k = -1;
    bool u, v, w;
    SDRVC1(c.ivar, k, u, v, w);
    EXPECT_EQ(k, c.face);
    EXPECT_EQ(CMPFAC(c.ivar), c.face);
    EXPECT_EQ(u, c.u);
    EXPECT_EQ(v, c.v);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(ISCVEL(c.ivar), c.face != 0);
  }
  // Patch types: EAST, WEST, NORTH, SOUTH, HIGH, their walls; LOW, LWALL and the rest are low.
  const int32_t kTypes[][2] = {{2, 3}, {3, 4}, {4, 1}, {5, 2}, {6, 5}, {7, 6}, {17, 3},
                               {18, 4}, {19, 1}, {20, 2}, {21, 5}, {22, 6}, {1, 6}, {8, 6}, {23, 6}};
  for (const auto& t : kTypes) EXPECT_EQ(PTFACE(t[0]), t[1]) << t[0];
  EXPECT_EQ(TYPAX3(4), 3);
  EXPECT_EQ(TYPAX3(5), 1);
  EXPECT_EQ(TYPAX3(8), 5);
  EXPECT_EQ(TYPAX3(9), 0);
  EXPECT_EQ(FPLIDX(2, 3, 2, FACE_N), 2 + 4);
  EXPECT_EQ(FPLIDX(2, 3, 2, FACE_W), 3 + 3);
  EXPECT_EQ(FPLIDX(2, 3, 2, FACE_L), 3 + 3);
}

// Cells with edges (2,0,0), (1,1,0), (0,0,1).
void sheared(int32_t i, int32_t j, int32_t k, float* p) {
  p[0] = 2.0f * (i - 1) + (j - 1);
  p[1] = static_cast<float>(j - 1);
  p[2] = static_cast<float>(k - 1);
}

TEST_F(GbfsCells, CartesianItemsAndProjectionsInvertEachOther) {
  LSG[2] = true;
  grid_with(2, 2, 2, sheared);
  flow_variables(true);
  start_method();
  // Grid-direction components (u, v, w) of cell (1,1,1) give the Cartesian vector whose
  // projections on the unit CI, CJ, CK are (u, v, w); projecting back gives them again.
  value(IUC1, 1, 1, 1) = 0.3f;
  value(IVC1, 1, 1, 1) = -1.2f;
  value(IWC1, 1, 1, 1) = 0.7f;
  CRTGBF();
  const float ux = value(NUCRT, 1, 1, 1), uy = value(NVCRT, 1, 1, 1), uz = value(NWCRT, 1, 1, 1);
  EXPECT_NEAR(ux, 0.3f, 1e-6f);                      // along CI = x
  EXPECT_NEAR((ux + uy) / std::sqrt(2.0f), -1.2f, 1e-6f);  // along CJ = (1,1,0)/sqrt 2
  EXPECT_NEAR(uz, 0.7f, 1e-6f);
  float p1, p2, p3;
  BFUPRJ(1, 1, 1, p1, p2, p3);
  EXPECT_NEAR(p1, 0.3f, 1e-6f);
  EXPECT_NEAR(p2, -1.2f, 1e-6f);
  EXPECT_NEAR(p3, 0.7f, 1e-6f);
  float vx, vy, vz;
  BFUCOV(1, 1, 1, vx, vy, vz);
  EXPECT_NEAR(vx, ux, 1e-6f);
  EXPECT_NEAR(vy, uy, 1e-6f);
  EXPECT_NEAR(BFUCAR(IVC1, 1, 1, 1, 0.3f, -1.2f, 0.7f), uy, 1e-6f);
  EXPECT_NEAR(BFUCAR(99, 1, 1, 1, 0.3f, -1.2f, 0.7f), uz, 1e-6f);
  // The contravariant vector of I: (CJ x CK)/VOLUME.
  float bx, by, bz;
  BFCNTV(1, 1, 1, FACE_E, bx, by, bz);
  EXPECT_NEAR(bx, 0.5f, 1e-6f);
  EXPECT_NEAR(by, -0.5f, 1e-6f);
  // U parallel to G with |U| = phi gives no correction.
  value(IUC1, 2, 2, 2) = std::sqrt(2.0f);
  value(NUCRT, 2, 2, 2) = 1.0f;
  value(NVCRT, 2, 2, 2) = 1.0f;
  EXPECT_NEAR(BFUPCR(2, 2, 2, 3, 3, 0, IUC1, 5.0f), 0.0f, 1e-5f);
  // With the components Cartesian the items are copies.
  gbfs.lsg[2] = false;
  CRTGBF();
  EXPECT_EQ(value(NUCRT, 1, 1, 1), 0.3f);
  EXPECT_EQ(value(NVCRT, 1, 1, 1), -1.2f);
}

// Face velocities from the Cartesian items: the A vector of the face over its projected area
// times the velocity on open faces, 0.0 on closed ones; with LSG(2) the solved components are
// the projections of the items on the unit grid directions.
TEST_F(GbfsCells, FaceVelocitiesProjectedFromTheCartesianItems) {
  LSG[2] = true;
  grid_with(2, 2, 2, sheared);
  flow_variables(true);
  start_method();
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 1; ix <= 2; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        value(NUCRT, ix, iy, iz) = 1.0f;
        value(NVCRT, ix, iy, iz) = 2.0f;
        value(NWCRT, ix, iy, iz) = 3.0f;
      }
  PRJGBF();
  // East face (1,-1,0), area sqrt 2, projected area 1: u = (1 - 2) = -1; north (0, 2, 0) over
  // sqrt 2: v = 4 / sqrt 2; high: w = 3. The last cells' faces are closed.
  EXPECT_NEAR(value(3, 1, 1, 1), -1.0f, 1e-5f);
  EXPECT_NEAR(value(5, 1, 1, 1), 4.0f / std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(value(7, 1, 1, 1), 3.0f, 1e-5f);
  EXPECT_EQ(value(3, 2, 1, 1), 0.0f);
  EXPECT_NEAR(value(IUC1, 1, 1, 1), 1.0f, 1e-6f);                        // along CI = x
  EXPECT_NEAR(value(IVC1, 1, 1, 1), 3.0f / std::sqrt(2.0f), 1e-6f);      // along CJ
  EXPECT_NEAR(value(IWC1, 1, 1, 1), 3.0f, 1e-6f);
}

TEST_F(GbfsCells, BlockedCellsGetZeroItemsAndZeroSources) {
  blocked_grid();
  const int32_t l = 3000000;
  for (int32_t n = 1; n <= 12; ++n) F[l + n] = 5.0f;
  ZBLKWH(l, ITEM1);
  EXPECT_EQ(F[l + gbfs_k(1, 1, 1)], 5.0f);  // the solid stays in the temperature equation
  EXPECT_EQ(F[l + gbfs_k(2, 1, 1)], 0.0f);  // vacuum
  for (int32_t n = 1; n <= 12; ++n) F[l + n] = 5.0f;
  ZBLKWH(l, 3);
  EXPECT_EQ(F[l + gbfs_k(1, 1, 1)], 0.0f);
  EXPECT_EQ(F[l + gbfs_k(2, 2, 1)], 5.0f);
}

TEST_F(GbfsCells, ConductanceOfACubeFaceIsItsSide) {
  set_up_run(3, 3, 3, box(2, 2, 2));
  for (int32_t d : {FACE_N, FACE_E, FACE_H})
    EXPECT_NEAR(BFFCND(2, 2, 2, gbfs_k(2, 2, 2), gbfs_kp(2, 2, 2), d), 2.0f, 1e-6f) << d;
  float x, y, z;
  BFCNTV(2, 2, 2, FACE_N, x, y, z);
  EXPECT_NEAR(y, 0.5f, 1e-6f);
  EXPECT_NEAR(BFDVLN(gbfs_k(2, 2, 2), FACE_H), 2.0f, 1e-6f);
  BFUDV(gbfs_k(2, 2, 2), FACE_W, x, y, z);
  EXPECT_NEAR(x, 1.0f, 1e-6f);
  float wp, wn;
  BFWINT(2, 2, 2, gbfs_k(2, 2, 2), FACE_E, wp, wn);
  EXPECT_NEAR(wp, 0.5f, 1e-6f);
  EXPECT_NEAR(BFDPN(2, 2, 2, FACE_N), 2.0f, 1e-6f);
}

TEST_F(GbfsCells, VolumeSweptByATurningFace) {
  RSG[2] = -0.5f;  // the rate counts by its size
  set_up_run(1, 1, 1, [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = static_cast<float>(i - 1);
    p[1] = static_cast<float>(j);  // y from 1 to 2
    p[2] = static_cast<float>(k - 1);
  });
  EXPECT_NEAR(std::fabs(BFROTF(1, 1, 1, FACE_W)), 1.5f * 0.5f, 1e-6f);
  EXPECT_NEAR(BFROTF(1, 1, 1, FACE_H), 0.0f, 1e-6f);
  gbfs.GBRSGA = 0.0f;
  EXPECT_EQ(BFROTF(1, 1, 1, FACE_W), 0.0f);
}

// The relative speed at a north wall: the cell's Cartesian velocity (1, 0, 0) against the wall's.
class GbfsWallSpeed : public testing_support::Gbfs {
 protected:
  static constexpr int32_t kTables = 1500000, kBlock = 1500100;
  void wall(const std::string& name, float uc1_value, bool with_coval) {
    RSG[2] = 0.5f;
    grid_with(2, 1, 1, box(1, 1, 1));
    flow_variables(true);
    NUMPAT = 0;
    const int32_t ip = patch(name, 19, {1, 2, 1, 1, 1, 1});
    // COVAL of UC1 on the patch, then the empty tables of the other variables.
    const int32_t q = I0PAT + 10 * NUMPAT;
    NPATCV = 10 * NUMPAT + (with_coval ? 4 : 0);
    for (int32_t w = 1; w <= NPHI; ++w) {
      I0PHCV[w] = I0PAT + NPATCV;
      I0PHCL[w] = 0;
    }
    if (with_coval) {
      I0PHCV[11] = q;
      I0PHCL[11] = 4;
      F[q + 1] = static_cast<float>(ip);
      F[q + 2] = 1.0f;
      F[q + 3] = uc1_value;
      F[q + 4] = 0.0f;
    }
    // The patch-wise RLVL block of the wall.
    IR1 = 1;
    IR2 = 1;
    pwv_h0 = pwv_h1 = 0;
    pwv_h2 = 1;
    L0PWV[PV_RLVL] = kTables;
    set_word_int(kTables + 1, kBlock);
    start_method();
    for (int32_t ix = 1; ix <= 2; ++ix) value(NUCRT, ix, 1, 1) = 1.0f;
    BFRLVL(ip, 1);
  }
};

TEST_F(GbfsWallSpeed, RestingMovingAndTurningWalls) {
  const struct {
    const char* name;
    float coval;
    bool with_coval;
    float want;
  } kCases[] = {
      {"NWALL", 0.0f, false, 1.0f},
      {"NWALL", 0.4f, true, 0.6f},
      {"NWALL", SAME, true, 1.0f},
      {"RTWALL", 0.0f, false, 0.5f},  // the wall moves at 0.5 * y = 0.5 along x
  };
  testing_support::set_special_values();
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.coval);
    wall(c.name, c.coval, c.with_coval);
    EXPECT_NEAR(F[kBlock + 1], c.want, 1e-6f);
    EXPECT_NEAR(F[kBlock + 2], c.want, 1e-6f);
  }
}

}  // namespace
}  // namespace braxo
