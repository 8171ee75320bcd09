// The cell-by-cell chemistry solve (CHSOA = TLPX9) at the solver calls of group 8 section 14:
// each species' assembled equation is captured, and at the last unknown's call every cell's
// species and temperature are solved with the chemistry inside. Checks: the stored state
// satisfies the cell's equations (with either first stage, and with the temperature fixed), the
// fixed-value and solid cells, a singular Jacobian, and what BYPASS and TPSEM make of a failure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chemlib/kinetics/production_rates.hpp"
#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "rundata/input/materials_table.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {
namespace {

using namespace kinetics_interface_words;

void chem(std::string_view item, int32_t mode, float r, int32_t i, bool l = false) {
  int32_t err = 0;
  SPDPUT("CHEM", item, mode, r, i, l, "", err);
}

// 2 H2 + O2 => 2 H2O, fast enough at 1500 K to move the cell within one step.
kt::Mechanism fast_reaction() {
  kt::Mechanism m = four_species();
  m.reactions = {kt::reaction(-3, {1.0e15, 0.0, 8000.0}, {{-2, 1}, {-1, 2}}, {{2, 3}})};
  return m;
}

class CellSolve : public KineticsInterfaceTest {
 protected:
  static constexpr int32_t kMaterial = 21;
  static constexpr float kSpeciesAp = 2.3f, kTemperatureAp = 2.8E7f, kT = 1227.0f;
  static constexpr std::array<float, 4> kY = {0.02f, 0.2f, 0.05f, 0.73f};

  void SetUp() override {
    KineticsInterfaceTest::SetUp();
    NSPDAT = 0;
  }
  void TearDown() override {
    NSPDAT = 0;
    KineticsInterfaceTest::TearDown();
  }

  // The set-up in the cell-by-cell mode; `energy` solves the temperature.
  bool start(const kt::Mechanism& m, bool energy = true) {
    CHSOA = TLPXN(9);
    lay_out_species(4, {{kMaterial, "PRPS", store(13), false}}, energy);
    for (int32_t v = 11; v <= 16; ++v) {
      VARMIN[v] = v == 16 ? -1.0E10f : 0.0f;
      VARMAX[v] = v == 16 ? 1.0E10f : 1.0f;
      ENDIT[v] = 1.0E-8f;
      DTFALS[v] = 1.0E-4f;
    }
    use_kinetics(m);
    if (!set_up()) return false;
    for (int32_t k = 0; k < 4; ++k) set_field(11 + k, kY[static_cast<size_t>(k)]);
    set_field(16, kT);
    set_field(17, 2.3E-4f);
    set_field(kMaterial, 0.0f);
    KSU = store(14);
    KAP = store(15);
    KD7 = store(16);
    IVOL = store(17);
    for (int32_t i = 1; i <= NXNY; ++i) F[IVOL + i] = 1.0f;
    L0STRS = 27000;
    L0TTRS = 27100;
    return true;
  }
  // The solver calls of the species 1..3 with (su, ap) each, then of the temperature; false
  // after an error stop. `species_su` may change su of a cell of species k.
  bool solve(float temperature_su = 0.0f,
             const std::function<void(int32_t k)>& species_su = {}) {
    for (int32_t k = 1; k <= 3; ++k) {
      INDVAR = 10 + k;
      for (int32_t i = 1; i <= NXNY; ++i) {
        F[KSU + i] = 0.0f;
        F[KAP + i] = kSpeciesAp;
      }
      if (species_su) species_su(k);
      if (!call(8, 14)) return false;
    }
    if (!kinetics_interface.energy_solved) return true;
    INDVAR = 16;
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[KSU + i] = temperature_su;
      F[KAP + i] = kTemperatureAp;
    }
    return call(8, 14);
  }
  static float y(int32_t k, int32_t i) { return F[M0F[10 + k] + i]; }
  static float t(int32_t i) { return F[M0F[16] + i]; }
};

// At the solution the species balance ap (Y - Y0) = V W w(Y, T) and the heat balance
// ap (T - T0) = V QHEAT + su hold, w and QHEAT from the library at the stored state.
TEST_F(CellSolve, StoredStateSatisfiesTheCellEquations) {
  struct Case {
    const char* what;
    bool energy;
    int32_t call1;
  };
  const Case cases[] = {{"energy stage only", true, 2},
                        {"isothermal stage first", true, 1},
                        {"temperature fixed", false, 2}};
  std::vector<float> temperatures;
  for (const Case& c : cases) {
    NSPDAT = 0;
    chem("CALL1", 2, 0.0f, c.call1);
    ASSERT_TRUE(start(fast_reaction(), c.energy)) << c.what;
    EXPECT_EQ(kinetics_interface.settings.CALL1, c.call1);
    ASSERT_TRUE(solve()) << c.what;
    const int32_t i = 5;
    std::array<double, 4> Y{};
    for (int32_t k = 1; k <= 4; ++k) Y[static_cast<size_t>(k - 1)] = y(k, i);
    EXPECT_NEAR(Y[0] + Y[1] + Y[2] + Y[3], 1.0, 1.0E-6) << c.what;
    const double T = TEMP0 + static_cast<double>(t(i));
    std::array<double, 4> w{};
    CKWDOT(static_cast<double>(PRESS0), T, Y.data(), ICKWRK(), RCKWRK(), w.data());
    double qheat = 0.0;
    for (int32_t k = 1; k <= 4; ++k) {
      const double made = WT(k) * w[static_cast<size_t>(k - 1)];
      qheat -= H273(k) * made;
      if (k == 4) continue;
      const double change = kSpeciesAp * (Y[static_cast<size_t>(k - 1)] - kY[static_cast<size_t>(k - 1)]);
      EXPECT_NEAR(change, made, 2.0E-3 * std::fabs(made) + 1.0E-7 * kSpeciesAp)
          << c.what << " species " << k;
      EXPECT_GT(std::fabs(change), 1.0E-5) << c.what << ": the chemistry moved the cell";
    }
    if (c.energy) {
      EXPECT_NEAR(kTemperatureAp * (t(i) - kT), qheat, 2.0E-3 * std::fabs(qheat)) << c.what;
      EXPECT_GT(t(i) - kT, 1.0f) << c.what << ": the heat release warms the cell";
      temperatures.push_back(t(i));
    } else {
      EXPECT_EQ(t(i), kT) << c.what;
    }
    EXPECT_EQ(y(1, 12), y(1, i)) << c.what << ": every cell is solved alike";
  }
  EXPECT_NEAR(temperatures[0], temperatures[1], 1.0E-3f) << "one solution whatever the first stage";
}

// A cell with a fixed value of the temperature or of a species takes only its point update; a
// solid cell keeps its species and takes the temperature's point update.
TEST_F(CellSolve, FixedValueAndSolidCellsSkipTheChemistry) {
  ASSERT_TRUE(start(fast_reaction()));
  IPRPS = kMaterial;
  F[M0F[kMaterial] + 3] = SOLPRP;
  ASSERT_TRUE(solve(280.0f, [](int32_t k) {
    if (k != 2) return;
    F[KAP + 2] = FIXVAL;
    F[KSU + 2] = 0.01f * FIXVAL;
  }));
  // The temperature's fixed value in cell 1 comes with its own AP.
  EXPECT_NE(y(1, 5), kY[0]) << "a fluid cell reacts";
  EXPECT_FLOAT_EQ(y(2, 2), kY[1] + 0.01f) << "species 2 fixed in cell 2: Y + su/ap";
  EXPECT_EQ(y(1, 2), kY[0]) << "and no chemistry";
  EXPECT_EQ(t(2), kT);
  EXPECT_EQ(y(1, 3), kY[0]) << "a solid cell keeps its species";
  EXPECT_EQ(y(3, 3), kY[2]);
  EXPECT_FLOAT_EQ(t(3), kT + 280.0f / kTemperatureAp) << "and takes T + SU/AP";

  ASSERT_TRUE(start(fast_reaction()));
  for (int32_t k = 1; k <= 3; ++k) {
    INDVAR = 10 + k;
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[KSU + i] = 0.0f;
      F[KAP + i] = kSpeciesAp;
    }
    ASSERT_TRUE(call(8, 14));
  }
  INDVAR = 16;
  for (int32_t i = 1; i <= NXNY; ++i) {
    F[KSU + i] = 0.0f;
    F[KAP + i] = kTemperatureAp;
  }
  F[KAP + 1] = FIXVAL;
  F[KSU + 1] = 500.0f * FIXVAL;
  ASSERT_TRUE(call(8, 14));
  EXPECT_FLOAT_EQ(t(1), kT + 500.0f) << "the temperature fixed in cell 1";
  EXPECT_EQ(y(1, 1), kY[0]) << "and no chemistry";
  EXPECT_NE(y(1, 4), kY[0]);
}

// Without reactions and with species ap = 0 the cell's Jacobian is singular (RCOND 0): the cell
// fails. Without BYPASS the run stops with the cell's dump; with it the run goes on with the
// returned solution, reported unless TPSEM is off. A solution that is not finite is not stored.
TEST_F(CellSolve, FailedCellsStopOrAreBypassed) {
  struct Case {
    const char* what;
    bool bypass, tpsem, not_finite;
    bool stops;
    std::vector<std::string> present, absent;
  };
  const std::string dump = " GXCHKI - VQXTWO reports a fatal error";
  const std::string warning = " GXCHKI - VQXTWO failed to converge at";
  const Case cases[] = {
      {"stop", false, true, false, true,
       {" VQXTWO - Singular Jacobian (reduce DTFs)", dump, "     Solution for this cell is:",
        " Spec.       Value       VARMIN      VARMAX         Ap       Res", " TEM1"},
       {warning}},
      {"BYPASS", true, true, false, false, {warning}, {dump}},
      {"BYPASS without TPSEM", true, false, false, false, {}, {dump, warning}},
      {"BYPASS, source not finite", true, true, true, false, {}, {dump}},
  };
  for (const Case& c : cases) {
    NSPDAT = 0;
    chem("BYPASS", 3, 0.0f, 0, c.bypass);
    chem("TPSEM", 3, 0.0f, 0, c.tpsem);
    ASSERT_TRUE(start(c.not_finite ? fast_reaction() : four_species())) << c.what;
    lines();
    const float su = c.not_finite ? std::numeric_limits<float>::quiet_NaN() : 1.0E-3f;
    const float ap = c.not_finite ? kSpeciesAp : 0.0f;
    bool stopped = false;
    for (int32_t k = 1; k <= 3 && !stopped; ++k) {
      INDVAR = 10 + k;
      for (int32_t i = 1; i <= NXNY; ++i) {
        F[KSU + i] = c.not_finite ? 0.0f : su;
        F[KAP + i] = ap;
      }
      F[KSU + 5] = su;
      stopped = !call(8, 14);
    }
    INDVAR = 16;
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[KSU + i] = 0.0f;
      F[KAP + i] = kTemperatureAp;
    }
    if (!stopped) stopped = !call(8, 14);
    EXPECT_EQ(stopped, c.stops) << c.what;
    const auto got = lines();
    for (const std::string& l : c.present) EXPECT_TRUE(has_line(got, l)) << c.what << ": " << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(has_line(got, l)) << c.what << ": " << l;
    for (int32_t i = 1; i <= NXNY; ++i) {
      EXPECT_TRUE(std::isfinite(t(i))) << c.what << " cell " << i;
      for (int32_t k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(y(k, i))) << c.what << " " << k;
    }
    if (c.not_finite) {
      EXPECT_EQ(y(1, 5), kY[0]) << "the cell keeps its state";
      EXPECT_EQ(t(5), kT);
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
