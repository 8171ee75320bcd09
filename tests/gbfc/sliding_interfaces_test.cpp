// Sliding interfaces of the collocated body-fitted method on a ring of 20 cells of 18 degrees:
// the step angle and time step, the grid velocities, the per-step map shift, the turn of the
// block and the halo refresh of the stored fields.
#include <gtest/gtest.h>

#include <cmath>

#include "bfc/geometry_storage.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/sliding_interfaces.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr int32_t kMaps = 26000000;

// Grid point (i, j, k) of the ring: radius 1 + 0.5 (j - 1), angle -18 (i - 1) degrees (the I
// direction runs clockwise seen from +z), unit height.
void ring(int32_t i, int32_t j, int32_t k, float* p) {
  const double a = -18.0 * (i - 1) * kPi / 180.0, r = 1.0 + 0.5 * (j - 1);
  p[0] = static_cast<float>(r * std::cos(a));
  p[1] = static_cast<float>(r * std::sin(a));
  p[2] = static_cast<float>(k - 1);
}

class GbfsSliding : public testing_support::Gbfs {
 protected:
  // The ring with two MBS patches that share column 10, and a sliding link pair whose side 1
  // (row 2) maps onto row 1 and side 2 (row 1) onto row 2, column for column.
  void ring_run() {
    grid_with(20, 2, 1, ring);
    flow_variables(true);
    patch("MBS1", 1, {1, 10, 1, 2, 1, 1});
    patch("MBS2", 1, {10, 20, 1, 2, 1, 1});
    start_method();
    gbbl.NMBL = 2;
    for (int32_t L : {1, 2}) {
      LinkSide& s = gblk[L];
      s.sliding = true;
      s.partner = 3 - L;
      s.ext = {0, L == 1 ? 2 : 1, L == 1 ? 2 : 1, 20, 1, 1, 1};
      s.count = {0, 1, 1, 20, 20, 1, 1};
      s.map1 = kMaps + 100 * L;
      s.map2 = kMaps + 100 * L + 50;
      for (int32_t j = 1; j <= 20; ++j) {
        set_word_int(s.map1 + j, gbfs_k(j, L == 1 ? 1 : 2, 1));
        set_word_int(s.map2 + j, gbfs_kp(j, L == 1 ? 1 : 2, 1));
      }
    }
  }
  static int32_t map1(int32_t L, int32_t j) { return word_int(gblk[L].map1 + j); }
};

TEST_F(GbfsSliding, StepAngleTimeStepAndGridVelocity) {
  ring_run();
  const ScopedWord keep_rate(RSG[2]);
  RSG[2] = -2.0f;
  STEADY = false;
  LSTEP = 10;
  TFIRST = 0.5f;
  DSLVEL();
  const double theta = 18.0 * kPi / 180.0;
  EXPECT_NEAR(gbfs.SLDANG, theta, 1e-5);
  EXPECT_NEAR(DT, theta / 2.0, 1e-5);
  EXPECT_NEAR(TLAST, 10.0 * theta / 2.0 + 0.5, 1e-4);
  // The east face of a ring cell is a radial strip of radii 1..1.5: it sweeps
  // omega (r2^2 - r1^2)/2 per unit height, i.e. omega times the mean radius per unit area.
  for (int32_t ix : {1, 7, 19}) {
    const float slu = F[gbst.SLU1 + gbfs_k(ix, 1, 1)];
    EXPECT_FLOAT_EQ(slu, BFROTF(ix, 1, 1, FACE_E) / item_at(APROJE, ix, 1, 1));
    EXPECT_NEAR(std::fabs(slu), 2.0f * 1.25f, 1e-4);
  }
  // A steady run keeps its time step.
  STEADY = true;
  DT = 3.0f;
  DSLVEL();
  EXPECT_EQ(DT, 3.0f);
}

TEST_F(GbfsSliding, TurningRateOfZeroStops) {
  ring_run();
  const ScopedWord keep_rate(RSG[2]);
  RSG[2] = 0.0f;
  STEADY = false;
  EXPECT_THROW(DSLVEL(), ProgramStop);
}

// Step 2 wraps column XL of the odd side, step 3 column XL - 1; after 20 steps the maps are back.
TEST_F(GbfsSliding, MapsShiftOneColumnAStep) {
  ring_run();
  gbfs.SLDANG = 0.0f;  // the maps alone
  int32_t start[21];
  for (int32_t j = 1; j <= 20; ++j) start[j] = map1(1, j);
  ISTEP = 2;
  SLILNK();
  EXPECT_EQ(map1(1, 20), start[20] - 19 * NY);
  EXPECT_EQ(map1(1, 19), start[19] + NY);
  EXPECT_EQ(map1(2, 1), gbfs_k(1, 2, 1) + 19 * NY);  // even side: s = -NY, wrap column XF
  EXPECT_EQ(map1(2, 2), gbfs_k(2, 2, 1) - NY);
  ISTEP = 3;
  SLILNK();
  EXPECT_EQ(map1(1, 19), start[19] + NY - 19 * NY);
  for (ISTEP = 4; ISTEP <= 21; ++ISTEP) SLILNK();
  for (int32_t j = 1; j <= 20; ++j) EXPECT_EQ(map1(1, j), start[j]) << j;
}

// ROTGRD turns clockwise, shared corners and cells once; SLILNK refreshes every stored field but
// those of variables 3, 4, 5 across the links.
TEST_F(GbfsSliding, TurnAndHaloRefresh) {
  ring_run();
  gbfs.SLDANG = static_cast<float>(18.0 * kPi / 180.0);
  value(IUC1, 10, 1, 1) = 1.0f;
  ROTGRD();
  float p[3];
  for (int32_t i : {1, 10, 11, 21}) {  // 10, 11: corners of the shared column
    ring(i + 1, 1, 1, p);
    EXPECT_NEAR(F[L0B[XCORNR] + CRNIDX(i, 1, 1)], p[0], 2e-6) << i;
    EXPECT_NEAR(F[L0B[YCORNR] + CRNIDX(i, 1, 1)], p[1], 2e-6) << i;
  }
  // The shared cell's velocity (1, 0) turned once by 18 degrees clockwise.
  EXPECT_NEAR(value(IUC1, 10, 1, 1), std::cos(18.0 * kPi / 180.0), 1e-6);
  EXPECT_NEAR(value(IVC1, 10, 1, 1), -std::sin(18.0 * kPi / 180.0), 1e-6);
  // The halo refresh of a step.
  gbfs.SLDANG = 0.0f;
  for (int32_t j = 1; j <= 20; ++j) {
    value(3, j, 2, 1) = 7.0f;  // U1: not copied
    value(7, j, 2, 1) = 7.0f;  // W1: copied
  }
  ISTEP = 2;
  SLILNK();
  EXPECT_EQ(value(3, 5, 1, 1), 0.0f);
  EXPECT_EQ(value(7, 5, 1, 1), 7.0f);
}

}  // namespace
}  // namespace braxo
