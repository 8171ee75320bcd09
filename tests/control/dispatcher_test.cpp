// The dispatcher GR: its order (built-in work, the coupled methods' hooks, TALPEX), the INIFLD
// gate, the monitor's steps, the patch-range and INDVAR words it leaves behind, the MOVBFC check
// and the model routines its call points enter.
#include "control/dispatcher.hpp"
#include "rundata/standard_variables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/not_built.hpp"
#include "util/messages/stop.hpp"
#include "models/two_phase/liquid_height.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/text_window.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace braxo {
namespace {

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    not_built_calls.clear();
    not_built_record_only = true;
    monitor_record_only = true;
    gxmoni_calls = 0;
    USETLX = true;
    talpex_entry = [] { not_built_calls.push_back("TALPEX " + std::to_string(IGR) + "," +
                                                  std::to_string(ISC)); };
    NX = 3;
    NY = 2;
    NZ = 2;
    FSTEP = 1;
    FSWEEP = 1;
  }
  void TearDown() override {
    not_built_record_only = false;
    not_built_calls.clear();
    testing_support::reset_global_state();
  }
  static std::vector<std::string> calls() { return not_built_calls; }
  static void name_patches(std::initializer_list<const char*> names) {
    NUMPAT = 0;
    for (const char* n : names) NAMPAT[++NUMPAT] = n;
  }
  static bool window_has(std::string_view text) {
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      if (text_window.WINRNG[n].view().find(text) != std::string_view::npos) return true;
    return false;
  }
};

TEST_F(Dispatcher, InifldServesOnlyTheSetUpTheInitialValuesAndTheStepStart) {
  INIFLD = true;
  HOL = true;
  GR(8, 7);
  GR(19, 2);
  GR(13, 2);
  EXPECT_EQ(calls(), std::vector<std::string>{});
  EXPECT_EQ(IGR, 13);  // the call point is recorded all the same
  EXPECT_EQ(ISC, 2);
  liquid_height_state.tmol = 1;  // as if its stores were made: the step start restarts its count
  liquid_height_state.slab_count = 7;
  GR(19, 1);
  EXPECT_EQ(liquid_height_state.slab_count, 0) << "the liquid-height model serves the step start";
  GR(11, 3);
  GR(20, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TALPEX 19,1", "TALPEX 11,3", "TALPEX 20,1"}));
}

TEST_F(Dispatcher, BuiltInWorkThenCoupledHooksThenTalpex) {
  // Without USEGRX the user's routine is still called at every call point.
  for (auto [g, s] : {std::pair{1, 1}, {2, 1}, {8, 12}, {13, 14}, {19, 9}, {23, 1}}) GR(g, s);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TALPEX 1,1", "TALPEX 2,1", "TALPEX 8,12",
                                               "TALPEX 13,14", "TALPEX 19,9", "TALPEX 23,1"}));
  not_built_calls.clear();
  CCM = true;
  RSTM = true;
  GR(1, 1);  // fixes the coupled-hook flag of the run
  EXPECT_TRUE(FIRST1) << "the multi-block method's start checks ran at group 1 section 1";
  GR(8, 12);
  // The Reynolds-stress model and the multi-block entry (both built, so not recorded) come
  // before the user's routine.
  EXPECT_EQ(calls(), (std::vector<std::string>{"TALPEX 1,1", "TALPEX 8,12"}));
}

TEST_F(Dispatcher, ModelsOfTheCallPoints) {
  struct Case {
    const char* what;
    void (*setup)();
    int32_t group, section;
    std::vector<std::string> models;
    // The built model entered last leaves its lower-case name in NAMSUB ("gxwfun", "gxgenf",
    // "gxaslp", "gxstra");
    // null: neither of them entered.
    const char* entered = nullptr;
  };
  const Case cases[] = {
      {"chain: HOL before SURF", [] { HOL = SURF = true; }, 19, 1, {}, "gxhol"},
      {"chain: ASLP at 1,2", [] { ASLP = true; }, 1, 2, {}, "gxaslp"},
      {"1,2: the derivatives of RSTM before the chain (GXASLP last)",
       [] { ASLP = RSTM = true; }, 1, 2, {}, "gxaslp"},
      {"1,1: the multi-fluid model (no population: the four-fluid variant), then the chain "
       "without ASLP", [] { ASLP = RSTM = true; }, 1, 1, {}, "gxrstm"},
      {"8,12: SURF, else RSTM", [] { SURF = RSTM = true; }, 8, 12, {}, "gxsurf"},
      {"8,12: RSTM", [] { RSTM = true; }, 8, 12, {}, "gxrstm"},
      {"19,4: the derivatives, then the model", [] { RSTM = true; }, 19, 4, {}, "gxrstm"},
      {"19,6: HOL else ASLP, then the solid-stress model (nothing to compute without CALSTR)",
       [] { ASLP = STRA = true; }, 19, 6, {}, "gxstra"},
      {"13: wall patch", [] { WALLTY = true; }, 13, 2, {}, "gxwfun"},
      {"13: wall patch, section 12", [] { WALLTY = true; }, 13, 12, {}},
      // With T3 the radiative wall routine takes the built-in wall function's place at the
      // wall sections 5 and 6 and, for the energy variables and T3, 16 and 17 (LXMWAL itself
      // does nothing for a variable or section that is not its own).
      {"13: radiation wall, section 5", [] { WALLTY = true; LBT3 = 16; INDVAR = 12; }, 13, 5, {}},
      {"13: radiation wall, heat section of TEM1",
       [] { WALLTY = true; LBT3 = 16; ITEM1 = 17; INDVAR = 17; }, 13, 16, {}},
      {"13: radiation run, heat section of another variable",
       [] { WALLTY = true; LBT3 = 16; INDVAR = 12; }, 13, 16, {}, "gxwfun"},
      {"19,3: flux solution; the particle tracker has no pass due", [] {
         LSG[50] = true;
         FDFSOL = true;
       }, 19, 3, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    name_patches({"WALL1", "PPD*1", "MICROMIX"});
    c.setup();
    NAMSUB = "";
    GR(c.group, c.section);
    std::vector<std::string> models = calls();
    std::erase_if(models, [](const std::string& s) { return s.starts_with("TALPEX"); });
    EXPECT_EQ(models, c.models) << c.what;
    if (c.entered) {
      EXPECT_EQ(NAMSUB, c.entered) << c.what;
    } else {
      EXPECT_TRUE(NAMSUB != "gxwfun" && NAMSUB != "gxgenf") << c.what;
    }
  }
}

// Of the coupled methods GR enters one, CCM before CCV before GCV: with CCV and GCV the
// Cartesian-velocity option (its version line shown), with CCM too neither.
TEST_F(Dispatcher, OneCoupledMethodInTheOrderCcmCcvGcv) {
  CCV = true;
  GCV = true;
  GR(1, 1);
  EXPECT_TRUE(window_has("GXCCVG of 13.03.96 has been called"));
  EXPECT_EQ(calls(), (std::vector<std::string>{"TALPEX 1,1"}));
  SetUp();
  CCM = CCV = GCV = true;
  GR(1, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TALPEX 1,1"}));
  EXPECT_TRUE(FIRST1) << "the multi-block method's start checks ran instead";
}

TEST_F(Dispatcher, MonitorRunsAtTheFirstStepAndEveryNprmntStep) {
  TSTSWP = 20000;
  NPRMNT = 5;
  GR(1, 1);
  EXPECT_EQ(gxmoni_calls, 1);  // ISTEP 0 is no multiple of 5, but FSTEP is not reached yet
  std::vector<int32_t> steps;
  for (ISTEP = 1; ISTEP <= 10; ++ISTEP) {
    const int32_t before = gxmoni_calls;
    GR(19, 1);
    if (gxmoni_calls > before) steps.push_back(ISTEP);
    GR(19, 5);  // within a monitored step the monitor follows the iterations
    EXPECT_EQ(gxmoni_calls - before, gxmoni_calls > before ? 2 : 0) << "step " << ISTEP;
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 5, 10}));

  gxmoni_calls = 0;
  TSTSWP = 100;
  GR(1, 1);  // a run of its own
  for (ISTEP = 1; ISTEP <= 10; ++ISTEP) {
    GR(19, 1);
    GR(19, 7);
  }
  EXPECT_EQ(gxmoni_calls, 0);
}

TEST_F(Dispatcher, LeavesIxlPositiveAndTheGroup13VariableRemapped) {
  IXL = -3;
  GR(8, 9);
  EXPECT_EQ(IXL, 3);
  for (auto [before, after] : {std::pair{9, 1}, {10, 2}, {11, 2}, {12, 12}}) {
    INDVAR = before;
    GR(13, 3);
    EXPECT_EQ(INDVAR, after);
  }
  // The user sees the remapped variable.
  talpex_entry = [] { not_built_calls.push_back("TALPEX sees " + std::to_string(INDVAR)); };
  INDVAR = 11;
  GR(13, 1);
  EXPECT_EQ(calls().back(), "TALPEX sees 2");
}

TEST_F(Dispatcher, MovbfcWithoutItsFieldsStopsTheRun) {
  IMAIN = 1;
  NRUN = 2;  // runs left: the stop unwinds to the run loop
  MOVBFC = true;
  NPHI = 3;
  L0IST = 500;
  NSTO = 2;
  for (auto [n, name] : {std::pair{1, "VOLU"}, {2, "CONI"}}) {
    NAME[n] = name;
    F[L0IST + n] = static_cast<float>(n);
  }
  L0ST = 600;
  F[L0ST + 1] = 1.0f;
  F[L0ST + 2] = 2.0f;
  NY = 1;
  NZ = 1;  // CONJ and CONK are not needed
  GR(1, 1);
  EXPECT_EQ(dispatcher_state.volu, 1);
  EXPECT_EQ(dispatcher_state.coni, 2);

  NZ = 2;  // now CONK is
  EXPECT_THROW(GR(1, 1), RunStop);
  EXPECT_TRUE(window_has("MOVBFC requires VOLU and CONI/J/K"));
  EXPECT_TRUE(window_has("  lbconi=     2   lbconj=     0   lbconk=     0   lbnmvl=     1"));

  // In the last run the program ends with the error status.
  IMAIN = NRUN = 1;
  try {
    GR(1, 1);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
}

}  // namespace
}  // namespace braxo
