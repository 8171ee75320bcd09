// The updates after the solutions: UNFVEL on a row of three cells by hand, the face
// interpolation, the pressure correction (its relaxation, the faces it corrects, the link slots)
// and the automatic false time step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "multiblock/velocity_pressure_updates.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "unstructured_grid.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredGrid;

class VelocityUpdates : public UnstructuredGrid {
 protected:
  static constexpr int32_t kUC1 = 21;
  // A row of three unit cells in x (walls at both ends), UC1 with its stores, P1 and U1.
  void row() {
    grid_with_patches(3, 1, 1);
    close_boundaries();
    lay_out({{stdvar::P1, "P1", field()}, {stdvar::U1, "U1", field()}, {kUC1, "UC1", field()}});
    method_words();
    cartesian({0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, 1.0f}, {0.0f, 1.0f});
    for (const int32_t n : {stdvar::P1, stdvar::U1, kUC1}) IPHUN[n] = L0WF(n);
    mb_vel[stdvar::U1] = IPHUN[stdvar::U1];
    ITERMS[kUC1] = 11;
    NUC1 = kUC1;
    KSUFV[1] = words(3), KDFACE[1] = words(3);
  }
  void set(int32_t store, std::vector<float> v, bool field_index = false) {
    for (int32_t ix = 1; ix <= 3; ++ix) (field_index ? at_field(store, ix, 1) : at_cell(store, ix, 1)) = v[ix - 1];
  }
  float get(int32_t store, int32_t ix, bool field_index = false) {
    return field_index ? at_field(store, ix, 1) : at_cell(store, ix, 1);
  }
};

// The increments of the neighbours join the source, the component takes its increment, and the
// plus faces get D and the predicted velocity by momentum interpolation; a closed plus face gets
// 0 and 0. The solver's diagonal is left as the solver left it.
TEST_F(VelocityUpdates, FaceVelocitiesOfRow) {
  row();
  set(K3AE, {0.5f, 0.5f, 0.0f});
  set(K3AW, {0.0f, 0.4f, 0.4f});
  set(KSOL, {0.1f, 0.2f, 0.3f});
  set(KSUFV[1], {1.0f, 2.0f, 3.0f});
  set(DIAG, {2.0f, 4.0f, 5.0f});
  set(IPHUN[kUC1], {1.0f, 1.5f, 2.0f}, true);
  set(IPHUN[stdvar::U1], {0.9f, 1.8f, 0.0f}, true);
  set(IPHUN[stdvar::P1], {3.0f, 2.0f, 0.5f}, true);
  UNFVEL(kUC1, KSOL);
  for (int32_t ix = 1; ix <= 3; ++ix) EXPECT_EQ(get(KSOL, ix), 0.0f);
  EXPECT_FLOAT_EQ(get(IPHUN[kUC1], 1, true), 1.1f);
  EXPECT_FLOAT_EQ(get(IPHUN[kUC1], 3, true), 2.3f);
  // Pseudo-velocities 0.5*old + S/DIAG: 1.05, 1.2975, 1.616; d = 1/DIAG.
  EXPECT_FLOAT_EQ(get(KDFACE[1], 1), 0.5f * (0.5f + 0.25f));
  EXPECT_FLOAT_EQ(get(KSUFV[1], 1), 0.5f * 0.9f + 0.5f * (1.05f + 1.2975f) + 1.0f * 0.375f);
  EXPECT_FLOAT_EQ(get(KDFACE[1], 2), 0.5f * (0.25f + 0.2f));
  EXPECT_FLOAT_EQ(get(KSUFV[1], 2), 0.9f + 0.5f * (1.2975f + 1.616f) + 1.5f * 0.225f);
  EXPECT_EQ(get(KDFACE[1], 3), 0.0f);
  EXPECT_EQ(get(KSUFV[1], 3), 0.0f);
  EXPECT_EQ(get(DIAG, 2), 4.0f);
}

// A converged field (no increment) keeps its face velocities whatever relaxes the component:
// with the method's factor 0.5 or 0.8 and a false time step that adds 10 or 1 (1 kg a cell) to
// centre coefficients of 2, 4 and 5, faces at the unrelaxed interpolation stay there. By hand,
// the pseudo-velocities old + S/a are 1.5, 2 and 2.6, D the mean 1/a, and the faces take
// 0.5 (1.5 + 2) - (2 - 3) 0.375 and 0.5 (2 + 2.6) - (0.5 - 2) 0.225.
TEST_F(VelocityUpdates, ConvergedFaceVelocityKeepsNoRelaxation) {
  const float a[3] = {2.0f, 4.0f, 5.0f};
  const float unrelaxed[2] = {2.125f, 2.6375f};
  struct Case {
    float alpha, dtfals;
    bool at_rest;  // U1 starts at the unrelaxed interpolation
  };
  for (const Case c : {Case{1.0f, 0.0f, false}, Case{0.5f, 0.1f, true}, Case{0.8f, 1.0f, true},
                       Case{0.5f, 0.0f, true}}) {
    SCOPED_TRACE(::testing::Message() << "relaxation " << c.alpha << ", DTFALS " << c.dtfals);
    row();
    ISLN[kUC1] = 6;  // stored and solved, not explicit: its equation takes the false step
    RHO1 = 1.0f;
    mb_velocity_relaxation = c.alpha;
    DTFALS[kUC1] = c.dtfals;
    const float step = c.dtfals > 0.0f ? 1.0f / c.dtfals : 0.0f;
    set(KSUFV[1], {1.0f, 2.0f, 3.0f});
    set(DIAG, {(a[0] + step) / c.alpha, (a[1] + step) / c.alpha, (a[2] + step) / c.alpha});
    set(IPHUN[kUC1], {1.0f, 1.5f, 2.0f}, true);
    set(IPHUN[stdvar::U1], c.at_rest ? std::vector<float>{unrelaxed[0], unrelaxed[1], 0.0f}
                                     : std::vector<float>{9.0f, 9.0f, 0.0f}, true);
    set(IPHUN[stdvar::P1], {3.0f, 2.0f, 0.5f}, true);
    UNFVEL(kUC1, KSOL);
    EXPECT_NEAR(get(KSUFV[1], 1), unrelaxed[0], 2e-6);
    EXPECT_NEAR(get(KSUFV[1], 2), unrelaxed[1], 2e-6);
    EXPECT_EQ(get(IPHUN[kUC1], 2, true), 1.5f);
  }
}

// One-sided where either cell carries a flag, the means otherwise.
TEST_F(VelocityUpdates, FaceInterpolation) {
  row();
  set(DIFX, {0.0f, 0.0f, 1.0f});
  set(ZINC, {2.0f, 4.0f, 6.0f});
  set(KSOL, {1.0f, 3.0f, 5.0f});
  float df = 0.0f, uf = 0.0f;
  UNFINT(1, 1, DIFX, ZINC, KSOL, 0.5f, df, uf);
  EXPECT_FLOAT_EQ(df, 1.5f);
  EXPECT_FLOAT_EQ(uf, 2.0f);
  UNFINT(2, 1, DIFX, ZINC, KSOL, 0.5f, df, uf);
  EXPECT_FLOAT_EQ(df, 2.0f);
  EXPECT_FLOAT_EQ(uf, 3.0f);
}

// The pressure moves by the relaxed correction: a negative DTFALS(1) is the factor, any other
// value (the default false step 1.0E9 too) leaves the correction whole. Each open plus face
// loses D times the correction difference; the correction store is cleared; a solid cell keeps
// its pressure.
TEST_F(VelocityUpdates, PressureCorrection) {
  struct Case {
    float dtfals, omega;
  };
  for (const Case c : {Case{1.0e9f, 1.0f}, Case{-0.5f, 0.5f}, Case{0.0f, 1.0f}}) {
    row();
    DTFALS[1] = c.dtfals;
    set(IPHUN[stdvar::P1], {1.0f, 1.0f, 1.0f}, true);
    set(IPHUN[stdvar::U1], {1.0f, 1.0f, 0.0f}, true);
    set(KDFACE[1], {0.5f, 0.25f, 0.0f});
    set(KSOL, {0.2f, -0.1f, 0.4f});
    set_flag(3, 1, 1, 13);
    UNPCOS(KSOL);
    EXPECT_FLOAT_EQ(get(IPHUN[stdvar::P1], 1, true), 1.0f + 0.2f * c.omega) << c.dtfals;
    EXPECT_FLOAT_EQ(get(IPHUN[stdvar::P1], 2, true), 1.0f - 0.1f * c.omega);
    EXPECT_EQ(get(IPHUN[stdvar::P1], 3, true), 1.0f);
    EXPECT_FLOAT_EQ(get(IPHUN[stdvar::U1], 1, true), 1.0f + 0.3f * 0.5f);
    EXPECT_FLOAT_EQ(get(IPHUN[stdvar::U1], 2, true), 1.0f - 0.5f * 0.25f);
    EXPECT_EQ(get(IPHUN[stdvar::U1], 3, true), 0.0f);
    for (int32_t ix = 1; ix <= 3; ++ix) EXPECT_EQ(get(KSOL, ix), 0.0f);
  }
}

// Across a face of four far cells the correction goes into each far cell's velocity slot.
TEST_F(VelocityUpdates, PressureCorrectionOfLinkSlots) {
  fine_above();
  lay_out({{stdvar::P1, "P1", field()}});
  flux_stores();
  IPHUN[stdvar::P1] = L0WF(stdvar::P1);
  KDFACE[5] = uniform(0.0f);
  const int32_t coarse = cell_index(1, 1, 2);
  float* v = slots(subface::velocity(1), 5, coarse);
  float* d = slots(subface::coefficient_d(1), 5, coarse);
  for (int32_t k = 1; k <= 4; ++k) v[k] = 1.0f, d[k] = 0.5f * k;
  F[KSOL + coarse] = 0.1f;
  const int32_t fine[5] = {0, cell_index(1, 1, 3), cell_index(1, 2, 3), cell_index(2, 1, 3), cell_index(2, 2, 3)};
  for (int32_t k = 1; k <= 4; ++k) F[KSOL + fine[k]] = 0.1f + 0.2f * k;
  UNPCOR(KSOL);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(v[k], 1.0f - 0.2f * k * 0.5f * k) << k;
  EXPECT_FLOAT_EQ(at_field(IPHUN[stdvar::P1], 1, 1, 2), 0.1f);
}

// Momentum interpolation across a face of four far cells goes into the far cells' slots: D the
// mean coefficient times the slot's area, the velocity relaxed with the slot's old value.
TEST_F(VelocityUpdates, FaceVelocitiesAcrossFourFarCells) {
  fine_above();
  constexpr int32_t kWC1 = 23;
  lay_out({{stdvar::P1, "P1", field()}, {kWC1, "WC1", field()}});
  flux_stores();
  IPHUN[stdvar::P1] = L0WF(stdvar::P1);
  IPHUN[kWC1] = L0WF(kWC1);
  ITERMS[kWC1] = 11;
  NWC1 = kWC1;
  KSUFV[5] = uniform(1.0f), KDFACE[5] = uniform(0.0f);
  for (int32_t l = 1; l <= cells(); ++l) F[DIAG + l] = 2.0f;  // d = 0.5, pseudo-velocity 0.5
  const int32_t coarse = cell_index(1, 1, 2);
  float* area = slots(subface::AREA, 5, coarse);
  float* v = slots(subface::velocity(1), 5, coarse);
  const float* d = slots(subface::coefficient_d(1), 5, coarse);
  const int32_t fine[5] = {0, cell_index(1, 1, 3), cell_index(1, 2, 3), cell_index(2, 1, 3), cell_index(2, 2, 3)};
  at_field(IPHUN[stdvar::P1], 1, 1, 2) = 1.0f;
  for (int32_t k = 1; k <= 4; ++k) {
    area[k] = 0.25f * k, v[k] = 1.0f;
    int32_t ix, iy, iz;
    IJKCEL(fine[k], ix, iy, iz);
    at_field(IPHUN[stdvar::P1], ix, iy, iz) = 1.0f + k;
  }
  UNFVEL(kWC1, KSOL);
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(d[k], 0.5f * 0.25f * k) << k;
    EXPECT_FLOAT_EQ(v[k], 0.5f * 1.0f + 0.5f - k * (0.5f * 0.25f * k)) << k;
  }
}

// The false step from the equation: min(E*M/S, M/R) times the start-up's factor, E the mean
// distance of the field from SU/DIAG, M the fluid mass, S the sum of |SU|, R the total residual of
// P1; the partner of a pair gets it too; ILTLS and a grid of solid cells keep theirs. After
// UNFVEL the solver's diagonal is still there to be read.
TEST_F(VelocityUpdates, AutomaticFalseStep) {
  row();
  RHO1 = 2.0f;
  L0TTRS = words(4);
  F[L0ISL + stdvar::P1] = 1.0f;
  F[L0TTRS + 1] = 0.5f;
  set(K3SU, {1.0f, -2.0f, 4.0f});
  set(DIAG, {2.0f, 4.0f, 8.0f});
  set(IPHUN[kUC1], {1.0f, 0.0f, 1.0f}, true);
  auto expected = [&]() {
    const float m = 3.0f * 2.0f, e = (0.5f + 0.5f + 0.5f) / 3.0f, s = 7.0f;
    return 0.25f * std::min(e * m / s, m / 0.5f);
  };
  AUTDTS(kUC1, true);
  EXPECT_FLOAT_EQ(DTFALS[kUC1], expected());
  EXPECT_FLOAT_EQ(DTFALS[kUC1 - 1], expected());
  F[L0TTRS + 1] = 1.0e6f;  // the residual bound takes over
  AUTDTS(kUC1, false);
  EXPECT_FLOAT_EQ(DTFALS[kUC1], 0.25f * 6.0f / 1.0e6f);
  // UNFVEL leaves DIAG to AUTDTS.
  set(KSOL, {0.0f, 0.0f, 0.0f});
  UNFVEL(kUC1, KSOL);
  EXPECT_EQ(get(DIAG, 3), 8.0f);
  DTFALS[kUC1] = 7.0f;
  ILTLS = kUC1;
  AUTDTS(kUC1, false);
  EXPECT_EQ(DTFALS[kUC1], 7.0f);
  ILTLS = 0;
  for (int32_t ix = 1; ix <= 3; ++ix) set_flag(ix, 1, 1, 13);
  AUTDTS(kUC1, false);
  EXPECT_EQ(DTFALS[kUC1], 7.0f);
}

}  // namespace
}  // namespace braxo
