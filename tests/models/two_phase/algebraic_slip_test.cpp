// GXASLP on a closed settling column of water with 1% sand: the hydrostatic pressure gives the
// acceleration, the sand settles at its Stokes speed relative to the water, the water rises to
// keep the mixture flux zero, and the top cell loses sand to the cell below. A run without
// phase variables stops in order.
#include "models/two_phase/algebraic_slip.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "assembly/assembly_words.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

constexpr int32_t kWater = 16, kSand = 17;
constexpr float kDy = 0.1f, kR0 = 0.01f, kG = 9.81f;

class AlgebraicSlip : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    for (int v = 1; v <= 20; ++v) NAME[v] = "nul";
    NX = NXST = 1;
    NY = NYST = 4;
    NZ = 1;
    NXNY = NXNYST = 4;
    IZ = IZSTEP = 1;
    IXF = IXL = IYF = 1;
    IYL = 4;
    NFTOT = 16000;
    NFMAX = 19000;
    NULLPR = true;
    STEADY = true;
    CARTES = true;
    XCYCLE = LASLPA = LASLPB = false;
    NUMPAT = 0;
    RHO2 = 1000.0f;
    PRNDTL[kWater] = 1.0E-6f;
    PHINT[kSand] = 2650.0f;
    CINT[kSand] = 100.0E-6f;
    LITER[kWater] = 20;
    ENDIT[kWater] = 1.0E-7f;
    LITER[kSand] = 1;
    ENDIT[kSand] = 0.0f;
    // A closed steady column has no transient term to weight the update: relax it hard.
    DTFALS[kWater] = 0.01f;
    DTFALS[kSand] = 1.0f;
    LITER[kWater] = 1;
    for (int32_t v : {kWater, kSand}) ISLN[v] = 3;
    lay_out({{stdvar::P1, "P1", store(1), true},
             {stdvar::U1, "U1", store(2), true},
             {stdvar::V1, "V1", store(3), true},
             {kWater, "PTW", store(4), true},
             {kSand, "PTS", store(5), true}});
    KRHO1 = store(6);
    KXYDYG = store(7);
    IANY = store(8);
    IAEX = store(9);
    IVOL = store(10);
    L0FACE = L0FACZ = kFlags;
    for (int32_t i = 1; i <= NXNY; ++i) {
      set_word_int(kFlags + i, 0);
      const float rho = RHO2 + (PHINT[kSand] - RHO2) * kR0;
      F[KRHO1 + i] = rho;
      F[L0F(stdvar::P1) + i] = -rho * kG * kDy * static_cast<float>(i);  // hydrostatic, y up
      F[L0F(stdvar::V1) + i] = 0.0f;  // closed column
      F[L0F(kWater) + i] = 1.0f - kR0;
      F[L0F(kSand) + i] = kR0;
      F[KXYDYG + i] = kDy;
      F[IANY + i] = 1.0f;
      F[IVOL + i] = kDy;
    }
    FSWEEP = 1;
    LSWEEP = 10;
    ISWEEP = 2;
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXASLP();
  }
  static float sand(int32_t i) { return F[L0F(kSand) + i]; }
};

TEST_F(AlgebraicSlip, SandSettlesAtItsStokesSpeedInAClosedColumn) {
  call(1, 3);
  ASSERT_EQ(algebraic_slip_state.phase, (std::vector<int32_t>{kWater, kSand}));
  EXPECT_LT(ISLN[kSand], 3);  // the model owns the fractions
  call(1, 2);
  call(19, 6);
  // Slip of the sand at the inner north faces: downwards at the Stokes speed.
  const float* slps = &F[algebraic_slip_state.slps];
  EXPECT_NEAR(slps[2], -8.99E-3f, 5.0E-5f);  // north face of the last cell treated, phase 2
  // The water rises so that the mixture flux stays zero: uc*(1-R0) + (uc + s)*R0 = 0 (the
  // faces above the bottom cell, whose fractions the update has not moved).
  const float uc = 8.99E-3f * kR0;
  for (int32_t i = 2; i <= 3; ++i)
    EXPECT_NEAR(F[algebraic_slip_state.vel0[1] + i], uc, 2.0E-6f) << "north face of " << i;
  // The top cell loses sand, the bottom cell gains it; fractions stay a partition of 1.
  EXPECT_LT(sand(4), kR0);
  EXPECT_GT(sand(1), kR0);
  for (int32_t i = 1; i <= 4; ++i)
    EXPECT_NEAR(sand(i) + F[L0F(kWater) + i], 1.0f, 1.0E-6f) << "cell " << i;
}

TEST_F(AlgebraicSlip, MixturePropertiesAndTheFirstAndLastSweepsLeaveFractionsAlone) {
  call(1, 3);
  F[L0F(kSand) + 2] = 0.1f;
  call(9, 1);
  EXPECT_FLOAT_EQ(F[KRHO1 + 2], 1000.0f + 1650.0f * 0.1f);
  PRNDTL[kSand] = 1.0E-5f;
  KMULM = store(11);
  call(9, 6);
  EXPECT_FLOAT_EQ(F[KMULM + 1], 1.0E-6f + 9.0E-6f * kR0);
  F[L0F(kSand) + 2] = kR0;
  for (int32_t sweep : {1, 10}) {
    ISWEEP = sweep;
    call(19, 6);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(sand(i), kR0) << "sweep " << sweep;
  }
}

TEST_F(AlgebraicSlip, WithoutPhaseVariablesTheRunStops) {
  runs_left();
  NAME[kWater] = "WATR";
  NAME[kSand] = "SAND";
  EXPECT_THROW(call(1, 3), RunStop);
  EXPECT_TRUE(testing_support::has_line(
      printed(), "ASLP is set but no solved variable from 16 on has a name beginning PT"));
  EXPECT_NO_THROW(call(19, 6));  // nothing to update
}

TEST_F(AlgebraicSlip, AFaceWithoutAContinuousPhaseVelocityStopsTheRun) {
  runs_left();
  call(1, 3);
  F[L0F(stdvar::V1) + 2] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(call(19, 6), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "failed continuous-phase velocity"));
  EXPECT_TRUE(testing_support::has_line(lines, "calculation in subroutine gxaslp"));
}

}  // namespace
}  // namespace braxo
