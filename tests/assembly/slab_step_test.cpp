// The slab step: slab flags and property pointers, the per-slab pressure correction applied once,
// the premature end of a run, the moving z grid and the renumbered block-correction variable.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assembly/premature_termination.hpp"
#include "assembly/z_grid_motion.hpp"
#include "assembly_case.hpp"
#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;

// Checks bookkeeping that works through shared global words and the field store F. Each test lays
// out a small run, sets the words and F entries that a routine reads, calls the routine and
// compares the same globals afterwards. The order matters: the layout fixes the offsets in slab1_
// and the KZ pointers, and GEOM comes before the slab step or a grid move. PrematureEnd and
// MovingGrid build on this fixture, and MovingGridRefusal reuses the moving grid's SetUp so that
// its refusals start from the same valid geometry.
class SlabStep : public testing_support::AssemblyCase {
 protected:
  // A run with a stored density field (variable 20) as the phase-1 density.
  void lay_out_with_density(int nz) {
    BrxdatRun run = flow_run(3, 2, nz);
    add_variable(run, 20, "DENS", 2);
    lay_out_case(run);
    // This choice makes KRHO1, KRHO1L and KRHO1H point into variable 20's store, which the pointer
    // tests compare with slab1_[20].
    DEN1 = 20;
  }
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    // Lines count from 1, and the second bound stops the read at WINRNG_LINES should NWLINE be
    // larger.
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }
};

TEST_F(SlabStep, ASingleSlabIsFirstAndLastAndTakesNoNeighbourPointers) {
  lay_out_with_density(1);
  GEOM();
  KRHO1L = KRHO1H = -5;  // marks: the step must leave them
  LOOPZ = 1;
  F[KZP + 1] = 5.0f;
  const int32_t p1 = slab1_[1];
  // Starting from 0, a wrongly applied correction would show as 5.
  F[p1 + 1] = 0.0f;
  go_to_slab(1);
  EXPECT_TRUE(IZEQ1);
  EXPECT_TRUE(IZEQNZ);
  EXPECT_EQ(KRHO1, slab1_[20]);
  EXPECT_EQ(KRHO1L, -5);
  EXPECT_EQ(KRHO1H, -5);
  EXPECT_EQ(F[p1 + 1], 0.0f);  // no per-slab correction with one slab
  // The entry also stays unspent: with several slabs, applying a correction clears it.
  EXPECT_EQ(F[KZP + 1], 5.0f);
  EXPECT_EQ(L0FACZ, L0FACE);
}

TEST_F(SlabStep, NeighbourSlabPointersOfAStoredProperty) {
  lay_out_with_density(3);
  GEOM();
  go_to_slab(2);
  EXPECT_FALSE(IZEQ1);
  EXPECT_FALSE(IZEQNZ);
  EXPECT_TRUE(last_but_one_slab);
  // Slab k of a stored variable starts (k - 1) * NFM after its first slab, so from slab 2 the low
  // neighbour lies at +0 and the high one at +2 * NFM.
  EXPECT_EQ(KRHO1, slab1_[20] + NFM);
  EXPECT_EQ(KRHO1L, slab1_[20]);
  EXPECT_EQ(KRHO1H, slab1_[20] + 2 * NFM);
  EXPECT_EQ(IGSH, 0);
  // The face offset grows by one slab of cells per step: 3 * 2 = 6 here, against 0 on the first
  // slab.
  EXPECT_EQ(L0FACZ, L0FACE + NX * NY);
}

// The first slab corrects its own pressure, later slabs the slab above, the last none; an entry
// of KZP is used once. A VARMAX bounds the correction when no VARMIN is set.
TEST_F(SlabStep, APerSlabPressureCorrectionIsAppliedOnce) {
  lay_out_with_density(3);
  GEOM();
  ASSERT_NE(KZP, 0);
  LOOPZ = 1;
  VARMIN[1] = -1.0e20f;
  VARMAX[1] = 1.5f;
  F[KZP + 1] = 0.5f;
  F[KZP + 2] = 1.0f;
  F[KZP + 3] = 2.0f;
  auto p1 = [&](int iz) { return F[slab1_[1] + (iz - 1) * NFM + 4]; };
  IZEQNZ = false;
  go_to_slab(1);
  EXPECT_EQ(p1(1), 0.5f);
  EXPECT_EQ(F[KZP + 1], 0.0f);
  // A second visit finds the entry already 0, so P1 stays at 0.5; without the clearing it would
  // reach 1.0.
  go_to_slab(1);
  EXPECT_EQ(p1(1), 0.5f);
  go_to_slab(2);
  EXPECT_EQ(p1(3), 1.5f);  // KZP(3) = 2.0 bounded by VARMAX
  EXPECT_EQ(F[KZP + 3], 0.0f);
  // KZP(2) = 1.0 is used by neither visit, since slab 1 takes entry 1 and slab 2 takes entry 3.
  EXPECT_EQ(p1(2), 0.0f);
  IZEQNZ = true;
  // A fresh non-zero entry shows that the last slab neither applies nor clears it; applied, even
  // bounded to 1.5, it would lift P1 to 3.0.
  F[KZP + 3] = 7.0f;
  go_to_slab(3);
  EXPECT_EQ(p1(3), 1.5f);
  EXPECT_EQ(F[KZP + 3], 7.0f);
}

// One row holds the state before PREMTX and the result expected after it. The two _after fields
// are checked for rows that do not act as well, where they equal the starting state.
struct Ending {
  const char* name;
  int isweep, lsweep, istep, lstep, indvar;
  bool distil;
  bool acts;
  int lsweep_after;
  bool nosolv_after;
};

class PrematureEnd : public SlabStep, public ::testing::WithParamInterface<Ending> {};

TEST_P(PrematureEnd, ReportsAndEndsAfterAPrintOutSweep) {
  const Ending& c = GetParam();
  lay_out_with_density(1);
  // Unit 73 is recorded apart from the print unit, so the distillation message can be told from
  // the ordinary report.
  testing_support::RecordedUnit distil(73);
  FREFTB[14].LU = kPrintUnit;
  FREFTB[30].LU = 73;
  ISWEEP = c.isweep;
  LSWEEP = c.lsweep;
  ISTEP = c.istep;
  LSTEP = c.lstep;
  INDVAR = c.indvar;
  IZSTEP = 1;
  ITHYD = 7;
  DISTIL = c.distil;
  LIBREF = 42;
  NAMSUB = "SOLVER";
  PREMTX();
  const auto p = printed();
  const auto d = distil.records();
  EXPECT_EQ(has_line(p, "Premature termination."), c.acts);
  EXPECT_EQ(has_line(window_lines(), "Premature termination. See RESULT."), c.acts);
  EXPECT_EQ(LSWEEP, c.lsweep_after);
  EXPECT_EQ(static_cast<bool>(NOSOLV), c.nosolv_after);
  EXPECT_EQ(process_exit_status(), c.acts ? 1 : 0);
  if (!c.acts) return;
  // An ordinary ending cuts LSTEP to the current step so that no further step follows;
  // distillation leaves LSTEP alone and acts through LSWEEP.
  EXPECT_EQ(LSTEP, c.distil ? c.lstep : c.istep);
  if (c.distil) {
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NE(d[0].find("run abandoned. check data; libref ="), std::string::npos);
    EXPECT_NE(d[0].find("42"), std::string::npos);
  } else {
    const size_t at = find_line(p, "Premature termination.");
    // The details are expected on the line straight after the heading, so that line must exist
    // before it is indexed.
    ASSERT_LT(at + 1, p.size());
    for (const char* name : {"isweep", "iz", "istep", "ithyd"})
      EXPECT_NE(p[at + 1].find(name), std::string::npos) << name;
    EXPECT_TRUE(has_line(p, "variable being solved is P1"));
    EXPECT_TRUE(has_line(p, "subroutine is SOLVER"));
  }
}

// In mid_run, sweep 3 of 10 leaves LSWEEP = 4 and NOSOLV set: one more sweep, without solving. In
// sweep 10 of 10 no sweep is added, and only LSTEP drops from 2 to 1. The last two rows each
// change one input of mid_run, INDVAR or DISTIL.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrematureEnd,
    ::testing::Values(Ending{"mid_run", 3, 10, 1, 2, 1, false, true, 4, true},
                      Ending{"in_the_last_sweep", 10, 10, 1, 2, 1, false, true, 10, false},
                      Ending{"last_step_last_sweeps", 9, 10, 2, 2, 1, false, false, 10, false},
                      Ending{"variable_not_solved", 3, 10, 1, 2, 2, false, false, 10, false},
                      Ending{"distillation", 3, 10, 1, 2, 1, true, true, -999, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Four slabs of length 1 over a total length of 4, with stores for the face velocity and the old
// slab lengths.
class MovingGrid : public SlabStep {
 protected:
  void SetUp() override {
    SlabStep::SetUp();
    BrxdatRun run = flow_run(2, 2, 4);
    run.set("ZWLAST", 4.0).set("W1AD", run.get_real("ZMOVE"));
    lay_out_case(run);
    // A fatal failure in SetUp keeps the test body from running, so no test writes through a
    // pointer of 0.
    ASSERT_NE(KZWG, 0);
    ASSERT_NE(KZDZO, 0);
    GEOM();
    FSTEP = 1;
    // Being past FSTEP keeps the first step's rescaling out of the way; the test that needs it
    // sets ISTEP back.
    ISTEP = 2;
  }
  static std::vector<float> z_arrays() {
    std::vector<float> v;
    for (int32_t l : {KZZW, KZZG, KZDZ, KZDZG, KZWG, KZDZO})
      for (int k = 1; k <= NZ; ++k) v.push_back(F[l + k]);
    return v;
  }
};

// Part 1 holds slabs 1-2 and part 2 slabs 3-4. Faces are spaced evenly between part ends: 0 to 3
// gives 1.5 and 3, then 3 to 4 gives 3.5 and 4. Face velocities run linearly the same way, 0 to 5
// and back to 0, giving 2.5, 5, 2.5, 0. Element 0 of the expected arrays only pads them to count
// from 1.
TEST_F(MovingGrid, TwoPartsMoveTheirFacesByInterpolation) {
  const int32_t izw[] = {2, 4};
  const float wav[] = {5.0f, 0.0f}, zwn[] = {3.0f, 4.0f};
  float zwo[] = {2.0f, 4.0f};
  ZMOVE_GRID(izw, wav, zwn, zwo, 2);
  const float zw[] = {0, 1.5f, 3, 3.5f, 4}, zg[] = {0, 0.75f, 2.25f, 3.25f, 3.75f};
  const float dz[] = {0, 1.5f, 1.5f, 0.5f, 0.5f}, zwg[] = {0, 2.5f, 5, 2.5f, 0};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(F[KZZW + k], zw[k]) << k;
    EXPECT_FLOAT_EQ(F[KZZG + k], zg[k]) << k;
    EXPECT_FLOAT_EQ(F[KZDZ + k], dz[k]) << k;
    EXPECT_FLOAT_EQ(F[KZWG + k], zwg[k]) << k;
    EXPECT_FLOAT_EQ(F[KZDZO + k], 1.0f) << k;
  }
  EXPECT_FLOAT_EQ(F[KZDZG + 1], 1.5f);
  EXPECT_FLOAT_EQ(F[KZDZG + 2], 1.0f);
  EXPECT_FLOAT_EQ(F[KZDZG + 3], 0.5f);
  // The old positions are overwritten with the new ones, ready for the next step's call.
  EXPECT_EQ(zwo[0], 3.0f);
  EXPECT_EQ(zwo[1], 4.0f);
  EXPECT_TRUE(moving_z_grid);
}

// The stored faces end at 4 but zwo says 8, so they are first doubled, which makes the old slab
// length 2 rather than 1. The move to 6 then gives slabs of 6 / 4 = 1.5 and face velocities of 2 *
// k / 4.
TEST_F(MovingGrid, TheFirstStepRescalesTheStoredFacesToTheOldPositions) {
  ISTEP = FSTEP;
  const int32_t izw[] = {4};
  const float wav[] = {2.0f}, zwn[] = {6.0f};
  float zwo[] = {8.0f};
  ZMOVE_GRID(izw, wav, zwn, zwo, 1);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(F[KZZW + k], 1.5f * k) << k;
    EXPECT_FLOAT_EQ(F[KZWG + k], 0.5f * k) << k;
    EXPECT_FLOAT_EQ(F[KZDZO + k], 2.0f) << k;
    EXPECT_FLOAT_EQ(F[KZDZ + k], 1.5f) << k;
  }
}

struct BadParts {
  const char* name;
  std::array<int32_t, 2> izw;
  std::array<float, 2> zwo;
  const char* text;
};

class MovingGridRefusal : public MovingGrid, public ::testing::WithParamInterface<BadParts> {};

TEST_P(MovingGridRefusal, StopsBeforeAnyFaceMoves) {
  const BadParts& c = GetParam();
  const std::vector<float> before = z_arrays();
  const float wav[] = {1.0f, 1.0f}, zwn[] = {2.0f, 4.0f};
  float zwo[] = {c.zwo[0], c.zwo[1]};
  runs_left();
  EXPECT_THROW(ZMOVE_GRID(c.izw.data(), wav, zwn, zwo, 2), RunStop);
  EXPECT_TRUE(has_line(printed(), c.text));
  // Exact equality over all six z arrays shows that the parts are checked before anything is
  // written, not undone afterwards.
  EXPECT_EQ(z_arrays(), before);
  EXPECT_FALSE(moving_z_grid);
}

// NZ is 4 here, so an end at 5 or -1 falls outside. In the last row both old ends are 2, which
// leaves part 2 with no length to scale from.
INSTANTIATE_TEST_SUITE_P(
    Settings, MovingGridRefusal,
    ::testing::Values(BadParts{"beyond_nz", {2, 5}, {2, 4}, "part end outside the slabs 0..NZ"},
                      BadParts{"below_zero", {-1, 4}, {2, 4}, "part end outside the slabs 0..NZ"},
                      BadParts{"decreasing", {3, 2}, {2, 4}, "part ends decrease"},
                      BadParts{"zero_old_length", {2, 4}, {2, 2}, "a part of zero old length"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlabStep, BlockNumbersAreMadeContiguous) {
  BrxdatRun run = flow_run(2, 2, 1);
  add_variable(run, 20, "BLOK", 2);
  run.set("MAXBLK", 5);
  lay_out_case(run);
  const int32_t blok = slab1_[20];
  // Each value becomes its rank among the distinct values: 1, 3, 5 turn into 1, 2, 3, equal cells
  // stay equal, and MAXBLK falls from 5 to 3.
  const float values[] = {1, 3, 3, 5};
  for (int i = 1; i <= 4; ++i) F[blok + i] = values[i - 1];
  BLKCNT();
  const float expected[] = {1, 2, 2, 3};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(F[blok + i], expected[i - 1]) << i;
  EXPECT_EQ(MAXBLK, 3);
  const auto p = printed();
  EXPECT_TRUE(has_line(p, "values of the block-correction variable"));
  EXPECT_TRUE(has_line(p, "(blok) have been reset in order to"));
  EXPECT_TRUE(has_line(p, "to ensure contiguity of the values"));
  // Contiguous already: nothing changes, nothing is said.
  fresh_state();
  lay_out_case(run);
  // The offset is read again from slab1_ because the run has been laid out anew.
  for (int i = 1; i <= 4; ++i) F[slab1_[20] + i] = expected[i - 1];
  // The run itself asks for 5 blocks, so the count is set by hand to match the values just stored.
  MAXBLK = 3;
  BLKCNT();
  EXPECT_EQ(MAXBLK, 3);
  EXPECT_FALSE(has_line(printed(), "values of the block-correction variable"));
}

}  // namespace
}  // namespace braxo
