// The property router INDPRP over a fabricated three-slab sweep: computed, taken-over and
// untouched slabs, the high slab and its restored slab words, the relaxation and bounds of a
// stored property, the materials table cell by cell, and the calls of the user's routine and of
// the model hook.
#include "props/property_routing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control/dispatcher.hpp"
#include "control/main_loop_words.hpp"
#include "props/materials_lookup.hpp"
#include "props/property_slab.hpp"
#include "rundata/run_state.hpp"
#include "support/named_entries.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::has_line;

class Routing : public testing_support::PropertySlab {
 protected:
  void SetUp() override {
    PropertySlab::SetUp();
    // H1 of slab k is k times the enthalpy profile.
    for (int k = 1; k <= kNz; ++k) {
      const int32_t l = L0WF(14) + (k - 1) * NFM;
      for (int i = 1; i <= kNxny; ++i) F[l + i] = static_cast<float>(k) * enthalpy(i);
    }
    RHO1 = TLPXN(1);
    RHO1A = 1.0f;
    RHO1B = 1.0E-4f;
    RHO1C = 0.0f;
    ITHYD = 1;
  }
  static double density_of_slab(int k, int i) { return 1.0 + 1.0E-4 * k * enthalpy(i); }
  static std::vector<float> slab(int32_t l) { return cells(l); }
};

TEST_F(Routing, ThreeSlabSweepComputesTakesOverAndLeaves) {
  go_to_slab(1);
  INDPRP(DENST1, 1);
  expect_cells(KRHO1, [](int i) { return density_of_slab(1, i); }, "slab 1 computed");
  expect_cells(KRHO1H, [](int i) { return density_of_slab(2, i); }, "high slab of slab 1");
  EXPECT_EQ(L0FACZ, kFlags);
  EXPECT_EQ(IZSTEP, 1);
  EXPECT_EQ(IGSH, 0);

  // Slab 2: its values come from the high slab, whatever its fields hold now.
  go_to_slab(2);
  const int32_t h2 = L0WF(14) + NFM;
  for (int i = 1; i <= kNxny; ++i) F[h2 + i] = 0.0f;
  INDPRP(DENST1, 1);
  expect_cells(KRHO1, [](int i) { return density_of_slab(2, i); }, "slab 2 taken over");
  expect_cells(KRHO1L, [](int i) { return density_of_slab(1, i); }, "low slab by shifting");
  expect_cells(KRHO1H, [](int i) { return density_of_slab(3, i); }, "high slab of slab 2");
  EXPECT_EQ(L0FACZ, kFlags + kNxny);
  EXPECT_EQ(IZSTEP, 2);

  // A slab-only property called to take over is neither taken over nor computed.
  INDVAR = 14;
  PRNDTL[14] = 0.7f;
  fill(KD1, [](int) { return -5.0f; });
  INDPRP(PRNLAM, 1);
  expect_cells(KD1, [](int) { return -5.0; }, "slab-only property left");

  // The last slab: taken over, no high slab.
  go_to_slab(3);
  fill(KRHO1H, [](int) { return 7.0f; });
  INDPRP(DENST1, 1);
  expect_cells(KRHO1, [](int) { return 7.0; }, "slab 3 taken over");
  expect_cells(KRHO1H, [](int) { return 7.0; }, "no high slab on the last slab");

  // Later iterations compute the current slab.
  INDPRP(DENST1, 0);
  expect_cells(KRHO1, [](int i) { return density_of_slab(3, i); }, "slab 3 computed");
}

TEST_F(Routing, FirstSlabAndParabolicRunsAreComputed) {
  go_to_slab(2);
  NOSHFT = true;  // the first slab of a sweep, or a parabolic run
  fill(KRHO1H, [](int) { return 7.0f; });
  INDPRP(DENST1, 1);
  expect_cells(KRHO1, [](int i) { return density_of_slab(2, i); }, "computed");
}

TEST_F(Routing, PropertiesWithoutAHighSlabAreComputed) {
  go_to_slab(2);
  DRH1DP = TLPXN(3);
  RHO1B = 2.0E-3f;
  fill(KDRH1, [](int) { return -1.0f; });
  ASSERT_TRUE(refresh(CMPRS1)) << stop_text();
  INDPRP(CMPRS1, 1);
  expect_cells(KDRH1, [](int i) { return 2.0E-3 / pressure(i); }, "computed, never taken over");
}

TEST_F(Routing, StoredPropertyIsBoundedAndRelaxed) {
  NAME[kC2] = "DEN1";
  DEN1 = kC2;
  KRHO1 = M0F[kC2];
  KRHO1H = M0F[kC2] + NFM;
  fill(KRHO1, [](int) { return 1.0f; });
  fill(KRHO1H, [](int) { return 1.0f; });
  RHO1A = 2.0f;
  RHO1B = 2.0E-5f;  // slab 2: 2.24 .. 2.68, slab 3: 2.36 .. 3.02; clipped at 2.5
  VARMIN[kC2] = -1.0E10f;
  VARMAX[kC2] = 2.5f;
  DTFALS[kC2] = -0.5f;
  LITER[kC2] = 20;
  ISWEEP = 1;
  NOSHFT = false;
  INDPRP(DENST1, 1);
  const auto relaxed = [](int k) {
    return [k](int i) { return 0.5 * std::min(2.0 + 2.0E-5 * k * enthalpy(i), 2.5) + 0.5; };
  };
  expect_cells(KRHO1, relaxed(2), "current slab: computed, clipped, relaxed");
  expect_cells(KRHO1H, relaxed(3), "high slab of the first sweep");
  EXPECT_EQ(LITER[kC2], 1);

  // At the start of a field the high slab is taken unrelaxed.
  fill(KRHO1H, [](int) { return 1.0f; });
  INIFLD = true;
  INDPRP(DENST1, 1);
  expect_cells(KRHO1H, [](int i) { return std::min(2.0 + 6.0E-5 * enthalpy(i), 2.5); },
               "INIFLD");

  // After the first sweep a stored property has no high slab computed.
  INIFLD = false;
  ISWEEP = 2;
  fill(KRHO1H, [](int) { return 9.0f; });
  INDPRP(DENST1, 1);
  expect_cells(KRHO1H, [](int) { return 9.0; }, "no high slab after the first sweep");
}

TEST_F(Routing, HighSlabWordsComeBackWhenAStopUnwinds) {
  go_to_slab(1);
  RHO1 = TLPXN(5);
  RHO1B = 3.5E-3f;
  F[L0WF(1) + NFM + 6] = -2.0E5f;  // a non-positive pressure in slab 2
  EXPECT_FALSE([&] {
    try {
      INDPRP(DENST1, 1);
      return true;
    } catch (const ProgramStop&) {
      return false;
    }
  }());
  EXPECT_EQ(L0FACZ, kFlags);
  EXPECT_EQ(IZSTEP, 1);
  EXPECT_EQ(IGSH, 0);
}

TEST_F(Routing, TwoMaterialsAlternatingCellByCell) {
  NAME[kC4] = "PRPS";
  IPRPS = kC4;
  ONLYBL = false;
  materials_table({{1, {1000.0f, 1, 1, 1, 1, 0}, {}},
                   {2, {TLPXN(4), 1, 1, 1, 1, 0}, {{1, {800.0f, -0.5f}}}}});
  const float prps[] = {1, 2, 1, 2, -1, 2, 1, 2, 1, 2, -1, 2};
  for (int i = 1; i <= kNxny; ++i) F[M0F[kC4] + i] = prps[i - 1];
  set_flag(2, 9, 14);   // vacant
  set_flag(2, 10, 15);  // porous
  ASSERT_TRUE(refresh(DENST1)) << stop_text();
  for (int i = 1; i <= kNxny; ++i) {
    double e = 0.0;
    if (i == 9 || i == 10) {
      e = TINY;
    } else if (prps[i - 1] < 0) {
      e = density_of_slab(2, i);  // the property's own option, after a material's
    } else if (prps[i - 1] == 1) {
      e = 1000.0;
    } else {
      e = 800.0 - 0.5 * (temperature(i) + kTemp0);
    }
    EXPECT_NEAR(F[KRHO1 + i], e, 1.0E-5 * std::max(1.0, e)) << "cell " << i;
  }
}

TEST_F(Routing, MaterialsSelectTheirOwnOptionsAndSettingsKeepTheirs) {
  NAME[kC4] = "PRPS";
  IPRPS = kC4;
  ONLYBL = false;
  // A density TLPX7 of a material is the option 10.
  materials_table({{3, {TLPXN(7), 1, 1, 1, 1, 0}, {{1, {0.5f, 1.0E-3f}}}}});
  add_named("MATERIAL", "3", 'L', "T");
  bool used[10];
  MATOPT(RHO1, 1, used);
  EXPECT_EQ(F[word_int(IMAT1 + 1) + 1], TLPXN(10));
  EXPECT_TRUE(used[1]) << "the setting's option";
  fill(M0F[kC4], [](int) { return 3.0f; });
  ASSERT_TRUE(refresh(DENST1)) << stop_text();
  expect_cells(KRHO1, [](int i) { return 1.0 / (0.5 + 1.0E-3 * (temperature(i) + kTemp0)); },
               "option 10");
}

TEST_F(Routing, NegativeMaterialValues) {
  NAME[kC4] = "PRPS";
  IPRPS = kC4;
  ONLYBL = false;
  materials_table({{1, {-1.0f, 1, 1, -0.5f, 1, 0}, {}}});
  fill(M0F[kC4], [](int) { return 1.0f; });
  // The Prandtl number keeps its previous value.
  INDVAR = 14;
  PRNDTL[14] = 0.7f;
  fill(KD1, [](int) { return 0.3f; });
  ASSERT_TRUE(refresh(PRNLAM)) << stop_text();
  expect_cells(KD1, [](int) { return 0.3; }, "kept");
  // Any other property stops the run.
  EXPECT_FALSE(refresh(DENST1));
  EXPECT_TRUE(has_line(stop_lines_, "probably negative value incorrectly set"));
}

// The radiation temperature T3 (here C1) reads the conductivity of the materials, as the energy
// variables do: it conducts through solids with half of it. Any other variable keeps its setting.
TEST_F(Routing, RadiationTemperatureReadsTheMaterialsConductivity) {
  NAME[kC4] = "PRPS";
  IPRPS = kC4;
  ONLYBL = false;
  materials_table({{100, {8000.0f, 1, 500, 1.0E4f, 0, 0}, {}}});
  fill(M0F[kC4], [](int) { return 100.0f; });
  INDVAR = kC1;
  PRNDTL[kC1] = -1.0f;
  for (const bool t3 : {true, false}) {
    LBT3 = t3 ? kC1 : 0;
    fill(KD1, [](int) { return 0.0f; });
    ASSERT_TRUE(refresh(PRNLAM)) << stop_text();
    expect_cells(KD1, [t3](int) { return t3 ? 1.0E4 : 1.0; }, t3 ? "T3" : "another variable");
  }
  LBT3 = 0;
}

TEST_F(Routing, UserRoutineLibraryAndModelHook) {
  static std::vector<std::pair<int32_t, int32_t>> calls;
  calls.clear();
  talpex_entry = [] {
    calls.emplace_back(IGR, ISC);
    if (ITLPX == 0)
      for (int32_t i = 1; i <= NXNY; ++i) F[KPROP + i] = 6.0f;
  };
  // Option 0 without the user's routine: the slab keeps its values.
  RHO1 = TLPX;
  fill(KRHO1, [](int) { return 4.0f; });
  ASSERT_TRUE(refresh(DENST1));
  expect_cells(KRHO1, [](int) { return 4.0; }, "no user routine");
  EXPECT_TRUE(calls.empty());

  USETLX = true;
  ASSERT_TRUE(refresh(DENST1));
  expect_cells(KRHO1, [](int) { return 6.0; }, "set by the user's routine");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(9, 1)) << "group 9, section = the property";

  // A built-in option is offered to the user's routine after it; the model hook with HOL.
  calls.clear();
  RHO1 = TLPXN(1);
  ALTPRP = true;
  HOL = true;
  // The liquid-height model has nothing to refill before its set-up: the refresh goes on.
  ASSERT_TRUE(refresh(DENST1));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Routing, DebugPrintOutOfAUniformProperty) {
  sweep_debug_window = step_debug_window = true;
  DBRHO = true;
  ONLYBL = true;
  RHO1 = 1.25f;
  INDPRP(DENST1, 0);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "property is DENST1"));
  EXPECT_TRUE(has_line(lines, "current-slab values being computed"));
  EXPECT_TRUE(has_line(lines, "property is uniform"));
  expect_cells(KRHO1, [](int) { return 1.25; }, "uniform");
}

// A property kept with a high slab takes its low slab from the current one, and the debug
// print-out says so in its own words.
TEST_F(Routing, TheDebugPrintOutNamesTheLowSlabShift) {
  sweep_debug_window = step_debug_window = true;
  DBT = true;
  ISPH1 = -1;
  KCP1l = 12000;
  go_to_slab(2);
  INDPRP(SPEHT1, 1);
  EXPECT_TRUE(has_line(printed(), "Low-slab sp. heat obtained by shifting"));
  expect_cells(KCP1l, [](int i) { return cp(i); }, "the current slab shifted down");
}

TEST_F(Routing, RowsWithoutStoresOrProperties) {
  // EMISSV: only formula statements and user routines set it.
  EMISS = 0.8f;
  fill(KEMISS, [](int) { return 0.3f; });
  INDPRP(EMISSV, 0);
  expect_cells(KEMISS, [](int) { return 0.3; }, "emissivity left");
  // Numbers without a row, and two-phase rows in a one-phase run, are left alone.
  KPROP = 12345;
  INDPRP(20, 1);
  INDPRP(DENST2, 1);
  EXPECT_EQ(KPROP, 12345);
  // A property whose store is missing.
  KMU = 0;
  ENUT = 1.0E-3f;
  EXPECT_FALSE(refresh(VISTRB));
  EXPECT_TRUE(has_line(stop_lines_, "indprp has set kprop.le.0 for VISTRB"));
}

}  // namespace
}  // namespace braxo
