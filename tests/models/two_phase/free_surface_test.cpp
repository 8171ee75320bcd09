// GXSURF: the limited face values of the liquid fraction (uniform field, extremum, Courant
// number 1, each arm of the limiter, unequal widths, the mirror image for v < 0), the explicit
// convection into the SURN equation on a column and across the cyclic x boundary, the transient
// terms handed to a patch, and the liquid exit patch with its stop for a type without an area.
#include "models/two_phase/free_surface.hpp"

#include <gtest/gtest.h>

#include "control/time_step_words.hpp"
#include "util/access/storage_access.hpp"
#include "pair_slab.hpp"

namespace braxo {
namespace {

TEST(FreeSurfaceFaceValue, LimitedUpwindValues) {
  struct Case {
    const char* what;
    float uu, u, d, wuu, wu, wd, v, expected;
  };
  // dt 0.1: with v = 1 and unit widths the correction is 0.45*G.
  const Case cases[] = {
      {"uniform", 0.3f, 0.3f, 0.3f, 1, 1, 1, 1.0f, 0.3f},
      {"maximum at U", 0.2f, 0.9f, 0.4f, 1, 1, 1, 1.0f, 0.9f},
      {"minimum at U, v < 0", 0.8f, 0.1f, 0.5f, 1, 1, 1, -1.0f, 0.1f},
      {"Courant 1", 0.0f, 0.4f, 0.8f, 1, 1, 1, 10.0f, 0.4f},
      {"Courant 1, v < 0", 0.8f, 0.4f, 0.0f, 1, 1, 1, -10.0f, 0.4f},
      {"arm 2|gD|", 0.0f, 0.5f, 0.6f, 1, 1, 1, 1.0f, 0.59f},
      {"central arm", 0.0f, 0.4f, 0.8f, 1, 1, 1, 1.0f, 0.58f},
      {"arm 2|gU|", 0.4f, 0.5f, 1.0f, 1, 1, 1, 1.0f, 0.59f},
      {"mirror image of the central arm", 0.0f, 0.4f, 0.8f, 1, 1, 1, -1.0f, 0.58f},
      {"rising along x, v < 0: face on the low side", 0.8f, 0.4f, 0.0f, 1, 1, 1, -1.0f, 0.22f},
      {"unequal widths", 0.0f, 0.5f, 1.5f, 1, 1, 3, 1.0f, 0.725f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(free_surface_face_value(c.uu, c.u, c.d, c.wuu, c.wu, c.wd, c.v, 0.1f), c.expected,
                1e-6f)
        << c.what;
  }
}

class FreeSurface : public testing_support::PairSlab {
 protected:
  static constexpr int32_t kVfol = 19, kSurn = 20;
  FreeSurfaceState& S = free_surface_state;

  void grid(int32_t nx, int32_t ny) {
    use_grid(nx, ny);
    lay_out({{stdvar::U1, "U1", store(1), true},
             {stdvar::V1, "V1", store(3), true},
             {kVfol, "VFOL", store(5), false},
             {kSurn, "SURN", store(6), true}});
    NAME[kVfol] = "VFOL";
    NAME[kSurn] = "SURN";
    S = FreeSurfaceState{};
    call(1, 2);
    ASSERT_EQ(S.vfol, kVfol);
    ASSERT_EQ(S.surn, kSurn);
    S.cone = store(kFree);
    S.conn = store(kFree + 1);
    KXYDX = store(kFree + 2);
    KXYDY = store(kFree + 3);
    IVOL = store(kFree + 4);
    IAEX = store(kFree + 5);
    KMOUT1 = store(kFree + 6);
    CO = -store(kFree + 7);
    VAL = -store(kFree + 8);
    for (int32_t l : {KXYDX, KXYDY, IVOL}) set(l, [](int) { return 1.0f; });
    for (int32_t l : {KSU, KAP}) set(l, [](int) { return 0.0f; });
    DT = 0.1f;
    XCYCLE = false;
    W1AD = 0.0f;
    IXF = IYF = 1;
    IXL = nx;
    IYL = ny;
  }
  void fraction(std::vector<float> v) {
    set(M0F[kVfol], [&](int i) { return v[i - 1]; });
    set(M0F[kSurn], [&](int i) { return v[i - 1]; });  // the transient source cancels
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXSURF();
  }
  static void assemble() {
    INDVAR = kSurn;
    call(8, 12);
  }
};

TEST_F(FreeSurface, ColumnConvectionIsConservativeAndAddsTheTransientTerm) {
  grid(1, 4);
  fraction({1, 1, 0, 0});
  set(S.conn, [](int) { return 1.0f; });
  set(M0F[stdvar::V1], [](int) { return 1.0f; });
  assemble();
  // Faces 1 and 2 carry the full cells' 1, face 3 the empty cell's 0.
  EXPECT_EQ(cells(KSU, 4), (std::vector<float>{-1, 0, 1, 0}));
  EXPECT_EQ(cells(KAP, 4), (std::vector<float>{10, 10, 10, 10}));
}

TEST_F(FreeSurface, CyclicEastFaceJoinsTheLastColumnToTheFirst) {
  for (bool cyclic : {false, true}) {
    grid(3, 1);
    XCYCLE = cyclic;
    fraction({0, 0, 1});
    set(S.cone, [](int) { return 1.0f; });
    set(M0F[stdvar::U1], [](int) { return 1.0f; });
    assemble();
    EXPECT_EQ(cells(KSU, 3), cyclic ? (std::vector<float>{1, 0, -1}) : (std::vector<float>{0, 0, 0}))
        << cyclic;
  }
}

TEST_F(FreeSurface, HighFaceFluxIsCarriedToTheSlabAbove) {
  grid(1, 1);
  NZ = 3;
  lay_out({{stdvar::W1, "W1", store(7), true},
           {kVfol, "VFOL", store(5), false},
           {kSurn, "SURN", store(6), true}});
  for (int32_t iz = 1; iz <= 3; ++iz) F[L0WFZ(kVfol, iz) + 1] = iz < 3 ? 1.0f : 0.0f;
  F[M0F[kSurn] + 1] = F[M0F[kVfol] + 1];  // the transient source cancels
  F[M0F[stdvar::W1] + 1] = 1.0f;
  S.conh = store(kFree + 10);
  S.area = store(kFree + 11);
  KZDZ = store(kFree + 12);
  for (int32_t iz = 1; iz <= 3; ++iz) F[KZDZ + iz] = 1.0f;
  F[S.conh + 1] = 1.0f;
  std::vector<float> su;
  for (IZ = 1; IZ <= 3; ++IZ) {
    F[KSU + 1] = 0.0f;
    assemble();
    su.push_back(F[KSU + 1]);
  }
  // Full slabs 1 and 2 send their liquid up; the empty top slab receives it.
  EXPECT_EQ(su, (std::vector<float>{-1, 0, 1}));
}

TEST_F(FreeSurface, TransientPatchTakesOverTheTransientTerms) {
  grid(1, 2);
  fraction({0.5f, 0.5f});
  set(S.conn, [](int) { return 0.0f; });
  INDVAR = kSurn;
  call(13, 1);
  EXPECT_TRUE(S.transient_by_patch);
  EXPECT_EQ(cells(-CO, 2), (std::vector<float>{10, 10}));
  call(13, 12);
  EXPECT_EQ(cells(-VAL, 2), (std::vector<float>{0.5f, 0.5f}));
  assemble();
  EXPECT_EQ(cells(KAP, 2), (std::vector<float>{0, 0}));
}

TEST_F(FreeSurface, SolvedFractionBecomesTheOldOneOnceATimeStep) {
  grid(1, 2);
  set(M0F[kSurn], [](int i) { return 0.25f * i; });
  set(M0F[kVfol], [](int) { return 0.0f; });
  call(19, 1);
  call(19, 3);  // the last slab of the first sweep
  EXPECT_EQ(cells(M0F[kVfol], 2), (std::vector<float>{0.25f, 0.5f}));
  EXPECT_FALSE(S.copy);
  set(M0F[kSurn], [](int) { return 0.9f; });
  call(19, 3);  // a later sweep keeps the step's old fraction
  EXPECT_EQ(cells(M0F[kVfol], 2), (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(FreeSurface, KeepsTheFaceFluxesTheConvectionHandsOver) {
  grid(2, 2);
  KD9 = store(kFree + 10);  // the convection's work slab: velocity times area of each face
  set(KD9, [](int i) { return 0.5f * i; });
  INDVAR = stdvar::R1;
  IGR = 8;
  ISC = 8;
  NDIR = 1;
  GXSURF();
  EXPECT_EQ(cells(S.conn, 4), (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
  set(KD9, [](int i) { return -1.0f * i; });
  NDIR = 3;
  GXSURF();
  EXPECT_EQ(cells(S.cone, 4), (std::vector<float>{-1, -2, -3, -4}));
  EXPECT_EQ(cells(S.conn, 4), (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
}

TEST_F(FreeSurface, SetUpLeavesABandOfMixtureCells) {
  grid(1, 2);
  struct Case {
    float rlolim, ruplim, expected;
  };
  // RUPLIM left at 0 would make every cell with a trace of liquid a liquid cell.
  for (const Case c : {Case{1.0E-3f, 0.0f, 0.999f}, Case{0.0f, 0.0f, 1.0f},
                       Case{1.0E-3f, 0.9f, 0.9f}}) {
    RLOLIM = c.rlolim;
    RUPLIM = c.ruplim;
    call(1, 3);
    EXPECT_FLOAT_EQ(RUPLIM, c.expected) << c.rlolim << " " << c.ruplim;
  }
}

TEST_F(FreeSurface, LiquidExitPatch) {
  grid(1, 2);
  fraction({0.5f, 1.0f});
  set(KMOUT1, [](int) { return -4.0f; });
  DEN1 = -store(kFree + 9);
  set(-DEN1, [](int) { return 2.0f; });
  set(IAEX, [](int) { return 0.5f; });
  INDVAR = kSurn;
  ITYPE = TYPE_EAST;
  call(13, 13);
  EXPECT_NEAR(F[-VAL + 1], 2.0f, 1e-5f);  // 4*0.5/2/0.5
  EXPECT_NEAR(F[-VAL + 2], 4.0f, 1e-5f);

  testing_support::RecordedUnit screen(43);
  LUSCRN = 43;
  ITYPE = 1;  // CELL
  EXPECT_TRUE(stops([] { call(13, 13); }));
  const auto lines = screen.records();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("* Please Use Area Type For Exit Boundary"), std::string::npos);
  EXPECT_NE(lines[1].find("   Where Outflow of Liquid is Expected *"), std::string::npos);
}

}  // namespace
}  // namespace braxo
