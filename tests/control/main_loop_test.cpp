// The order of the solution cycle, recorded: a run laid out from the case kit's BRXDAT goes
// through the layout's and the run driver's dispatcher calls and MAIN2 with recording routines in
// the cycle's entries and a recording TALPEX. Expectations are worked out from the rules of the
// main loop and the slab solve driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/main_loop.hpp"
#include "control/print_control.hpp"
#include "util/messages/stop.hpp"
#include "util/access/variable_lookup.hpp"
#include "solution_case.hpp"

namespace braxo {
namespace {

using testing_support::at_call_point;
using testing_support::after_comp;
using testing_support::BrxdatRun;
using testing_support::cycle_log;
using testing_support::slab_steps;
using testing_support::whole_field_solver;

using Log = std::vector<std::string>;

class MainLoop : public testing_support::SolutionCase {
 protected:
  // P1 U1 V1 W1 H1 solved slab-wise on 3 x 2 x nz cells.
  static BrxdatRun five_variables(int nz = 2) {
    return cycle_run(3, 2, nz,
                     {{1, "P1", 6}, {3, "U1", 6}, {5, "V1", 6}, {7, "W1", 6}, {14, "H1", 6}});
  }
  // The iteration numbers at the start of each iteration (group 19 section 4).
  static Log iterations() {
    Log out;
    for (const std::string& e : only({"GR(19,4)"})) out.push_back(e.substr(e.rfind(' ') + 1));
    return out;
  }
};

TEST_F(MainLoop, SlabWiseRunInTheOrderOfTheCycle) {
  start(five_variables());
  MAIN2();
  const Log slab1 = {"GR(19,3) v0 z1 s1 i1", "GR(19,4) v0 z1 s1 i1", "FLUX(1,9)",
                     "GR(19,11) v9 z1 s1 i1", "COMP 14", "COMP 5", "COMP 3", "SLBNXT",
                     "FLUX(3,9)", "COMP 7", "SLBGET", "FLUX(2,9)", "COMPPP", "FLUX(4,9)",
                     "GR(19,5) v9 z1 s1 i1", "GR(19,6) v9 z1 s1 i1"};
  const Log slab2 = {"GR(19,3) v9 z2 s1 i1", "GR(19,4) v9 z2 s1 i1", "FLUX(1,9)",
                     "GR(19,11) v9 z2 s1 i1", "COMP 14", "COMP 5", "COMP 3", "FLUX(2,9)",
                     "COMPPP", "FLUX(4,9)", "GR(19,5) v9 z2 s1 i1", "GR(19,6) v9 z2 s1 i1"};
  Log expected = {"GR(1,1) v0 z0 s0 i0", "GR(1,3) v0 z0 s0 i0", "GR(20,1) v0 z0 s0 i0",
                  "GR(1,2) v0 z0 s0 i0", "GR(19,1) v0 z1 s0 i0", "GR(19,2) v0 z1 s1 i1"};
  expected.insert(expected.end(), slab1.begin(), slab1.end());
  expected.insert(expected.end(), slab2.begin(), slab2.end());
  expected.insert(expected.end(), {"GR(19,7) v9 z1 s1 i1", "GR(19,8) v9 z1 s1 i1"});
  EXPECT_EQ(cycle_log, expected);
  EXPECT_EQ(ISTEP, 1);
  EXPECT_EQ(ISWEEP, 1);
  EXPECT_EQ(TIM, TFIRST);  // a steady step leaves the time where it was
}

TEST_F(MainLoop, ConvergedIterationJumpsToTheLast) {
  BrxdatRun run = five_variables();
  run.set("LITHYD", 5);
  start(run);
  MAIN2();
  // ENUFIT stays true: iteration 1, then the last one, 5; the pressure's W flux only at the last.
  EXPECT_EQ(iterations(), (Log{"i1", "i5", "i1", "i5"}));
  EXPECT_EQ(only({"FLUX(4"}).size(), 2u);

  cycle_log.clear();
  after_comp = [](int32_t) { ENUFIT = false; };
  MAIN2();
  EXPECT_EQ(iterations(), (Log{"i1", "i2", "i3", "i4", "i5", "i1", "i2", "i3", "i4", "i5"}));
}

TEST_F(MainLoop, ScalarsHeldBackByLitcIthc1AndIswc1) {
  struct Case {
    const char* what;
    int litc, ithc1, iswc1, lithyd, lsweep;
    Log comps;  // the assemblies of H1 and U1 on slab 1
  };
  const Case cases[] = {
      {"LITC 0: no scalar", 0, 1, 1, 1, 1, {"COMP 3"}},
      {"ITHC1 2 of LITC 2: H1 at the second inner iteration", 2, 2, 1, 2, 1,
       {"COMP 14", "COMP 3", "COMP 14", "COMP 3"}},
      {"ITHC1 3 of LITHYD 2: ITHC1 becomes 2", 2, 3, 1, 2, 1,
       {"COMP 14", "COMP 3", "COMP 14", "COMP 3"}},
      {"ISWC1 3: H1 in sweeps 1 and 3", 1, 1, 3, 1, 3,
       {"COMP 14", "COMP 3", "COMP 3", "COMP 14", "COMP 3"}},
  };
  for (const Case& c : cases) {
    fresh_state();
    install();
    BrxdatRun run = five_variables();
    run.set("LITC", c.litc).set("ITHC1", c.ithc1).set("ISWC1", c.iswc1);
    run.set("LITHYD", c.lithyd).set("LSWEEP", c.lsweep);
    start(run);
    // Unconverged: every iteration runs and no sweep counts as converged.
    after_comp = [this](int32_t n) {
      ENUFIT = false;
      ratio(n) = 2.0f;
    };
    MAIN2();
    Log comps;
    int32_t slab = 0;
    for (const std::string& e : cycle_log) {
      if (e.starts_with("GR(19,3)")) slab = e.find(" z1 ") != std::string::npos ? 1 : 2;
      if (slab == 1 && (e == "COMP 14" || e == "COMP 3")) comps.push_back(e);
    }
    EXPECT_EQ(comps, c.comps) << c.what;
  }
}

TEST_F(MainLoop, SingleSlabAssemblesW1WithoutItsStaggeredCell) {
  start(five_variables(1));
  MAIN2();
  EXPECT_EQ(only({"COMP", "SLB", "FLUX"}),
            (Log{"FLUX(1,9)", "COMP 14", "COMP 5", "COMP 3", "COMP 7", "FLUX(2,9)", "COMPPP",
                 "FLUX(4,9)"}));
}

TEST_F(MainLoop, ConvergenceFromSweep4Of10EndsAfterSweep5) {
  BrxdatRun run = five_variables();
  run.set("LSWEEP", 10);
  start(run);
  // Ratios at or below 1 from sweep 4 on; the first sweep would count as converged too.
  after_comp = [this](int32_t n) { ratio(n) = ISWEEP < 4 ? 2.0f : 0.5f; };
  Log printing;
  at_call_point = [&printing] {
    if (IGR == 19 && ISC == 7)
      printing.push_back(std::to_string(ISWEEP) + ":" + std::to_string(ISWSTP) +
                         (output_sweep ? " print" : ""));
  };
  MAIN2();
  EXPECT_EQ(printing, (Log{"1:1", "2:2", "3:3", "4:4", "5:10 print"}));
  // The last sweep solves as usual.
  EXPECT_EQ(only({"COMP 14"}).size(), 10u);
}

TEST_F(MainLoop, FirstSweepNeverCountsAsConverged) {
  BrxdatRun run = five_variables();
  run.set("LSWEEP", 10);
  start(run);
  after_comp = [this](int32_t n) { ratio(n) = 0.5f; };
  MAIN2();
  // Converged at the end of sweep 2, the first that counts: sweep 3 is the last.
  EXPECT_EQ(only({"GR(19,2)"}),
            (Log{"GR(19,2) v0 z1 s1 i1", "GR(19,2) v9 z1 s2 i1", "GR(19,2) v9 z1 s3 i1"}));
}

TEST_F(MainLoop, StopAskedForMidSweepEndsTheRunAfterOneSweepWithoutSolution) {
  BrxdatRun run = five_variables();
  run.set("LSWEEP", 5).set("LSTEP", 3);
  start(run);
  after_comp = [this](int32_t n) { ratio(n) = 2.0f; };
  at_call_point = [] {
    if (IGR == 19 && ISC == 6 && ISWEEP == 2 && IZSTEP == 1) NZSTEP = -999;
  };
  MAIN2();
  // Sweep 2 ends after its first slab; sweep 3 covers both slabs without solution; the run ends
  // with its first step.
  EXPECT_EQ(only({"GR(19,3)", "GR(19,7)", "GR(19,8)", "COMP 14"}),
            (Log{"GR(19,3) v0 z1 s1 i1", "COMP 14", "GR(19,3) v9 z2 s1 i1", "COMP 14",
                 "GR(19,7) v9 z1 s1 i1", "GR(19,3) v9 z1 s2 i1", "COMP 14",
                 "GR(19,7) v9 z1 s2 i1", "GR(19,3) v9 z1 s3 i1", "GR(19,3) v9 z2 s3 i1",
                 "GR(19,7) v9 z1 s3 i1", "GR(19,8) v9 z1 s3 i1"}));
  EXPECT_EQ(NZSTEP, 2);
  EXPECT_EQ(ISTEP, 1);
  // The slab pointers are back at slab 1.
  EXPECT_EQ(M0F[1], M0FDM[1][1]);
}

TEST_F(MainLoop, AutopsyServesEveryStageWithNothingSolved) {
  BrxdatRun run = five_variables();
  run.set("AUTOPS", true).set("LSWEEP", 4);
  start(run);
  MAIN2();
  // One sweep, nothing assembled; INDVAR stays 0 with no length-scale variable, and the ends of
  // the iterations and slabs are still served.
  EXPECT_EQ(only({"GR(19", "COMP", "FLUX"}),
            (Log{"GR(19,1) v0 z1 s0 i0", "GR(19,2) v0 z1 s1 i1", "GR(19,3) v0 z1 s1 i1",
                 "GR(19,4) v0 z1 s1 i1", "GR(19,5) v0 z1 s1 i1", "GR(19,6) v0 z1 s1 i1",
                 "GR(19,3) v0 z2 s1 i1", "GR(19,4) v0 z2 s1 i1", "GR(19,5) v0 z2 s1 i1",
                 "GR(19,6) v0 z2 s1 i1", "GR(19,7) v0 z1 s1 i1", "GR(19,8) v0 z1 s1 i1"}));
  EXPECT_TRUE(has_line(printed(), "--- AUTOPSY OF SAVED FIELDS BEGINS  ---"));
}

TEST_F(MainLoop, InitialFieldsArePrintedBeforeTheSweeps) {
  BrxdatRun run = five_variables();
  run.set("INIFLD", true);
  start(run);
  MAIN2();
  // The first pass only visits the slabs: the dispatcher serves the step's start alone.
  EXPECT_EQ(slab_steps, 4);
  EXPECT_EQ(only({"GR(19"}).front(), "GR(19,1) v0 z1 s0 i0");
  EXPECT_EQ(only({"GR(19,3)", "GR(19,2)"}),
            (Log{"GR(19,2) v0 z1 s1 i1", "GR(19,3) v0 z1 s1 i1", "GR(19,3) v9 z2 s1 i1"}));
  EXPECT_FALSE(INIFLD);
}

TEST_F(MainLoop, WholeFieldVariableHasItsPassAndIsSkippedOnceConverged) {
  BrxdatRun run = cycle_run(3, 2, 2, {{1, "P1", 6}, {3, "U1", 6}, {5, "V1", 6}, {14, "H1", 30}});
  run.set("LSWEEP", 4);
  run.variable("H1").set("DTFALS", -0.5);
  start(run);
  ASSERT_TRUE(WHOLEF);
  ASSERT_EQ(NHOLEF, 1);
  // H1 converged from sweep 2 on, the others never.
  after_comp = [this](int32_t n) { ratio(n) = n == 14 && ISWEEP >= 2 ? 0.5f : 2.0f; };
  whole_field_solver = [](int32_t, int32_t) {
    for (int32_t i = 1; i <= NXNYNZ; ++i) F[K3PHI + i] = static_cast<float>(i);
  };
  const int32_t h1 = M0F[14];
  F[h1 + NFM + 1] = 1.0f;  // slab 2, cell 1: whole-field cell 7
  MAIN2();
  const Log slab1_pass14 = {"GR(19,3) v14 z1 s1 i1", "GR(19,4) v14 z1 s1 i1", "FLUX(1,9)",
                            "GR(19,11) v9 z1 s1 i1", "FLUX(1,9)", "COMP 14",
                            "GR(19,5) v14 z1 s1 i1", "GR(19,6) v14 z1 s1 i1"};
  Log log = cycle_log;
  const auto at = std::search(log.begin(), log.end(), slab1_pass14.begin(), slab1_pass14.end());
  EXPECT_NE(at, log.end()) << "the slab's share of the whole-field equation";
  // Solved in sweep 1 only (converged in sweep 2, 3); the last sweep solves nothing.
  EXPECT_EQ(only({"SOLVER"}), (Log{"SOLVER 14 2"}));
  EXPECT_EQ(only({"COMP 14"}).size(), 6u);
  // ADDWHF added half of the increment 7 to slab 2's first cell.
  EXPECT_EQ(F[h1 + NFM + 1], 1.0f + 0.5f * 7.0f);
}

TEST_F(MainLoop, WholeFieldW1IsAssembledBelowTheLastSlabOnly) {
  BrxdatRun run =
      cycle_run(3, 2, 2, {{1, "P1", 6}, {3, "U1", 6}, {5, "V1", 6}, {7, "W1", 30}});
  run.set("LSWEEP", 2);
  start(run);
  ASSERT_TRUE(LVLWHF || LSWHF(7));
  after_comp = [this](int32_t n) { ratio(n) = 2.0f; };
  // The last slab's section of the whole-field sources holds something before the pass.
  const int32_t last_slab_sources = IPSU + NXNY;
  for (int32_t i = 1; i <= NXNY; ++i) F[last_slab_sources + i] = 5.0f;
  Log pass7;
  at_call_point = [&pass7] {
    if (IGR == 19 && (ISC == 3 || ISC == 6) && MWHOLE == 7 && ISWEEP == 1)
      pass7.push_back("slab " + std::to_string(IZSTEP) + " section " + std::to_string(ISC));
  };
  MAIN2();
  // Pass 1 assembles no W1 on its own; the W1 pass assembles it with its staggered cell on the
  // first slab and only zeroes the sources of the last; the solver leaves out the last slab.
  EXPECT_EQ(only({"COMP 7", "SLB", "SOLVER"}),
            (Log{"SLBNXT", "COMP 7", "SLBGET", "SOLVER 7 1"}));
  EXPECT_EQ(pass7, (Log{"slab 1 section 3", "slab 1 section 6", "slab 2 section 3",
                        "slab 2 section 6"}));
  EXPECT_EQ(std::vector<float>(&F[last_slab_sources + 1], &F[last_slab_sources + NXNY + 1]),
            std::vector<float>(NXNY, 0.0f));
}

TEST_F(MainLoop, StopInAWholeFieldPassLeavesThePointersAsTheRunKeptThem) {
  BrxdatRun run = cycle_run(3, 2, 3, {{1, "P1", 6}, {3, "U1", 6}, {5, "V1", 6}, {14, "H1", 30}});
  start(run);
  ASSERT_GT(IPSU, 0);
  runs_left();
  // The error stop comes while slab 2's share of H1's equation is assembled.
  after_comp = [](int32_t n) {
    if (n == 14 && MWHOLE == 14 && IZSTEP == 2) {
      EXPECT_EQ(KSU, IPSU + NXNY);
      BRXOUT(1);
    }
  };
  EXPECT_THROW(MAIN2(), RunStop);
  EXPECT_EQ(KSU, kept_phase1_pointers.su);
  EXPECT_EQ(KAP, kept_phase1_pointers.ap);
  EXPECT_EQ(KAL, kept_phase1_pointers.al);
  EXPECT_EQ(M0F[14], M0FDM[1][14]);  // the slab pointers are back at slab 1 too
}

// A two-phase run with H1 solved whole-field beside the slab-wise H2 and R2: the whole-field
// pass points both phases' coefficient pointers into its sections, and MSOLVE puts both back,
// so that the next sweep assembles H2 slab by slab in the phase-2 slab stores the main loop kept,
// not in a whole-field section of the last slab.
TEST_F(MainLoop, BothPhasesPointersComeBackAfterAWholeFieldPass) {
  BrxdatRun run = cycle_run(3, 2, 3, {{1, "P1", 6}, {3, "U1", 6}, {5, "V1", 6}, {10, "R2", 6},
                                      {14, "H1", 30}, {15, "H2", 6}});
  run.set("IOPTN", 18).set("ONEPHS", false).set("LSWEEP", 4);
  run.variable("H2").set("ITERMS", 5);  // diffusion, second phase
  start(run);
  ASSERT_FALSE(ONEPHS);
  ASSERT_GT(IPSU2, 0);
  std::vector<std::string> strays;
  after_comp = [this, &strays](int32_t n) {
    ratio(n) = 2.0f;
    if (n != 15) return;
    const CoefficientPointers& k = kept_phase2_pointers;
    if (KSU2 != k.su || KAP2 != k.ap || KAN2 != k.an || KAE2 != k.ae || KAH2 != k.ah ||
        KAL2 != k.al)
      strays.push_back("sweep " + std::to_string(ISWEEP) + " slab " + std::to_string(IZSTEP));
  };
  MAIN2();
  ASSERT_EQ(only({"COMP 15"}).size(), 9u);  // three sweeps that solve, three slabs each
  EXPECT_EQ(strays, std::vector<std::string>{});
  EXPECT_EQ(KSU2, kept_phase2_pointers.su);
  EXPECT_EQ(KAH2, kept_phase2_pointers.ah);
}

TEST_F(MainLoop, TimeStepsShortenedAtTheirStartAreTakenAgain) {
  BrxdatRun run = five_variables();
  run.set("STEADY", false).set("LSTEP", 2).set("TLAST", 2.0).set("RESET", true);
  start(run);
  Log starts;
  at_call_point = [&starts] {
    if (IGR != 19 || ISC != 1) return;
    starts.push_back(std::to_string(ISTEP) + ":" + std::to_string(DT));
    if (starts.size() == 1) DT *= 0.5f;
  };
  MAIN2();
  EXPECT_EQ(starts, (Log{"1:1.000000", "1:0.500000", "2:0.500000"}));
}

// A step of 0 or less stops the run: at the step's start naming the setting it came from (here
// TLAST 0: nothing gives a step), after the stage-1 work (a user's routine) with its line.
TEST_F(MainLoop, TimeStepOfZeroStopsTheRun) {
  BrxdatRun run = five_variables();
  run.set("STEADY", false).set("TLAST", 0.0).set("TINY", 1.0e-6);
  start(run);
  runs_left();
  Log starts;
  at_call_point = [&starts] {
    if (IGR == 19 && ISC == 1) starts.push_back(std::to_string(DT));
  };
  EXPECT_THROW(MAIN2(), RunStop);
  EXPECT_EQ(starts, Log{}) << "no step is taken";
  EXPECT_TRUE(has_line(printed(), "A time step of 0 or less:"));
}

TEST_F(MainLoop, TimeStepMadeZeroAtItsStartStopsTheRun) {
  BrxdatRun run = five_variables();
  run.set("STEADY", false).set("TLAST", 2.0).set("LSTEP", 2);
  start(run);
  runs_left();
  at_call_point = [] {
    if (IGR == 19 && ISC == 1) DT = -1.0f;
  };
  EXPECT_THROW(MAIN2(), RunStop);
  EXPECT_TRUE(has_line(printed(), "setting dt.le.0.0 is not permitted"));
}

}  // namespace
}  // namespace braxo
