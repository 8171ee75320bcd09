// Laminar viscosity, laminar Prandtl number, turbulent viscosity with the turbulence-model
// constants, and the turbulence length scale, option by option on the fabricated slab.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "assembly/assembly_words.hpp"
#include "control/constant_tables.hpp"
#include "models/cvd/cvd_module.hpp"
#include "models/cvd/gas_mixture.hpp"
#include "props/laminar_viscosity.hpp"
#include "props/length_scale.hpp"
#include "props/prandtl_number.hpp"
#include "props/property_slab.hpp"
#include "props/relative_speed.hpp"
#include "props/turbulence_constants.hpp"
#include "props/turbulent_viscosity.hpp"
#include "props/velocity_stores.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::has_line;

// Each row's setter changes global settings, and these stay in force for the rows after it. Order
// therefore matters: "4 Newtonian" sets only ENULB and takes its option from the power-law row
// before it.
struct Case {
  const char* name;
  std::function<void()> set;
  std::function<double(int)> expected;
};

class Transport : public testing_support::PropertySlab {
 protected:
  // Absolute temperature of cell i, in double, so that the expected values lose nothing beyond the
  // float store itself.
  static double tabs(int i) { return temperature(i) + kTemp0; }
  // Runs the cases of property iprop into store l.
  void run_cases(int32_t iprop, int32_t l, std::initializer_list<Case> cases, double rel = 2.0E-6) {
    for (const Case& c : cases) {
      // Zeroed before each row, so that a refresh that leaves the slab alone cannot pass on the
      // values of the row before.
      fill(l, [](int) { return 0.0f; });
      c.set();
      // A failed ASSERT leaves run_cases only. The calling test goes on after it with the settings
      // of the failed row, so look at the first reported failure first.
      ASSERT_TRUE(refresh(iprop)) << c.name << "\n" << stop_text();
      expect_cells(l, c.expected, c.name, rel);
      EXPECT_TRUE(sentinels_intact(l)) << c.name;
    }
  }
  // Sets by hand the constants that INIVST would supply, for tests that refresh a property without
  // that start-up. CMUCD is a product, 0.5478 * 0.1643 = 0.0900035, and has to follow CMU and CD.
  static void constants() {
    CMU = 0.5478f;
    CD = 0.1643f;
    CMUCD = CMU * CD;
    AK = 0.41f;
    EWAL = 8.6f;
  }
};

// ---- Laminar viscosity ------------------------------------------------------------------------

TEST_F(Transport, LaminarViscosityOptions) {
  // The sweep is past FSWEEP, so the formulas apply and not the start values of a restart's first
  // sweep.
  FSWEEP = 1;
  ISWEEP = 2;
  ENULA = 2.0E-5f;
  ENULB = 1.0E-8f;
  ENULC = 5.0E-11f;
  const float tiny = TINY;
  // The rows reuse ENULA, ENULB and ENULC with a different meaning per option, for instance ENULC
  // as a quadratic coefficient in 2 and as an exponent in 3. In the power law ENULB = 0.5 gives
  // the generation the exponent (0.5 - 1) / 2 = -0.25, and ENULB = 1 gives 0, so the generation
  // drops out. In option 7 the cell whose temperature equals ENULC already takes the second level.
  run_cases(VISCLM, KMULM, {
      {"plain", [] { ENUL = 1.5E-5f; }, [](int) { return 1.5E-5; }},
      {"1", [] { ENUL = TLPXN(1); }, [](int i) { return 2.0E-5 + 1.0E-8 * tabs(i); }},
      {"2", [] { ENUL = TLPXN(2); },
       [](int i) { return 2.0E-5 + tabs(i) * (1.0E-8 + 5.0E-11 * tabs(i)); }},
      {"3", [] { ENUL = TLPXN(3); ENULC = 0.7f; },
       [](int i) { return 2.0E-5 + 1.0E-8 * std::pow(tabs(i), 0.7); }},
      {"4 power law", [] { ENUL = TLPXN(4); ENULB = 0.5f; },
       [tiny](int i) { return 2.0E-5 / (tiny + density(i)) * std::pow(generation(i), -0.25); }},
      {"4 Newtonian", [] { ENULB = 1.0f; }, [](int i) { return 2.0E-5 / density(i); }},
      {"5 plastic", [] { ENUL = TLPXN(5); ENULA = 2.0E-3f; ENULB = 4.0f; },
       [](int i) {
         // The root of the generation serves as the strain rate: yield stress 4 over it, plus the
         // plastic viscosity 2.0E-3, then over the density to make it kinematic.
         const double g = std::sqrt(generation(i));
         return (4.0 / g + 2.0E-3) / density(i);
       }},
      {"6 Sutherland", [] { ENUL = TLPXN(6); ENULA = 1.458E-6f; ENULB = 110.4f; },
       [](int i) { return 1.458E-6 * std::pow(tabs(i), 1.5) / (tabs(i) + 110.4) / density(i); }},
      {"7 two levels", [] { ENUL = TLPXN(7); ENULA = 1.0f; ENULB = 2.0f; ENULC = temperature(6); },
       [](int i) { return i < 6 ? 1.0 : 2.0; }},
  }, 1.0E-5);
}

TEST_F(Transport, PlasticViscosityWritesTheStressAndTakesTheRestartField) {
  IBTAU = kBtau;
  ENUL = TLPXN(5);
  ENULA = 2.0E-3f;
  ENULB = 4.0f;
  FSWEEP = 1;
  ISWEEP = 3;
  ASSERT_TRUE(refresh(VISCLM)) << stop_text();
  // The stress is the dynamic viscosity times the strain rate g: (4 / g + 2.0E-3) * g = 4 + 2.0E-3
  // * g. The density that divides the viscosity does not enter.
  expect_cells(M0F[kBtau], [](int i) { return 2.0E-3 * std::sqrt(generation(i)) + 4.0; }, "BTAU",
               1.0E-5);

  // The first sweep of a restart starts from the viscosity the restart file brought.
  NAME[kVisl] = "VISL";
  M0F[kVisl] = M0F[kBtau] + 3 * NFM;  // a free slab
  F[L0IST + kVisl] = 40.0f;
  fill(M0F[kVisl], [](int i) { return 3.0E-4f * static_cast<float>(i); });
  VISL = kVisl;
  // The property slab and the restart field are now the same memory, so a formula applied in the
  // first sweep would overwrite the field just filled.
  KMULM = M0F[kVisl];
  FIINIT[kVisl] = READFI;
  DTFALS[kVisl] = -1.0f;
  VARMIN[kVisl] = -1.0E10f;
  VARMAX[kVisl] = 1.0E10f;
  // Equal to FSWEEP, which together with READFI makes this the first sweep of a restart. ENUL
  // still selects option 5, so finding the field unchanged shows that its formula was passed over.
  ISWEEP = 1;
  ASSERT_TRUE(refresh(VISCLM)) << stop_text();
  expect_cells(KMULM, [](int i) { return 3.0E-4 * i; }, "restart field kept");

  ENUL = TLPXN(4);  // the power law: 1.0E-5 in the first sweep of a restart
  ASSERT_TRUE(refresh(VISCLM)) << stop_text();
  expect_cells(KMULM, [](int) { return 1.0E-5; }, "power law, restart");
}

TEST_F(Transport, LaminarViscosityBelowZeroStopsTheProgram) {
  ENUL = TLPXN(1);
  // With ENULB zero each cell gets exactly this value. It is as good as zero yet negative, so it
  // pins the test to "below zero" without a tolerance; the next test shows that zero itself
  // passes.
  ENULA = -1.0E-30f;
  ENULB = 0.0f;
  try {
    // Called directly and not through refresh, whose true or false would not give the exit status.
    INDPRP(VISCLM, 0);
    FAIL() << "no stop";
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.exit_status, 1);
  }
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "Laminar viscosity .lt. 0 in gxknvisl"));
  // Every cell is negative here, and the report names the first one.
  EXPECT_TRUE(has_line(lines, "CELL NO.=       1"));
}

TEST_F(Transport, ZeroLaminarViscosityPasses) {
  ENUL = TLPXN(1);
  ENULA = 0.0f;
  ENULB = 0.0f;
  ASSERT_TRUE(refresh(VISCLM));
  expect_cells(KMULM, [](int) { return 0.0; }, "zero");
}

TEST_F(Transport, PowerLawWithoutGenerationStops) {
  GENK = false;
  prp::LGEN[1] = 0;
  ENUL = TLPXN(4);
  EXPECT_FALSE(refresh(VISCLM));
  EXPECT_TRUE(has_line(stop_lines_, "ENUL=TLPX4/5 needs the stored generation"));
}

TEST_F(Transport, StartUpOfThePowerLawWithoutItsStore) {
  ENUL = TLPXN(5);
  // A negative index stands for a viscosity without a store. INIVSL finds this at start-up and
  // ends with status 2, whereas a negative viscosity found during the run ends with 1.
  VISL = -6;
  try {
    INIVSL();
    FAIL() << "no stop";
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.exit_status, 2);
  }
  EXPECT_TRUE(has_line(printed(), "ENUL=TLPX4/5 requires STORE(ENUL) in Q1"));
}

// ---- Laminar Prandtl number ------------------------------------------------------------------

TEST_F(Transport, PrandtlNumberOptions) {
  INDVAR = 14;
  // Stored with a negative sign on purpose: the row for option 1 expects 0.7 * i, so the magnitude
  // is what counts.
  fill_variable(kPrl, [](int i) { return -0.7f * static_cast<float>(i); });
  PRLH1A = 0.7f;
  PRLH1B = 1.0E-3f;
  PRLH1C = 2.0E-6f;
  TMP1C = 5.0E-9f;
  // PRNDTL may be negative, both as a plain value and as an option, and the slab still comes out
  // positive. PRLH1C is a coefficient in options 2 and 5 but an exponent in 3, and TMP1C is the
  // cubic coefficient in 5 but the switching temperature in 7. Row 5 therefore restores what rows
  // 3 and 4 changed, and must stay ahead of row 7.
  run_cases(PRNLAM, KD1, {
      {"negative plain", [] { PRNDTL[14] = -0.9f; }, [](int) { return 0.9; }},
      {"1 the stored PRL", [] { PRNDTL[14] = -TLPXN(1); }, [](int i) { return 0.7 * i; }},
      {"2", [] { PRNDTL[14] = TLPXN(2); },
       [](int i) { return 0.7 + 1.0E-3 * tabs(i) + 2.0E-6 * tabs(i) * tabs(i); }},
      {"3", [] { PRNDTL[14] = TLPXN(3); PRLH1C = 0.5f; },
       [](int i) { return 0.7 + 1.0E-3 * std::sqrt(tabs(i)); }},
      {"4", [] { PRNDTL[14] = TLPXN(4); PRLH1A = -2.0f; },
       [](int i) { return std::fabs(-2.0 + 1.0E-3 * tabs(i)); }},
      {"5", [] { PRNDTL[14] = TLPXN(5); PRLH1A = 0.7f; PRLH1C = 2.0E-6f; },
       [](int i) {
         const double t = tabs(i);
         return 0.7 + 1.0E-3 * t + 2.0E-6 * t * t + 5.0E-9 * t * t * t;
       }},
      {"7 at the temperature D", [] { PRNDTL[14] = TLPXN(7); TMP1C = temperature(4); },
       [](int i) { return i < 4 ? 0.7 : 1.0E-3; }},
  }, 1.0E-5);
}

TEST_F(Transport, PrandtlNumberOfRadiationFluxesAndTheConductivityField) {
  srad_variable = 0;
  // The MIXL variable stands in as the x radiation flux, so option 1 means 1 / ((RADIA + RADIB) *
  // density) = 1 / (5 * density) here and not the stored PRL.
  IRADX = kMixl;
  INDVAR = kMixl;
  PRNDTL[kMixl] = TLPXN(1);
  RADIA = 2.0f;
  RADIB = 3.0f;
  ASSERT_TRUE(refresh(PRNLAM)) << stop_text();
  expect_cells(KD1, [](int i) { return 1.0 / (5.0 * density(i)); }, "Cartesian flux", 1.0E-5);

  // Solving H1 refreshes a stored conductivity from the property slab.
  kond_variable = kMnsq;
  INDVAR = 14;
  PRNDTL[14] = 2.5f;
  // The cell window spans the whole slab, since the check below expects the refreshed conductivity
  // in every cell.
  IXF = 1;
  IXL = kNx;
  IYF = 1;
  IYL = kNy;
  ASSERT_TRUE(refresh(PRNLAM)) << stop_text();
  // The check is on the side store, not on KD1: refreshing the Prandtl slab of H1 also has to
  // carry its 2.5 over to the conductivity field.
  expect_cells(M0F[kMnsq], [](int) { return 2.5; }, "KOND");
}

TEST_F(Transport, PrandtlOptionsWithoutFormulaOrStore) {
  INDVAR = 14;
  PRNDTL[14] = TLPXN(6);
  EXPECT_FALSE(refresh(PRNLAM));
  EXPECT_TRUE(has_line(stop_lines_, "no formula for this PRNDTL option"));
}

TEST_F(Transport, PrandtlOption1WithoutTheField) {
  INDVAR = 14;
  // Index 0 means that no PRL is stored. Option 1 then has nothing to read and has to stop rather
  // than go on with another slab.
  IPRL = 0;
  PRNDTL[14] = TLPXN(1);
  EXPECT_FALSE(refresh(PRNLAM));
  EXPECT_TRUE(has_line(stop_lines_, "store(prl).or.store(kond) needed in q1"));
}

// Option 10 is refused with a message of its own, unlike option 6, which gets the general one
// about a missing formula.
TEST_F(Transport, PrandtlOption10) {
  INDVAR = 14;
  PRNDTL[14] = TLPXN(10);
  EXPECT_FALSE(refresh(PRNLAM));
  EXPECT_TRUE(has_line(stop_lines_, "no option provided for itlpx.eq.10"));
}

// ---- Turbulent viscosity ---------------------------------------------------------------------

TEST_F(Transport, TurbulentViscosityOptions) {
  constants();
  EL1 = TLPXN(1);  // the length scale is a property slab
  ENUTA = 0.3f;
  ENUTB = 2.0f;
  not_built_record_only = true;
  const float tiny = TINY;
  const float cmucd = CMUCD;
  // The options differ in what sets the velocity scale: the strain rate in 2, the kinetic energy
  // in 3, 5, 6 and 7, while 9 is just ENUTA. The terms 2 + i and 3 + i are the fixture's squared
  // vorticity and omega. Option 10 takes its factor 0.2 from the named data, so cell 2 gets 0.2 *
  // 0.02 * 1.0 = 0.004.
  run_cases(VISTRB, KMU, {
      {"plain", [] { ENUT = 1.0E-3f; }, [](int) { return 1.0E-3; }},
      {"1", [] { ENUT = TLPXN(1); }, [](int i) { return 0.3 + 2.0 * length(i); }},
      {"2", [] { ENUT = TLPXN(2); },
       [](int i) { return length(i) * length(i) * std::sqrt(generation(i)); }},
      {"3", [] { ENUT = TLPXN(3); },
       [](int i) { return 0.5478 * length(i) * std::sqrt(kinetic(i)); }},
      {"5 k-e", [] { ENUT = TLPXN(5); },
       [cmucd](int i) { return cmucd * kinetic(i) * kinetic(i) / dissipation(i); }},
      {"6", [] { ENUT = TLPXN(6); },
       [cmucd](int i) { return cmucd * kinetic(i) / std::sqrt(2.0 + i); }},
      {"7 k-omega", [] { ENUT = TLPXN(7); }, [](int i) { return kinetic(i) / (3.0 + i); }},
      {"9", [] { ENUT = TLPXN(9); }, [](int) { return 0.3; }},
      {"10 multi-fluid", [] { ENUT = TLPXN(10); add_named("MFM", "VISCON", 'R', "0.2"); },
       [](int i) { return 0.2 * 0.01 * i * 0.5 * i; }},
      {"8 law of the wall below Re 1", [] { ENUT = TLPXN(8); }, [](int) { return 0.0; }},
  }, 1.0E-5);
  (void)tiny;
}

TEST_F(Transport, LowReynoldsNumberCorrections) {
  constants();
  ENUT = TLPXN(5);
  ENUTA = 0.8f;
  ENUTB = 2.0f;
  const float tiny = TINY;
  const float cmucd = CMUCD;
  // The undamped k-e viscosity of option 5. Each row below multiplies it by the damping factor
  // that its IENUTA selects.
  const auto nu = [cmucd](int i) { return cmucd * kinetic(i) * kinetic(i) / dissipation(i); };
  const auto rey = [](int i) { return std::sqrt(kinetic(i)) * wall_distance(i) / laminar(i); };
  // ENUT stays at option 5 throughout and only IENUTA changes. Rows 6 and 9 share the threshold
  // 0.8 * nu against the laminar value, but 6 fades the viscosity out and 9 cuts it to zero. In
  // row 12 the factor 0.15 * i is capped at 1: cell 6 has 0.9, cell 7 would have 1.05 and keeps
  // the full value.
  run_cases(VISTRB, KMU, {
      {"3", [] { IENUTA = 3; },
       [nu, rey, tiny](int i) {
         // The turbulence Reynolds number has a floor of 1.0E-9 because the next formula divides
         // by it.
         const double ret = std::max(double{kinetic(i)} * kinetic(i) / (dissipation(i) * laminar(i) + tiny), 1.0E-9);
         // At 800 the exponential is already exp(-13.2), about 2E-6, so dropping it above that
         // changes nothing the tolerance could see.
         const double f = std::fabs(rey(i)) < 800 ? 1.0 - std::exp(-0.0165 * rey(i)) : 1.0;
         // The upper bound of 1 is needed: at ret = 20.5 the bracket is 2, and without the bound
         // damping could raise the viscosity.
         return std::clamp((1.0 + 20.5 / ret) * f * f, 1.0E-9, 1.0) * nu(i);
       }},
      {"6", [] { IENUTA = 6; },
       [nu](int i) {
         // ENUTA scales the viscosity for the comparison and ENUTB is the power. With a at half
         // the laminar value the factor is 0.5^2 = 0.25; at a equal to the laminar value it
         // reaches 1, so there is no jump.
         const double a = nu(i) * 0.8;
         return a < laminar(i) ? nu(i) * std::pow(a / laminar(i), 2.0) : nu(i);
       }},
      {"8", [] { IENUTA = 8; },
       [nu, rey](int i) {
         // Here the cut-off does show: at 350 the exponential is exp(-6.93), about 0.001, well
         // above the tolerance of 2.0E-5, so the expected value must switch at the same point.
         const double f = std::fabs(rey(i)) < 350 ? std::clamp(1.0 - std::exp(-0.0198 * rey(i)), 1.0E-9, 1.0) : 1.0;
         return f * nu(i);
       }},
      {"9", [] { IENUTA = 9; }, [nu](int i) { return nu(i) * 0.8 < laminar(i) ? 0.0 : nu(i); }},
      {"11", [] { IENUTA = 11; },
       [nu](int i) {
         // The factor rises from 0.15 / 6 = 0.025 at a vanishing viscosity ratio towards 1 at a
         // large one; a ratio of 6 gives 6.15 / 12 = 0.51.
         const double x = nu(i) / laminar(i);
         return (x + 0.15) / (x + 6.0) * nu(i);
       }},
      {"12", [] { IENUTA = 12; },
       [nu](int i) { return 0.15 * i < 1.0 ? 0.15 * i * nu(i) : nu(i); }},
  }, 2.0E-5);

  // IENUTA 8 writes the wall Reynolds number and the damping factor into their stores.
  IENUTA = 8;
  ASSERT_TRUE(refresh(VISTRB));
  expect_cells(M0F[kReyn], rey, "REYN", 1.0E-5);
}

TEST_F(Transport, TwoPhaseAddition) {
  constants();
  ONEPHS = false;
  KRHO2 = 9800;
  ENUT = TLPXN(9);
  EL1 = TLPXN(1);
  ENUTA = 0.3f;
  ENUTC = 0.5f;
  CFIPA = 2.0f;  // the least relative speed: the phases do not slip
  not_built_record_only = true;
  ASSERT_TRUE(refresh(VISTRB)) << stop_text();
  // The addition is ENUTC * 0.4 * 0.6 * speed * length. With the speed at its floor of 2 that
  // makes 0.3 + 0.24 * length; with the slip of 3 further down it is 0.3 + 0.36 * length.
  expect_cells(KMU, [](int i) { return 0.3 + 0.5 * 0.4 * 0.6 * 2.0 * length(i); }, "two-phase");

  // A viscosity is a speed times a length: the phases' relative speed, 3 m/s here, times the
  // length scale; the strain rate, a speed per length, is no part of it.
  NAME[4] = "U2";
  // U2 needs its slab address before the fill below, which writes through M0F[4].
  M0F[4] = M0F[kBtau] + 3 * NFM;  // a free slab
  F[L0IST + 4] = F[L0IST + 3];
  for (int32_t v = 3; v <= 8; ++v) VARMAX[v] = 1.0E10f;
  // U1 = 1 and U2 = -2 differ by 3, above the floor CFIPA = 2, so the floor no longer decides the
  // result.
  fill(M0F[3], [](int) { return 1.0f; });
  fill(M0F[4], [](int) { return -2.0f; });
  FNVLSP(0, 0, 0.0f);
  ASSERT_TRUE(refresh(VISTRB)) << stop_text();
  expect_cells(KMU, [](int i) { return 0.3 + 0.5 * 0.4 * 0.6 * 3.0 * length(i); }, "slipping");
}

TEST_F(Transport, OptionsWithoutTheirStoresStop) {
  constants();
  // Stores are found by name, so renaming one is enough to make it count as not stored.
  NAME[kVosq] = "XXXX";
  ENUT = TLPXN(6);
  EXPECT_FALSE(refresh(VISTRB));
  EXPECT_TRUE(has_line(stop_lines_, "ENUT=TLPX6 requires STORE(VOSQ) in Q1"));
}

TEST_F(Transport, TurbulenceConstantsAndTheirPrintOut) {
  ENUT = 1.0E-3f;
  INIVST();
  EXPECT_FLOAT_EQ(CMU, 0.5478f);
  EXPECT_FLOAT_EQ(CD, 0.1643f);
  EXPECT_FLOAT_EQ(CMUCD, 0.5478f * 0.1643f);
  EXPECT_FLOAT_EQ(C1E, 1.44f);
  EXPECT_FLOAT_EQ(C2E, 1.92f);
  EXPECT_FLOAT_EQ(AK, 0.41f);
  EXPECT_FLOAT_EQ(EWAL, 8.6f);
  // The whole print-out is compared, blank lines included, so a further message or a changed
  // column width fails the test.
  const std::vector<std::string> expected = {
      " ",
      "               Turbulence model constants",
      "      CMU= 5.478000E-01       CD= 1.643000E-01",
      "    CMUCD= 9.000354E-02",
      "      C1E= 1.440000E+00      C2E= 1.920000E+00",
      "       AK= 4.100000E-01     EWAL= 8.600000E+00",
      " "};
  EXPECT_EQ(printed(), expected);
}

TEST_F(Transport, TurbulenceConstantsFromNamedDataAndModelVariants) {
  add_named("KECONST", "CMU", 'R', "0.09");
  add_named("KECONST", "C2E", 'R', "1.8");
  NULLPR = true;
  INIVST();
  EXPECT_FLOAT_EQ(CMU, 0.09f);
  EXPECT_FLOAT_EQ(C2E, 1.8f);
  // CMUCD has to be formed after the named data are read, or it would still hold the product with
  // the default CMU.
  EXPECT_FLOAT_EQ(CMUCD, 0.09f * 0.1643f);

  // Cleared so that the values checked below can only come from the second INIVST. The KECONST
  // entries are still in force, which is why C2E is 1.8 again while C1E shows the variant's own
  // value.
  CMU = CD = C1E = C2E = 0.0f;
  IENUTA = 10;
  KELIN = 3;
  INIVST();
  EXPECT_FLOAT_EQ(C1E, 0.5555556f);
  EXPECT_FLOAT_EQ(C2E, 1.8f) << "KECONST overrides the variant's value";
  EXPECT_EQ(KELIN, 0);

  // IENUTA 3 makes the damping stores that the run does not store under their names.
  ENUT = -1.0f;
  IENUTA = 3;
  // New slabs are placed after NFTOT, clear of the fixture's stores, and the limit is raised to
  // the full size of F to leave room for them.
  NFTOT = 12000;
  NFMAX = NFDIM;
  INIVST();
  // An offset of 0 means that no scratch slab was made because the named store serves; the two
  // factors without a store get a positive offset.
  EXPECT_EQ(scratch_fmu, 0) << "FMU is stored";
  EXPECT_EQ(scratch_re, 0) << "REYN is stored";
  EXPECT_GT(scratch_fone, 0);
  EXPECT_GT(scratch_ftwo, 0);
}

// ---- Length scale ----------------------------------------------------------------------------

TEST_F(Transport, LengthScaleOptions) {
  constants();
  NAME[kWdis] = "XXXX";  // the options without a wall distance first
  EL1A = 0.01f;
  EL1B = 0.5f;
  EL1C = 0.0f;
  // The three extents show up in the expected values: option 9 scales y by YVLAST = 0.15, and
  // option 4 is capped at 5.0, the largest of the three.
  XULAST = 0.4f;
  YVLAST = 0.15f;
  ZWLAST = 5.0f;
  ZZW = 0.3f;
  // EL1C = 0 means no upper limit in the linear laws 1 to 3, so the row after the clipped one
  // resets it. Option 5 has two forms chosen by EL1A: 0.1 gives the one with vorticity, 0.6 the
  // one with omega. Option 8 uses the same three settings as polynomial coefficients.
  run_cases(MIXLN1, KL1, {
      {"1 on x", [] { EL1 = TLPXN(1); }, [](int i) { return 0.01 + 0.5 * x_centre(i); }},
      {"1 clipped", [] { EL1C = 0.15f; },
       [](int i) { return std::min(0.01 + 0.5 * x_centre(i), 0.15); }},
      {"2 on y", [] { EL1 = TLPXN(2); EL1C = 0.0f; }, [](int i) { return 0.01 + 0.5 * y_centre(i); }},
      {"3 on z", [] { EL1 = TLPXN(3); }, [](int) { return 0.01 + 0.5 * 0.3; }},
      {"4", [] { EL1 = TLPXN(4); },
       [](int i) {
         return std::min(0.1643 * std::pow(kinetic(i), 1.5) / dissipation(i), 5.0);
       }},
      {"5 vorticity", [] { EL1 = TLPXN(5); EL1A = 0.1f; },
       [](int i) { return 0.1643 * std::sqrt(kinetic(i) / (2.0 + i)); }},
      {"5 omega", [] { EL1A = 0.6f; },
       [](int i) { return std::sqrt(kinetic(i)) / ((3.0 + i) * 0.5478); }},
      {"8", [] { EL1 = TLPXN(8); EL1A = 0.01f; EL1B = 2.0f; EL1C = -3.0f; },
       [](int i) {
         const double y = y_centre(i);
         return 0.01 + y * y * (2.0 - 3.0 * y * y);
       }},
      {"9", [] { EL1 = TLPXN(9); },
       [](int i) {
         // Near the wall the length goes as 0.4 * y. At e = 1 the bracket is 0.4 - 0.88 + 0.96 -
         // 0.48 = 0, so it falls back to zero at the far side.
         const double y = y_centre(i), e = y / 0.15;
         return y * (0.4 - 0.88 * e + 0.96 * e * e - 0.48 * e * e * e);
       }},
      {"10 grid size", [] { EL1 = TLPXN(10); EL1A = 0.0f; EL1B = 0.0f; EL1E = 0.0f;
                            // Three different spacings, so that mixing up or leaving out a
                            // direction shows: 0.17 * sqrt(0.0525 / 3) is about 0.0225.
                            fill(KXYDX, [](int) { return 0.1f; });
                            fill(KXYDY, [](int) { return 0.05f; });
                            fill(KXYDZ, [](int) { return 0.2f; }); },
       [](int) { return 0.17 * std::sqrt((0.01 + 0.0025 + 0.04) / 3.0); }},
  }, 1.0E-5);

  // With the wall distance found again, option 1 is linear in it and no longer in x. The
  // coefficients are set anew because the rows above overwrote them.
  NAME[kWdis] = "WDIS";
  EL1A = 0.01f;
  EL1B = 0.5f;
  EL1C = 0.0f;
  run_cases(MIXLN1, KL1, {
      {"1 on the wall distance", [] { EL1 = TLPXN(1); },
       [](int i) { return 0.01 + 0.5 * wall_distance(i); }},
      {"4 with IENUTA 8",
       [] { EL1 = TLPXN(4); IENUTA = 8; },
       [](int i) {
         const double re = std::sqrt(kinetic(i)) * wall_distance(i) / laminar(i);
         const double v = std::min(0.1643 * std::pow(kinetic(i), 1.5) / dissipation(i), 5.0);
         // Below a wall Reynolds number of 350 the length is AK times the wall distance, with a
         // tiny floor that keeps it above zero; from 350 on it is the capped k-e value.
         return re < 350.0 ? std::max(0.41 * wall_distance(i), 1.0E-30) : v;
       }},
  }, 1.0E-5);
}

TEST_F(Transport, LengthScaleOfTheHalfWidth) {
  // Option 6 gives one length to the whole slab: EL1A times the y where W1 has fallen to the
  // fraction EL1C of its centre value.
  EL1 = TLPXN(6);
  EL1A = 0.1f;
  EL1B = 0.2f;
  EL1C = 0.5f;  // half of the centre value
  EL1D = 0.0f;
  EL1E = 1.0f;
  // W1 along the first column: 10, 4, 2: the threshold 5 is crossed at the second cell.
  fill_variable(7, [](int i) { return i == 1 ? 10.0f : i == 2 ? 4.0f : 2.0f; });
  ASSERT_TRUE(refresh(MIXLN1)) << stop_text();
  // Wc = W(1) = 10 >= 0.9999*E: Y1/2*A with Y1/2 the y of cell 2.
  expect_cells(KL1, [](int) { return y_centre(2) * 0.1; }, "option 6");

  EL1E = 0.0f;  // Wc = 0: no crossing, J = NY
  ASSERT_TRUE(refresh(MIXLN1));
  expect_cells(KL1, [](int) { return y_centre(kNy) * 0.1; }, "option 6, E = 0");
}

TEST_F(Transport, LengthScaleDampedNearWallsAndCappedByTheHalfWidth) {
  constants();
  // Without the stored wall distance the law and the damping both work on y.
  NAME[kWdis] = "XXXX";
  IENUTA = 5;
  // The wall values come from the wall patches; without any, as set here.
  L0WALS = 12000;
  // Low-y wall friction velocity 26*ENUL/Y of the first row (Rb = 26 there), high-y 0.
  fill(L0WALS, [](int i) {
    // Cells are numbered along y first, so the first row is cells 1, kNy + 1, 2 * kNy + 1 and so
    // on.
    const int iy = (i - 1) % kNy + 1;
    return iy == 1 ? 26.0f * laminar(i) / y_centre(i) : 0.0f;
  });
  EL1 = TLPXN(2);
  EL1A = 0.01f;
  EL1B = 0.5f;
  EL1C = 0.0f;
  ASSERT_TRUE(refresh(MIXLN1)) << stop_text();
  for (int i = 1; i <= kNxny; ++i) {
    const int first = (i - 1) / kNy * kNy + 1;  // the column's cell next to the low wall
    // The friction velocity is that of the column's wall cell, while the distance and the laminar
    // viscosity in Rb are the cell's own. The damping 1 - exp(-Rb / 26) therefore weakens away
    // from the wall; at Rb = 26 it is 0.632.
    const double ut = 26.0 * laminar(first) / y_centre(first);
    const double rb = ut * y_centre(i) / laminar(i);
    EXPECT_NEAR(F[KL1 + i], (0.01 + 0.5 * y_centre(i)) * (1.0 - std::exp(-rb / 26.0)), 1.0E-6)
        << "cell " << i << " Rb " << rb;
    if (i == first) {
      EXPECT_NEAR(rb, 26.0, 1.0E-4) << "the factor is 1 - exp(-1) there";
    }
  }

  // Option 7: the linear law capped at 0.09 of the half-width (no damping without IENUTA 5).
  IENUTA = 0;
  EL1 = TLPXN(7);
  // In option 7 EL1C is the fraction of the centre velocity that marks the half-width, not the
  // upper limit it was for option 2 above. The W1 profile puts that point at cell 2 again.
  EL1C = 0.5f;
  EL1D = 0.0f;
  EL1E = 1.0f;
  fill_variable(7, [](int i) { return i == 1 ? 10.0f : i == 2 ? 4.0f : 2.0f; });
  ASSERT_TRUE(refresh(MIXLN1)) << stop_text();
  expect_cells(KL1, [](int i) { return std::min(0.01 + 0.5 * y_centre(i), 0.09 * y_centre(2)); },
               "option 7");
}

TEST_F(Transport, Option8TakesTheGasPropertiesOfTheDepositionModule) {
  // One carrier gas (nitrogen) of constant heat capacity 3.5 R: the viscosity over the density,
  // the enthalpy rise from 250 K over T, and the conductivity of the deposition module.
  testing_support::one_gas_carrier(kC3);
  // The expected viscosity comes from the module's own VISPUR, so this test covers how the
  // properties use it, not the formula inside it.
  const auto mu = [](int i) { return double{cvd::VISPUR(0.028f, 3.667f, 99.8f, static_cast<float>(tabs(i)))}; };
  ENUL = TLPXN(8);
  CP1 = TLPXN(8);
  INDVAR = 14;
  PRNDTL[14] = TLPXN(8);
  struct Case {
    int32_t iprop, store;
    std::function<double(int)> expected;
  };
  // The specific heat is the enthalpy divided by T, not cp itself: with the enthalpy counted from
  // 250 K it would be zero at 250 K. The conductivity is the viscosity times R / M times 5.07, and
  // is not divided by the density.
  const Case cases[] = {
      {VISCLM, KMULM, [&](int i) { return mu(i) / density(i); }},
      {SPEHT1, KCP1, [](int i) { return 3.5 * 8.31441 * (tabs(i) - 250.0) / (0.028 * tabs(i)); }},
      {PRNLAM, KD1, [&](int i) { return mu(i) * 8.31441 / 0.028 * (1.32 + 3.75); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(refresh(c.iprop)) << stop_text();
    expect_cells(c.store, c.expected, "option 8 of property " + std::to_string(c.iprop), 1.0E-5);
  }
  // The deposition module keeps its state in globals, which would otherwise carry over into the
  // tests that follow.
  testing_support::reset_cvd_module();
}

TEST_F(Transport, TheDiffusivityOfAGasSpeciesIsTheDepositionModulesSlab) {
  // With the code "CVD " and PRNDTL = -TLPX8 the deposition module fills the slab itself.
  testing_support::one_gas_carrier(kC3);
  SETIDX();
  cvd::NGAS = 2;
  cvd::ISPVAR[2] = kC1;
  cvd::MCDOPT = 1;
  cvd::BINOPT = 2;
  // The coefficients are addressed from this offset by gas number, so the value for gas 2, the
  // current species, goes to 17502.
  cvd::L0BIND = 17500;
  F[17502] = 2.0E-5f;
  cvd::L0WDIF = 17600;
  cvd::ICURSP = 2;
  NAMTLX = "CVD ";
  INDVAR = kC1;
  PRNDTL[kC1] = -TLPXN(8);
  ASSERT_TRUE(refresh(PRNLAM)) << stop_text();
  expect_cells(KD1, [](int) { return 2.0E-5; }, "the binary coefficient with the carrier");
  testing_support::reset_cvd_module();
}

TEST_F(Transport, LengthScaleOption10NeedsItsForm) {
  EL1 = TLPXN(10);
  // Only 0.0 and 1.0 select a form of option 10, so a value between them has to stop the run and
  // not be rounded to either.
  EL1E = 0.5f;
  EXPECT_FALSE(refresh(MIXLN1));
  EXPECT_TRUE(has_line(stop_lines_, "EL1=TLPX10 needs EL1E (EL2E) 0.0 or 1.0"));
}

}  // namespace
}  // namespace braxo
