// The solve step on a fabricated 2 x 1 x 2 field of the scalar C1: the residual reference from
// TOTFLO, the normalised residual sums and the whole-field ratio over a sweep, ENUFIT and the
// skip of a slab within the tolerance 1/NZ, LITER 0, the fixed cells left out from the third
// sweep, the smoothed residual and ENUFSW, the flush of values below TINY, and the divergence
// guard on the unclipped values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/field_watch.hpp"
#include "assembly/residual_record.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/equation_flags.hpp"
#include "assembly_case.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::close;

class SolveStep : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    BrxdatRun run = flow_run(2, 1, 2);
    add_variable(run, 16, "C1", 6);
    lay_out_case(run);
    RNZ = 0.5f;
    LITER[16] = 10;
    DTFALS[16] = 1.0E10f;
    SELREF = true;
    RESFAC = 0.1f;
    ISWEEP = FSWEEP = 1;
    LSWEEP = 100;
    ITHY = LITHYD = 1;
    clear_sweep_verdicts();
  }

  // The assembled equation AP = 1, SU = su of slab iz, then the solve step.
  void solve_slab(int32_t iz, float su1, float su2, float ap2 = 1.0f, float phi1 = 1.0f) {
    go_to_slab(iz);
    // The fields as the sweep finds them, as the main loop's visit measures them.
    watch_slab_fields(1);
    MPHI = 16;
    CMPSTR(1);
    CMPSTR(2);
    FILLNXY(L0F(16), 1.0f);
    F[L0F(16) + 1] = phi1;
    F[KAP + 1] = 1.0f;
    F[KAP + 2] = ap2;
    F[KSU + 1] = su1;
    F[KSU + 2] = su2;
    ZER2NXY(KAE, KAW);
    CMPSOL();
  }

  float ratio() { return solved_table(L0TTRS, 16); }
  float smoothed() { return solved_table(L0TTLS, 16); }
};

TEST_F(SolveStep, ResidualRecordsOfASweep) {
  RESREF[16] = 1.0f;
  ENUFIT = true;
  ENUFSW = true;
  solve_slab(1, 0.2f, -0.1f);
  // 0.3 <= 1/NZ: within the tolerance, not solved.
  EXPECT_TRUE(close(SUMABS, 0.3f));
  EXPECT_TRUE(ENUFIT);
  EXPECT_TRUE(close(ratio(), 0.3f));
  EXPECT_EQ(cell(L0F(16), 1, 1), 1.0f);

  // The last slab turns TOTFLO into the reference: 0.1*40/4 = 1.
  TOTFLO(16) = 40.0f;
  solve_slab(2, 1.0f, -0.5f);
  EXPECT_TRUE(close(RESREF[16], 1.0f));
  EXPECT_TRUE(close(SUMABS, 1.5f));
  EXPECT_FALSE(ENUFIT);
  EXPECT_TRUE(close(ratio(), 1.8f));
  EXPECT_TRUE(close(solved_table(L0STRS, 16), 1.5f));
  // Solved without links: phi += SU/AP.
  EXPECT_TRUE(close(cell(L0F(16), 1, 1), 2.0f));
  EXPECT_TRUE(close(cell(L0F(16), 2, 1), 0.5f));
  // The first sweep never converges; the smoothed residual starts at the ratio.
  EXPECT_FALSE(ENUFSW);
  EXPECT_TRUE(close(smoothed(), 1.8f));

  // The next sweep starts the ratio afresh on slab 1.
  ISWEEP = 2;
  ENUFSW = true;
  solve_slab(1, 0.1f, 0.1f);
  EXPECT_TRUE(close(ratio(), 0.2f));
}

TEST_F(SolveStep, NothingSolvedWithLiterZeroOrWithoutReference) {
  LITER[16] = 0;
  RESREF[16] = 1.0f;
  solve_slab(1, 3.0f, 3.0f);
  EXPECT_TRUE(close(SUMABS, 6.0f));
  EXPECT_EQ(cell(L0F(16), 1, 1), 1.0f);

  // RESFAC 0 gives RESREF 0: the slab counts as unconverged (1/NZ + 1), nothing divides.
  LITER[16] = 10;
  RESFAC = 0.0f;
  ENUFIT = true;
  TOTFLO(16) = 40.0f;
  solve_slab(2, 0.0f, 0.0f);
  EXPECT_EQ(RESREF[16], 0.0f);
  EXPECT_TRUE(close(SUMABS, 1.5f));
  EXPECT_TRUE(ENUFIT);
}

TEST_F(SolveStep, FixedCellsLeftOutFromTheThirdSweepAndSmoothing) {
  RESREF[16] = 1.0f;
  SELREF = false;
  for (int32_t sweep : {2, 3}) {
    ISWEEP = sweep;
    solve_slab(1, 0.25f, 4.0f, 2.0f * FIXVAL);
    EXPECT_TRUE(close(SUMABS, sweep < 3 ? 4.25f : 0.25f)) << sweep;
  }
  // From the tenth part of the sweeps on the table keeps t = 0.1 R + 0.9 S.
  LSWEEP = 20;
  ISWEEP = 5;
  solved_table(L0TTLS, 16) = 1.0f;
  solve_slab(1, 1.0f, 0.0f);
  solve_slab(2, 1.0f, 0.0f);
  EXPECT_TRUE(close(ratio(), 2.0f));
  EXPECT_TRUE(close(smoothed(), 1.1f));
}

// A residual ratio at or above 1 no longer holds the run back once the step's own record shows
// the residual has stopped changing (from the third sweep on, over 2 * MIN_WINDOW sweeps),
// whatever LSWEEP; one that still falls by a tenth a sweep holds the run back.
TEST_F(SolveStep, AResidualThatStoppedChangingPassesOnceItsRecordShowsIt) {
  RESREF[16] = 1.0f;
  SELREF = false;
  LSWEEP = 4000;
  for (const float fall : {1.0f, 0.9f}) {
    SCOPED_TRACE(fall);
    float su = 4.0f;
    bool passed = false;
    int32_t first_pass = 0;
    clear_sweep_verdicts();
    for (int32_t sweep = 1; sweep <= 40; ++sweep, su *= fall) {
      ISWEEP = sweep;
      start_sweep_verdicts();
      solve_slab(1, su, 0.0f);
      solve_slab(2, su, 0.0f);
      end_sweep_verdicts();
      if (ENUFSW && !passed) first_pass = sweep;
      passed = passed || ENUFSW;
    }
    // The falling residual passes only once its ratio, summed over the two slabs, lies below 1.
    EXPECT_EQ(first_pass, fall == 1.0f ? 2 + 2 * MIN_WINDOW : 21);
  }
}

// After the solution values below TINY are flushed to 0 when TINY > 1E-20 (the opposite range of
// ZTINNXY), and kept with a smaller TINY.
TEST_F(SolveStep, ValuesBelowTinyFlushedOnlyWithALargeTiny) {
  RESREF[16] = 1.0f;
  const ScopedWord<float> keep(TINY);
  for (float tiny : {1.0E-10f, 1.0E-30f}) {
    SCOPED_TRACE(tiny);
    TINY = tiny;
    solve_slab(1, 5.0E-12f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(cell(L0F(16), 1, 1), tiny > 1.0E-20f ? 0.0f : 5.0E-12f);
    EXPECT_TRUE(close(cell(L0F(16), 2, 1), 2.0f));
  }
}

// The guard looks at the values before the limits are applied, and a NaN is out of range.
TEST_F(SolveStep, DivergenceGuardSeesUnclippedValues) {
  RESREF[16] = 1.0f;
  HIGHLO = true;
  VARMIN[16] = -5.0f;
  VARMAX[16] = 5.0f;
  solve_slab(1, 3.0f, 0.0f);
  EXPECT_TRUE(close(cell(L0F(16), 1, 1), 4.0f));
  for (float phi : {1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(phi);
    bool stopped = false;
    try {
      solve_slab(1, 10.0f, 0.0f, 1.0f, phi);
    } catch (const RunStop&) {
      stopped = true;
    } catch (const ProgramStop&) {
      stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_GE(count_lines(printed(), "highlo=t caused termination for C1"), 1);
  }
}

}  // namespace
}  // namespace braxo
