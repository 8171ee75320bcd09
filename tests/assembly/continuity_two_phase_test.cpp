// The continuity stage of a two-phase run: the inter-phase mass transfer is counted once per
// slab in the inflow totals of both phases, however many iterations a slab takes, the automatic
// false time step of the second phase is guarded by its own inflow total, the pressure
// correction's ratio carries the precision bound of both phases' flow totals, and with equal
// velocities a drained second phase is not lifted back to its lower limit.
#include <gtest/gtest.h>

#include "assembly/continuity.hpp"
#include "assembly/flux_state.hpp"
#include "control/main_loop_words.hpp"
#include "assembly_case.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

class TwoPhaseContinuity : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    BrxdatRun run = layout_run(2, 2, 2, 18);
    run.set("DEBUG", false).set("DBINDX", false).set("ONEPHS", false);
    run.set("EQUVEL", equal_velocities());
    run.set("XULAST", 2.0).set("YVLAST", 2.0).set("ZWLAST", 2.0).set("CMDOT", 1.0);
    run.set("RHO1", 2.0).set("RHO2", 0.5).set("SELREF", true);
    const char* names[] = {"", "P1", "", "U1", "U2", "", "", "", "", "R1", "R2"};
    for (int n : {1, 3, 4, 9, 10}) add_variable(run, n, names[n], 6);
    lay_out_case(run);
    ASSERT_NE(KMDOT, 0);
    ASSERT_NE(KAP2, 0);
    GEOM();
    FILLNXY(KRHO1, 2.0f);
    FILLNXY(KRHO2, 0.5f);
    DTFALS[3] = DTFALS[4] = 0.5f;
    DTFALS[9] = DTFALS[10] = 1.0e-3f;
  }

  // Slab iz with R1 = 0.6, R2 = 0.4, unit phase masses, the velocities u1 and u2 on the faces
  // inside the domain and the transfer mdot in every cell.
  void prepare_slab(int iz, float u1, float u2, float mdot) {
    go_to_slab(iz);
    fill(L0F(9), [](int, int) { return 0.6f; });
    fill(L0F(10), [](int, int) { return 0.4f; });
    fill(L0F(3), [=](int ix, int) { return ix < NX ? u1 : 0.0f; });
    fill(L0F(4), [=](int ix, int) { return ix < NX ? u2 : 0.0f; });
    FILLNXY(KM1, 1.0f);
    FILLNXY(KM2, 1.0f);
    FILLNXY(KMDOT, mdot);
  }
  static float table(int32_t base, int32_t n) { return F[base + solved_entry(n)]; }
  virtual bool equal_velocities() const { return false; }
};

// The same run with the phases moving at equal velocities (EQUVEL): R2 follows from the phases'
// coefficients.
class EqualVelocityContinuity : public TwoPhaseContinuity {
 protected:
  bool equal_velocities() const override { return true; }
};

TEST_F(TwoPhaseContinuity, EachSlabsTransferIsCountedOnceWhateverTheIterations) {
  STEADY = true;
  const float mdot[] = {0.0f, 0.5f, 0.25f};  // slab sums 2.0 and 1.0
  for (int iz = 1; iz <= 2; ++iz) {
    for (int iteration = 1; iteration <= 3; ++iteration) {
      prepare_slab(iz, 0.0f, 0.0f, mdot[iz]);
      ITHY = iteration;
      FLUX(1, 9);
    }
  }
  EXPECT_FLOAT_EQ(table(L0TTFL, 9), 3.0f);
  EXPECT_FLOAT_EQ(table(L0TTFL, 10), 3.0f);
}

TEST_F(TwoPhaseContinuity, TheSecondPhasesFalseTimeStepIsGuardedByItsOwnInflow) {
  STEADY = true;
  SARAH = 0.1f;
  ISWEEP = FSWEEP = 1;
  ISTEP = FSTEP = 1;
  LITHYD = 1;
  for (const float u2 : {0.0f, 1.0f}) {
    for (int iz = 1; iz <= 2; ++iz) {
      prepare_slab(iz, 1.0f, u2, 0.0f);
      ITHY = 1;
      FLUX(1, 9);
      FLUX(2, 9);
    }
    EXPECT_TRUE(SELREF);
    const float total1 = table(L0TTFL, 1), total9 = table(L0TTFL, 9), total10 = table(L0TTFL, 10);
    EXPECT_GT(total9, 0.0f);
    EXPECT_EQ(total1, total9 + total10);  // each phase once
    const float n = 8.0f, mass = 8.0f;  // eight cells of unit mass per phase
    EXPECT_FLOAT_EQ(DTF1, n * SARAH * mass / total1);
    EXPECT_FLOAT_EQ(DTFALS[3], DTF1);
    EXPECT_FLOAT_EQ(DTFALS[9], DTF1);
    if (u2 == 0.0f) {
      EXPECT_EQ(total10, 0.0f);
      EXPECT_EQ(DTF2, SARAH);  // no inflow of the second phase: the start value stays
      EXPECT_EQ(DTFALS[4], 0.5f);
      EXPECT_EQ(DTFALS[10], 1.0e-3f);
    } else {
      EXPECT_GT(total10, 0.0f);
      EXPECT_FLOAT_EQ(DTF2, n * SARAH * mass / total10);
      EXPECT_FLOAT_EQ(DTFALS[4], DTF2);
    }
    EXPECT_FLOAT_EQ(RESREF[1], total1 * RESFAC / n);
  }
}

// With equal velocities R2 follows the phases' coefficients; where the second phase has no
// mass it drains to 0. Its lower limit lifts only a fraction that has fallen below zero, as for
// the solved fractions: lifted to VARMIN after every update, a drained cell would keep making
// the second phase.
TEST_F(EqualVelocityContinuity, ADrainedSecondPhaseReachesZero) {
  STEADY = true;
  main_loop_pass = 1;
  VARMIN[10] = 1.0e-6f;
  VARMAX[10] = 1.0f;
  DTFALS[10] = 1.0f;  // unrelaxed
  for (int iz = 1; iz <= 2; ++iz) {
    prepare_slab(iz, 0.0f, 0.0f, 0.0f);
    FILLNXY(KM2, 0.0f);
    ITHY = 1;
    FLUX(1, 9);
    for (int32_t i = 1; i <= NXNY; ++i) {
      EXPECT_GE(F[L0F(10) + i], 0.0f) << iz << " " << i;
      EXPECT_LT(F[L0F(10) + i], 1.0e-6f) << iz << " " << i;
      EXPECT_EQ(F[L0F(9) + i], 1.0f - F[L0F(10) + i]) << iz << " " << i;
    }
  }
}

// R2 moves toward the value the coefficients give by the factor |DTFALS(10)| when that is below 1,
// the positive form as the negative one: from 0.4 half way (a quarter of the way) to the value
// an unrelaxed update of the same sign gives (the positive form also adds its false time step).
TEST_F(EqualVelocityContinuity, RelaxationMovesTheSecondPhaseTowardItsTarget) {
  STEADY = true;
  main_loop_pass = 1;
  VARMIN[10] = 0.0f;
  VARMAX[10] = 1.0f;
  auto updated = [this](float relaxation) {
    DTFALS[10] = relaxation;
    prepare_slab(1, 0.0f, 0.0f, 0.0f);
    FILLNXY(KM2, 3.0f);
    ITHY = 1;
    FLUX(1, 9);
    return F[L0F(10) + 1];
  };
  for (const float sign : {1.0f, -1.0f}) {
    const float target = updated(sign);
    ASSERT_GT(target - 0.4f, 0.3f) << target;
    for (const float factor : {0.5f, 0.25f}) {
      SCOPED_TRACE(sign * factor);
      EXPECT_NEAR(updated(sign * factor), 0.4f + factor * (target - 0.4f), 1.0e-6f);
      EXPECT_FLOAT_EQ(F[L0F(9) + 1], 1.0f - F[L0F(10) + 1]);
    }
  }
}

}  // namespace
}  // namespace braxo
