// The body forces, wall friction, sliding source and direction porosity of the Cartesian velocity
// components, against hand values.
#include <gtest/gtest.h>

#include <cmath>

#include "multiblock/velocity_source_terms.hpp"
#include "rundata/run_state.hpp"
#include "unstructured_grid.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredGrid;

class VelocitySourceTerms : public UnstructuredGrid {
 protected:
  static constexpr int32_t kW = 21, kT = 22, kH = 23, kB = 24, kC = 25;
  void variables() {
    lay_out({{kW, "WC1", field()}, {kT, "TEM1", field()}, {kH, "H1", field()}, {kB, "B1", field()},
             {kC, "C1", field()}});
    method_words();
    for (const int32_t n : {kW, kT, kH, kB, kC}) IPHUN[n] = L0WF(n);
    ITERMS[kW] = 11;
    INDVAR = kW;
    RHO1 = 2.0f;
  }
};

// The four buoyancy laws on a W component of a Cartesian cell (e along z, length DZ); law 3 in
// its enthalpy form takes the whole-field specific heat at the cell, and without one in three
// dimensions the constant, never the slab store of another slab.
TEST_F(VelocitySourceTerms, BuoyancyLaws) {
  grid_with_patches(2, 2, 2);
  variables();
  at_field(IPHUN[kT], 2, 1, 2) = 30.0f;
  at_field(IPHUN[kH], 2, 1, 2) = 800.0f;
  at_field(IPHUN[kB], 2, 1, 2) = 3.0f;
  at_field(IPHUN[kC], 2, 1, 2) = 5.0f;
  BUOYC = -9.0f;
  const float dz = 0.5f;
  auto buoy = [&]() { return UNBUOY(2, 1, 2, 0.0f, 0.0f, dz, dz); };
  mb_buoyancy_law = 1;
  EXPECT_FLOAT_EQ(buoy(), 2.0f * -9.0f);
  mb_buoyancy_law = 2;
  BUOYE = 0.5f;
  EXPECT_FLOAT_EQ(buoy(), 2.0f * (1.0f - 0.5f / 2.0f) * -9.0f);
  mb_buoyancy_law = 3;
  BUOYE = 20.0f;
  DVO1DT = 0.01f;
  ITEM1 = kT;
  EXPECT_FLOAT_EQ(buoy(), 2.0f * 0.01f * (20.0f - 30.0f) * -9.0f);
  ITEM1 = 0;
  IENTH1 = kH;
  CP1 = 4.0f;
  KCP1 = slab_store();
  for (int32_t i = 1; i <= NXNY; ++i) F[KCP1 + i] = 1000.0f;  // the slab in hand, not slab 2
  EXPECT_FLOAT_EQ(buoy(), 2.0f * (0.01f / 4.0f) * (20.0f - 800.0f) * -9.0f);
  KCPWF = uniform(8.0f);
  at_cell(KCPWF, 2, 1, 2) = 10.0f;
  EXPECT_FLOAT_EQ(buoy(), 2.0f * (0.01f / 10.0f) * (20.0f - 800.0f) * -9.0f);
  mb_buoyancy_law = 4;
  BUOYA = 1.0f, BUOYB = 0.5f;
  IBUOYB = kB, IBUOYC = kC;
  EXPECT_FLOAT_EQ(buoy(), 2.0f * (1.0f + 0.5f * 3.0f - 9.0f * 5.0f));
}

// The rotating frame about z: Coriolis alone with IROTAA = 1, the centrifugal force added else.
TEST_F(VelocitySourceTerms, RotatingFrame) {
  grid_with_patches(2, 2, 1);
  variables();
  const int32_t vx = stored([](int32_t, int32_t, int32_t) { return 0.3f; });
  const int32_t vy = stored([](int32_t, int32_t, int32_t) { return -0.2f; });
  mb_velocity_vector[0] = vx, mb_velocity_vector[1] = vy;
  OMEGA[3] = 2.0f;
  ANGVEL = 2.0f;
  IROTAA = 1;
  // U component: e = (DX, 0, 0).
  EXPECT_FLOAT_EQ(UNROTF(2, 1, 1, 0.5f, 0.0f, 0.0f, 0.5f), -2.0f * (-2.0f * 2.0f * -0.2f));
  EXPECT_FLOAT_EQ(UNROTF(2, 1, 1, 0.0f, 0.5f, 0.0f, 0.5f), -2.0f * (2.0f * 2.0f * 0.3f));
  IROTAA = 0;
  KXXG = words(3), KYYG = words(3), KZZG = words(2);
  F[KXXG + 2] = 1.5f, F[KYYG + 1] = 0.25f;
  ROTAXA = 0.5f, ROTAYA = -0.75f;
  EXPECT_FLOAT_EQ(UNROTF(2, 1, 1, 0.5f, 0.0f, 0.0f, 0.5f), -2.0f * (-4.0f * 1.0f + 0.8f));
  EXPECT_FLOAT_EQ(UNROTF(2, 1, 1, 0.0f, 0.5f, 0.0f, 0.5f), -2.0f * (-4.0f * 1.0f + 1.2f));
}

// Friction Gamma*2*area/width of a flagged face; nothing on a wall-patch face; the south face of
// the first row takes its area from the cell's own row, not from the column before.
TEST_F(VelocitySourceTerms, WallFriction) {
  grid_with_patches(2, 2, 1);
  variables();
  cartesian({0.0f, 1.0f, 3.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, 4.0f});
  KYDY = words(3);
  F[KYDY + 1] = F[KYDY + 2] = 0.5f;
  KGAMMA = uniform(0.1f);
  at_field(IPHUN[kW], 2, 1) = 3.0f;
  const int32_t l = cell_index(2, 1, 1);
  const float t_south = 0.1f * 2.0f * (2.0f * 4.0f) / 0.5f;  // DX = 2 of column 2
  UNWFRC(2, 1, 1, l, at(0, 2, 1), 2, kW, int64_t{K3AP} + l, int64_t{K3SU} + l);
  EXPECT_FLOAT_EQ(F[K3AP + l], t_south);
  EXPECT_FLOAT_EQ(F[K3SU + l], -t_south * 3.0f);
  const float t_east = 0.1f * 2.0f * (0.5f * 4.0f) / 2.0f;
  UNWFRC(2, 1, 1, l, at(0, 2, 1), 3, kW, int64_t{K3AP} + l, int64_t{K3SU} + l);
  EXPECT_FLOAT_EQ(F[K3AP + l], t_south + t_east);
  set_flag(2, 1, 1, 24);  // a wall patch on the east face: the wall treatment's
  UNWFRC(2, 1, 1, l, at(0, 2, 1), 3, kW, int64_t{K3AP} + l, int64_t{K3SU} + l);
  EXPECT_FLOAT_EQ(F[K3AP + l], t_south + t_east);
}

// A sliding interface: the coarse fixed block's row meets two moving cells a face. The source of
// each face is (inflow + D) times the block's velocity, with the same velocity on either side, so
// that what the fixed side gains the moving side loses.
TEST_F(VelocitySourceTerms, SlidingInterface) {
  grid_with_patches(4, 4, 1);
  close_boundaries();
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 1, 4, 3, 4, 1, 1);
  patch("MBS1-2", 4, 1, 2, 2, 2, 1, 1);
  patch("MBS2-1", 5, 1, 4, 3, 3, 1, 1);
  more_subface_stores();
  build_links(2);
  ASSERT_TRUE(SLIDE);
  variables();
  face_geometry(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  flux_stores();
  KGAMMA = uniform(0.5f);
  sliding_shift = true;
  SLDSPD = 2.0f;
  SLDSGN = 1;
  RGNBOX[1] = 1, RGNBOX[2] = 4, RGNBOX[3] = 3, RGNBOX[4] = 4, RGNBOX[5] = RGNBOX[6] = 1;
  const float area[3] = {0.0f, 0.25f, 0.75f};
  for (const int32_t ix : {1, 2}) {
    float* a = slots(subface::AREA, 1, cell_index(ix, 2, 1));
    a[1] = area[1], a[2] = area[2];
  }
  UNSLDS(kW);
  // Fixed side: sgn -1, velocity -2: +2*D; moving side: sgn +1: -2*D; D = 0.5*area/1.
  EXPECT_FLOAT_EQ(at_cell(K3SU, 1, 2), 2.0f * 0.5f * (0.25f + 0.75f));
  EXPECT_FLOAT_EQ(at_cell(K3SU, 1, 3), -2.0f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(at_cell(K3SU, 4, 3), -2.0f * 0.5f * 0.75f);
  double total = 0.0;
  for (int32_t l = 1; l <= cells(); ++l) total += F[K3SU + l];
  EXPECT_NEAR(total, 0.0, 1e-6);
}

// UNAVNZ, and the x porosity of a row of three cells from its east-face porosities.
TEST_F(VelocitySourceTerms, DirectionPorosity) {
  EXPECT_EQ(UNAVNZ(0.0f, 0.0f), 0.0f);
  EXPECT_EQ(UNAVNZ(0.0f, 0.4f), 0.4f);
  EXPECT_EQ(UNAVNZ(0.4f, 0.0f), 0.4f);
  EXPECT_FLOAT_EQ(UNAVNZ(0.2f, 0.6f), 0.4f);
  grid_with_patches(3, 1, 1);
  variables();
  mb_epor = stored([](int32_t ix, int32_t, int32_t) { return ix == 1 ? 0.2f : ix == 2 ? 0.6f : 0.8f; });
  DIFZ = uniform(9.0f);
  int32_t p = 0;
  bool flag = false;
  UNPORC(p, 3, flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(p, DIFZ);
  EXPECT_FLOAT_EQ(F[p + 1], 0.2f);
  EXPECT_FLOAT_EQ(F[p + 2], 0.4f);
  EXPECT_FLOAT_EQ(F[p + 3], 0.6f);
}

}  // namespace
}  // namespace braxo
