// The density options and their start-up checks, and the density derivative with pressure.
#include "props/density.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "models/cvd/cvd_module.hpp"
#include "props/density_derivative.hpp"
#include "props/property_slab.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Adds the absolute temperature to the slab fixture. The temperature field is held relative to
// kTemp0, while the expected formulas below need it absolute.
class Density : public testing_support::PropertySlab {
 protected:
  static double tabs(int i) { return temperature(i) + kTemp0; }
};

// One density option: `set` writes the global settings and `expected` gives the density of cell i
// in closed form, so a case needs no tabulated values.
struct DensityCase {
  const char* name;
  std::function<void()> set;
  std::function<double(int)> expected;
};

// Only the IBUOY indices and the density store are reset between cases. The RHO1 constants carry
// over, so each `set` has to write every constant its option reads.
TEST_F(Density, EveryOptionOnTheSlab) {
  const double rgas = 8314.3;
  const DensityCase cases[] = {
      {"plain value", [] { RHO1 = 1.2f; }, [](int) { return 1.2; }},
      {"1 on the enthalpy", [] { RHO1 = TLPXN(1); RHO1A = 1.5f; RHO1B = -1.0E-4f; RHO1C = 0.0f; },
       [](int i) { return 1.5 - 1.0E-4 * enthalpy(i); }},
      {"1 on variable NINT(C)", [] { RHO1 = TLPXN(1); RHO1A = 1.0f; RHO1B = 2.0f; RHO1C = 16.0f; },
       [](int i) { return 1.0 + 2.0 * c1(i); }},
      {"1 on three fields",
       [] {
         // Each coefficient goes with its own index: RHO1B with IBUOYB (H1), RHO1C with IBUOYC
         // (C1) and RHO2A with IBUOYA (C3). RHO1A is the constant term.
         RHO1 = TLPXN(1); RHO1A = 1.0f; RHO1B = 1.0E-4f; RHO1C = 0.5f; RHO2A = 0.25f;
         IBUOYB = 14; IBUOYC = kC1; IBUOYA = kC3;
       },
       [](int i) { return 1.0 + 1.0E-4 * enthalpy(i) + 0.5 * c1(i) + 0.25 * c3(i); }},
      {"2", [] { RHO1 = TLPXN(2); RHO1A = 1.0f; RHO1B = 2.0E-4f; RHO1C = 0.0f; },
       [](int i) { return 1.0 / (1.0 + 2.0E-4 * enthalpy(i)); }},
      {"3 times C3", [] { RHO1 = TLPXN(3); RHO1A = 1.0E-5f; RHO1B = 1.0f; RHO1C = 0.1f; },
       [](int i) { return (1.0E-5 * pressure(i) + 0.1) * c3(i); }},
      {"4", [] { RHO1 = TLPXN(4); RHO1A = 2.0f; RHO1B = -2.0E-3f; },
       [](int i) { return 2.0 - 2.0E-3 * tabs(i); }},
      {"5 of two weights on C1",
       [] { RHO1 = TLPXN(5); RHO1A = 3.0E-3f; RHO1B = 4.0E-3f; },
       [](int i) { return pressure(i) / (tabs(i) * (3.0E-3 + 1.0E-3 * c1(i))); }},
      {"5 of one weight", [] { RHO1 = TLPXN(5); RHO1A = 0.0f; RHO1B = 3.5E-3f; },
       [](int i) { return pressure(i) * 3.5E-3 / tabs(i); }},
      {"6", [] { RHO1 = TLPXN(6); RHO1A = 16.0f; RHO1B = 32.0f; RHO1C = 44.0f; },
       [rgas](int i) {
         // The mass fractions over their molar masses add up to the reciprocal of the mixture's
         // molar mass, in kmol/kg to match `rgas` in J/(kmol K).
         return pressure(i) / (tabs(i) * rgas * (fuel(i) / 16.0 + oxid(i) / 32.0 + prod(i) / 44.0));
       }},
      {"10", [] { RHO1 = TLPXN(10); RHO1A = 0.5f; RHO1B = 1.0E-3f; },
       [](int i) { return 1.0 / (0.5 + 1.0E-3 * tabs(i)); }},
  };
  for (const DensityCase& c : cases) {
    IBUOYA = IBUOYB = IBUOYC = 0;
    // Cleared so that densities left by the previous case cannot pass for this one's.
    fill(KRHO1, [](int) { return 0.0f; });
    c.set();
    ASSERT_TRUE(refresh(DENST1)) << c.name << "\n" << stop_text();
    expect_cells(KRHO1, c.expected, c.name);
    EXPECT_TRUE(sentinels_intact(KRHO1)) << c.name;
  }
}

TEST_F(Density, Option8IsTheGasDensityOfTheDepositionModule) {
  testing_support::one_gas_carrier(kC3);
  RHO1 = TLPXN(8);
  ASSERT_TRUE(refresh(DENST1)) << stop_text();
  // Here the gas constant is per mole, so the molar mass is in kg/mol: 0.028, not 28.
  expect_cells(KRHO1, [](int i) { return pressure(i) * 0.028 / (8.31441 * tabs(i)); }, "option 8",
               1.0E-5);
  testing_support::reset_cvd_module();
}

// A negative RHO2 overrides the formula of option 3: its magnitude becomes the density of each
// cell, so -2.5 gives 2.5.
TEST_F(Density, NegativePhase2DensityOfOption3InOnePhaseRuns) {
  ONEPHS = true;
  RHO1 = TLPXN(3);
  RHO2 = -2.5f;
  ASSERT_TRUE(refresh(DENST1));
  expect_cells(KRHO1, [](int) { return 2.5; }, "from the second slab on");
}

// Storing the density as variable kC1 puts it under that variable's VARMIN and VARMAX. The formula
// gives -1 everywhere; the first refresh lifts it to 0.05 and passes the positivity check.
TEST_F(Density, StoredDensityIsBoundedBeforeItsPositivityCheck) {
  lay_out({{1, "P1", store(1), true}, {14, "H1", store(9), true}, {kTem1, "TEM1", store(20), true},
           {kGen1, "GEN1", store(21), false}, {kC1, "DEN1", store(10), false}});
  fill_fields();
  DEN1 = kC1;
  KRHO1 = M0F[kC1];
  RHO1 = TLPXN(1);
  RHO1A = -1.0f;  // negative everywhere
  RHO1B = 0.0f;
  VARMIN[kC1] = 0.05f;
  VARMAX[kC1] = 1.0E10f;
  DTFALS[kC1] = -1.0f;  // a stored property takes its new values unrelaxed
  ASSERT_TRUE(refresh(DENST1));
  expect_cells(KRHO1, [](int) { return 0.05; }, "raised to VARMIN");

  // With the lower bound out of the way the same -1 reaches the check, which stops the run.
  VARMIN[kC1] = -1.0E10f;
  EXPECT_FALSE(refresh(DENST1));
  EXPECT_TRUE(has_line(stop_lines_, "density.le.0.0, in gxdens; run aborted"));
}

TEST_F(Density, FailuresOfTheOptions) {
  // Option 10 without a temperature field.
  ITEM1 = 0;
  // The index and the name are both taken away, so that neither leads to the temperature still in
  // store.
  NAME[kTem1] = "TX";
  RHO1 = TLPXN(10);
  EXPECT_FALSE(refresh(DENST1));
  EXPECT_TRUE(has_line(stop_lines_, "temperature must be solved for or stored"));
}

TEST_F(Density, NonPositiveAbsolutePressureStopsTheRun) {
  RHO1 = TLPXN(5);
  RHO1B = 3.5E-3f;
  PRESS0 = 1.0E5f;
  // One cell is enough to stop the run: 1.0E5 - 1.5E5 leaves -0.5E5 absolute in cell 7. The
  // printed advice, a VARMIN of -0.5*PRESS0, would hold it at +0.5E5.
  F[M0F[1] + 7] = -1.5E5f;
  EXPECT_FALSE(refresh(DENST1));
  EXPECT_TRUE(has_line(stop_lines_, "absolute pressure .le. 0.    run aborted"));
  EXPECT_TRUE(has_line(stop_lines_, "set varmin(p1)) to:  - 0.5*PRESS0, say,"));
}

// ---- INIDEN ---------------------------------------------------------------------------------

class DensityStartUp : public Density {
 protected:
  // INIDEN; the exit status of the stop (0 when it returned).
  int start_up() {
    // INIDEN ends a failed check by throwing ProgramStop. Its printed lines are kept in
    // stop_lines_, where the tests look for the message.
    try {
      INIDEN();
      return 0;
    } catch (const ProgramStop& s) {
      stop_lines_ = printed();
      return s.exit_status;
    }
  }
};

TEST_F(DensityStartUp, DerivativeSettingsFollowTheDensity) {
  RHO1 = TLPXN(3);
  DRH1DP = 1.0f;
  EXPECT_EQ(start_up(), 0);
  EXPECT_EQ(DRH1DP, TLPXN(3));

  // The zero RHO1C is replaced by 1/1.4 = 0.714286. It is the C of the ideal-gas derivative C/p,
  // which would vanish with a zero C.
  RHO1 = TLPXN(5);
  RHO1C = 0.0f;
  EXPECT_EQ(start_up(), 0);
  EXPECT_EQ(DRH1DP, TLPXN(5));
  EXPECT_FLOAT_EQ(RHO1C, 0.714286f);
}

TEST_F(DensityStartUp, PressureDependentOptionsWithoutPressure) {
  ISLN[1] = 1;
  F[L0IST + 1] = 0.0f;  // P1 not stored
  M0F[1] = 0;
  // Option 7 is set for phase 2 alone and still trips the pressure check.
  RHO2 = TLPXN(7);
  EXPECT_EQ(start_up(), 2);
  EXPECT_TRUE(has_line(stop_lines_, "RHOx=TLPX3,5,6,7 requires pressure..."));
}

TEST_F(DensityStartUp, EachPhaseIsCheckedOnItsOwn) {
  RHO1 = TLPXN(3);  // a pressure-dependent phase-1 density ...
  RHO2 = TLPXN(4);  // ... and a phase-2 density without its temperature
  ITEM2 = 0;
  TEMP2 = -11;
  TMP2 = 0.0f;
  EXPECT_EQ(start_up(), 2);
  // The stop comes from phase 2, yet phase 1 has already had its derivative setting made.
  EXPECT_EQ(DRH1DP, TLPXN(3));

  RHO2 = TLPXN(7);  // the seven-gas set-up is not skipped either
  EXPECT_EQ(start_up(), 0);
}

TEST_F(DensityStartUp, TemperatureDependentOptionsWithoutTemperature) {
  RHO1 = TLPXN(4);
  ITEM1 = 0;
  TEMP1 = -10;
  TMP1 = 0.0f;
  EXPECT_EQ(start_up(), 2);
  EXPECT_TRUE(has_line(stop_lines_, "RHO1=TLPX4,5,6 requires temperature..."));
}

// ---- Density derivative ---------------------------------------------------------------------

TEST_F(Density, DerivativeOptionsOnTheSlab) {
  const auto ta = [](int i) { return tabs(i); };
  struct Case {
    const char* name;
    float setting;
    std::function<double(int)> expected;
  };
  RHO1B = 2.0E-3f;
  RHO1C = 3.0E-6f;
  const Case cases[] = {
      {"plain", 4.0E-6f, [](int) { return 4.0E-6; }},
      {"1", TLPXN(1), [ta](int i) { return 0.5 + 2.0E-3 * ta(i); }},
      {"2", TLPXN(2), [ta](int i) { return 0.5 + 2.0E-3 * ta(i) + 3.0E-6 * ta(i) * ta(i); }},
      {"3", TLPXN(3), [](int i) { return 2.0E-3 / pressure(i); }},
      {"5 ideal gas", TLPXN(5), [](int i) { return 3.0E-6 / pressure(i); }},
  };
  for (const Case& c : cases) {
    // Options 1 and 2 take A from here, B and C from RHO1B and RHO1C. At 300 K option 2 gives 0.5
    // + 0.6 + 0.27 = 1.37.
    property_constants[1] = 0.5f;  // A is left by the density routine
    DRH1DP = c.setting;
    ASSERT_TRUE(refresh(CMPRS1)) << c.name;
    expect_cells(KDRH1, c.expected, c.name, 1.0E-5);
  }
}

// The modulus is linear between table entries and constant beyond the ends. At 1000 K, 27 K above
// the entry at 973, it is 178.8 - 7.4 * 0.27 = 176.8, times 1.0E9. Both arrays need an entry for
// each cell of the slab.
TEST_F(Density, DerivativeOfTheTabulatedModulus) {
  DRH1DP = TLPXN(4);
  const float absolute[] = {250.0f, 300.0f, 373.0f, 1672.6f, 1673.0f, 2000.0f, 523.0f,
                            293.0f, 292.4f, 1373.0f, 1473.0f, 1000.0f};
  for (int i = 1; i <= kNxny; ++i) F[M0F[kTem1] + i] = absolute[i - 1] - kTemp0;
  ASSERT_TRUE(refresh(CMPRS1));
  const double expected[] = {220.5, 220.5 - 4.6 * 7 / 80, 215.9, 126.5, 126.5, 126.5,
                             (204.3 + 209.8) / 2, 220.5,
                             220.5, 144.5, 138.5, 178.8 + (171.4 - 178.8) * 27 / 100};
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_NEAR(F[KDRH1 + i], expected[i - 1] * 1.0E9, 2.0E5) << "T = " << absolute[i - 1];
}

TEST_F(Density, DerivativeOfTheIdealGasIsCapped) {
  RHO1 = TLPXN(5);  // the density of option 5: C*B/(rho*T)
  DRH1DP = TLPXN(5);
  RHO1B = 2.0f;
  RHO1C = 0.7f;
  fill(KRHO1, [](int i) { return 1.0f + 0.1f * static_cast<float>(i); });
  F[M0F[1] + 4] = 1.0E-3f;  // a very small pressure
  ASSERT_TRUE(refresh(CMPRS1));
  for (int i = 1; i <= kNxny; ++i) {
    const double rho = 1.0 + 0.1 * i;
    // The smaller of the two values holds. In cell 4 the cap is 100/1.0E-3 = 1.0E5, far above the
    // formula, so the tiny pressure does no harm; a large pressure brings the cap down instead.
    double y = 0.7 * 2.0 / (rho * tabs(i));
    const double p = F[M0F[1] + i];
    y = std::min(y, 100.0 / std::fabs(p));
    EXPECT_NEAR(F[KDRH1 + i], y, 1.0E-6 * y) << "cell " << i;
  }
  RHO1 = 1.0f;  // C/p, capped at 100/|p| where p is small
  // A C above 100 puts C/p over the cap at any positive pressure: cell 4 would have 5.0E5 and is
  // held to 1.0E5.
  RHO1C = 500.0f;
  ASSERT_TRUE(refresh(CMPRS1));
  EXPECT_NEAR(F[KDRH1 + 4], 100.0 / 1.0E-3, 1.0);
  EXPECT_NEAR(F[KDRH1 + 5], 100.0 / pressure(5), 1.0E-9);
}

TEST_F(Density, DerivativeFailures) {
  ITEM1 = 0;
  NAME[kTem1] = "TX";
  DRH1DP = TLPXN(1);
  EXPECT_FALSE(refresh(CMPRS1));
  EXPECT_TRUE(has_line(stop_lines_, "DRHDP option needs temperature storage"));
}

// An option without a formula stops the run instead of leaving the derivative store as it was.
TEST_F(Density, DerivativeOptionsWithoutFormulaStop) {
  DRH1DP = TLPXN(7);
  EXPECT_FALSE(refresh(CMPRS1));
  EXPECT_TRUE(has_line(stop_lines_, "DRHDP option has no formula; run stopped"));
}

TEST_F(Density, Phase2DerivativeTakesBothItsCoefficients) {
  ONEPHS = false;
  KRHO2 = 9800;
  KDRH2 = 9840;
  // Phase 2 reads the phase-1 temperature field, so tabs(i) serves for its expected values too.
  ITEM2 = kTem1;
  DRH2DP = TLPXN(2);
  RHO1B = 99.0f;  // phase-1 coefficients left behind must not be used
  RHO1C = 99.0f;
  RHO2B = 2.0E-3f;
  RHO2C = 3.0E-6f;
  property_constants[1] = 0.5f;
  ASSERT_TRUE(refresh(CMPRS2));
  expect_cells(KDRH2, [](int i) {
    const double t = tabs(i);
    return 0.5 + 2.0E-3 * t + 3.0E-6 * t * t;
  }, "phase 2", 1.0E-5);
}

}  // namespace
}  // namespace braxo
