// The cell equilibrium of the NOx model: the species properties of HCPS against the polynomials
// by hand, the equivalence ratio of SPCPHI, and GXCREK against published equilibria (O atoms of
// O2 at 2000 K from the JANAF tables; the adiabatic flame of stoichiometric methane and oxygen),
// its fallbacks, its failure and its frozen case.
#include "models/chemistry/nox/cell_equilibrium.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "nox_fixture.hpp"

namespace braxo::testing_support {
namespace {

CrkBlock& C = CRKBLK;

constexpr double kGasConstant = 8314.4;  // J/(kmol K)

// Species X with two different coefficient sets, and Y with a constant heat capacity.
constexpr std::array<double, 14> kX = {3.1,  1.2e-3, -3.4e-7, 5.6e-11,  -7.8e-15, -1.234e3, 4.5,
                                       2.9,  2.3e-3, -4.5e-6, 6.7e-9,   -8.9e-12, -9.87e2,  5.4};
constexpr std::array<double, 14> kY = {2.5, 0, 0, 0, 0, 1.0e4, 3.0, 2.5, 0, 0, 0, 0, 1.0e4, 3.0};

struct ByHand {
  double cp, h, s;  // Cp/R, H/RT, S/R
};
ByHand by_hand(const std::array<double, 14>& c, double t) {
  const double* a = t >= 1000.0 ? &c[0] : &c[7];
  return {a[0] + a[1] * t + a[2] * t * t + a[3] * t * t * t + a[4] * t * t * t * t,
          a[0] + a[1] * t / 2 + a[2] * t * t / 3 + a[3] * t * t * t / 4 + a[4] * t * t * t * t / 5 +
              a[5] / t,
          a[0] * std::log(t) + a[1] * t + a[2] * t * t / 2 + a[3] * t * t * t / 3 +
              a[4] * t * t * t * t / 4 + a[6]};
}

class CellEquilibrium : public NoxTest {
 protected:
  // The problem of a cell: GS1 (kmol/kg) by species name, the others at `others` (the model
  // gives them 1.0E-10); the start GS2 = GS1; TCRK, 1 atm.
  void problem(std::initializer_list<std::pair<const char*, double>> moles, float start,
               float others = 1.0e-10f) {
    for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS1[k] = C.GS2[k] = others;
    for (const auto& [name, n] : moles) C.GS1[species(name)] = C.GS2[species(name)] = static_cast<float>(n);
    C.TCRK = start;
    C.PCRK = 101325.0f;
  }
  // Element j's total in a composition.
  static double element_total(int32_t j, const float* gs) {
    double s = 0.0;
    for (int32_t k = 1; k <= C.NSPCRK; ++k) s += C.ELMCRK[j][k] * gs[k];
    return s;
  }
  static double mole_fraction(const char* name) { return C.GS2[species(name)] / C.TOTMOL; }
  // The answer holds the atoms of the problem, to 1E-5 of each element's total.
  static void expect_element_totals_kept() {
    for (int32_t j = 1; j <= C.NELCRK; ++j) {
      const double want = element_total(j, C.GS1);
      EXPECT_NEAR(element_total(j, C.GS2), want, 1.0e-5 * want) << C.ELSYM[j];
    }
  }
};

TEST_F(CellEquilibrium, HcpsGivesThePolynomialsOfTheRangeOfTheTemperature) {
  read_data("ELEM\nC       12.011150  4.000000\n\nTHER\n" + species_records("X", {{"C", 1}}, kX) +
            species_records("Y", {{"C", 2}}, kY) + "\nMECH\n\n");
  ASSERT_EQ(C.NSPCRK, 2);
  C.GS2[1] = 0.25f;
  C.GS2[2] = 0.5f;
  for (const float t : {800.0f, 1000.0f, 2500.0f}) {
    SCOPED_TRACE(t);
    C.TCRK = t;
    C.ALNT = std::log(t);
    C.HMODE = 2;
    HCPS();
    const ByHand x = by_hand(kX, t), y = by_hand(kY, t);
    EXPECT_NEAR(C.GH0[1], x.h, 1e-6 * std::fabs(x.h));
    EXPECT_NEAR(C.SRCRK[1], x.s, 1e-6 * std::fabs(x.s));
    EXPECT_NEAR(C.GH0[2], y.h, 1e-6 * std::fabs(y.h));
    EXPECT_NEAR(C.SRCRK[2], y.s, 1e-6 * std::fabs(y.s));
    EXPECT_NEAR(C.CPCRK, 0.25 * x.cp + 0.5 * y.cp, 1e-6 * (0.25 * x.cp + 0.5 * y.cp));
    EXPECT_FLOAT_EQ(C.RTEMP, 1.0f / t);
    // Enthalpies only: the entropies stay as they were.
    C.HMODE = 1;
    C.SRCRK[1] = -7.0f;
    HCPS();
    EXPECT_EQ(C.SRCRK[1], -7.0f);
    EXPECT_NEAR(C.GH0[1], x.h, 1e-6 * std::fabs(x.h));
  }
}

TEST_F(CellEquilibrium, SpcphiTakesTheRatioOfReducingToOxidisingValences) {
  read_kit_data();
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, double>> moles;
    float phi;
  };
  const Case cases[] = {
      // C +4, H +1, O -2.
      {"products of methane in oxygen", {{"CO2", 1.0}, {"H2O", 2.0}}, 1.0f},
      {"lean: CO2 and O2", {{"CO2", 1.0}, {"O2", 1.0}}, 4.0f / 8.0f},
      {"rich: CO and H2O", {{"CO", 1.0}, {"H2O", 1.0}}, 6.0f / 4.0f},
      {"without oxidiser", {{"H2", 1.0}}, 1.0e6f},
      {"without fuel", {{"O2", 1.0}}, 0.0f},
  };
  for (const Case& c : cases) {
    for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS1[k] = 0.0f;
    for (const auto& [name, n] : c.moles) C.GS1[species(name)] = static_cast<float>(n);
    SPCPHI();
    EXPECT_FLOAT_EQ(C.PHICRK, c.phi) << c.what;
  }
}

TEST_F(CellEquilibrium, OxygenAt2000KHoldsTheOAtomsOfTheJanafTables) {
  read_kit_data();
  // O2 at 2000 K and 1 atm, its enthalpy kept: X_O = Kf(O) sqrt(X_O2) with log10 Kf(O) = -3.178
  // (JANAF), 6.7E-4; the dissociation cools the gas by a few K.
  problem({{"O2", 1.0 / 31.9988}}, 2000.0f, 0.0f);
  C.HMODE = 1;
  HCPS();
  double h = 0.0;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) h += C.GH0[k] * C.GS2[k];
  C.Hsub0 = static_cast<float>(8314.0 * h * 2000.0);
  ASSERT_TRUE(GXCREK());
  EXPECT_NEAR(mole_fraction("O"), 6.7e-4, 0.05 * 6.7e-4);
  EXPECT_LT(C.TCRK, 2000.0f);
  EXPECT_GT(C.TCRK, 1990.0f);
  // Without carbon or hydrogen their species stay at traces near the floor of 1.0E-20.
  for (const char* name : {"CO", "CO2", "H", "H2", "H2O", "OH"})
    EXPECT_LT(C.GS2[species(name)], 1.0e-16f) << name;
}

TEST_F(CellEquilibrium, StoichiometricMethaneInOxygenBurnsAt3054K) {
  read_kit_data();
  // CH4 + 2 O2 (80.04 kg) as its elements: CO2 1, H2O 2; the enthalpy of the reactants at
  // 298.15 K, that of the methane, dHf = -74.87 kJ/mol (O2 is 0 there by definition). The
  // adiabatic flame at 1 atm: 3054 K.
  problem({{"CO2", 1.0 / 80.04}, {"H2O", 2.0 / 80.04}}, 2500.0f);
  C.Hsub0 = static_cast<float>(-74.87e6 / 80.04);
  const float h0 = C.Hsub0;
  ASSERT_TRUE(GXCREK());
  EXPECT_NEAR(C.TCRK, 3054.0f, 0.01f * 3054.0f);
  expect_element_totals_kept();
  // The enthalpy of the converged state is the one asked for.
  EXPECT_NEAR(C.Hsub0, h0, 0.001 * std::fabs(h0));
  // Dissociated: CO, OH, O and H in their percents.
  EXPECT_GT(mole_fraction("CO"), 0.05);
  EXPECT_GT(mole_fraction("OH"), 0.05);
  // Without a start temperature the complete-combustion estimate starts the solve: the same
  // flame.
  const float t = C.TCRK;
  problem({{"CO2", 1.0 / 80.04}, {"H2O", 2.0 / 80.04}}, 0.0f);
  C.Hsub0 = h0;
  ASSERT_TRUE(GXCREK());
  EXPECT_NEAR(C.TCRK, t, 0.5f);
  expect_element_totals_kept();
}

TEST_F(CellEquilibrium, WithoutAStartOrACarbonDioxideSpeciesTheLastStartServes) {
  // Hydrogen in oxygen, H2 + 1/2 O2 (18.015 kg) as H2O, the enthalpy of the reactants 0: the
  // data without carbon species, so that the combustion estimate is not there. A start of 0 K
  // is no start: the solve begins at 3800 K from a uniform composition and still finds the
  // flame, about 3080 K at 1 atm.
  read_data("ELEM\nH        1.007970  1.000000\nO       15.999400 -2.000000\n\n" + [] {
    const std::string all = nox_elements_and_species();
    // The species records of H, H2, H2O, O, OH, O2 (the last six of the kit's eight).
    const size_t from = all.find("H                 L 7/88");
    return all.substr(all.find("THER"), 5) + all.substr(from);
  }() + "MECH\n\n");
  ASSERT_EQ(C.NSPCRK, 6);
  ASSERT_EQ(C.ICO2, 0);
  problem({{"H2O", 1.0 / 18.01534}}, 0.0f);
  C.Hsub0 = 0.0f;
  ASSERT_TRUE(GXCREK());
  EXPECT_NEAR(C.TCRK, 3080.0f, 0.02f * 3080.0f);
  expect_element_totals_kept();
}

TEST_F(CellEquilibrium, NoEquilibriumIsReportedWithTheInputStateKept) {
  read_kit_data();
  // A pressure of 0 has no equilibrium: every start fails, the caller learns it, and the state
  // it gave comes back as it was.
  problem({{"CO2", 1.0 / 80.04}, {"H2O", 2.0 / 80.04}}, 2500.0f);
  C.PCRK = 0.0f;
  C.Hsub0 = static_cast<float>(-74.87e6 / 80.04);
  float gs2[MAX_CRK_SPECIES + 1];
  std::copy(std::begin(C.GS2), std::end(C.GS2), gs2);
  EXPECT_FALSE(GXCREK());
  EXPECT_EQ(C.TCRK, 2500.0f);
  for (int32_t k = 1; k <= C.NSPCRK; ++k) EXPECT_EQ(C.GS2[k], gs2[k]) << k;
}

TEST_F(CellEquilibrium, FrozenCompositionFindsOnlyTheTemperature) {
  read_kit_data();
  C.LEQUIL = false;
  problem({{"CO2", 1.0 / 80.04}, {"H2O", 2.0 / 80.04}}, 0.0f);
  // The enthalpy of this composition at 2000 K.
  C.TCRK = 2000.0f;
  C.HMODE = 1;
  HCPS();
  double h = 0.0;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) h += C.GH0[k] * C.GS2[k];
  C.Hsub0 = static_cast<float>(kGasConstant * 2000.0 * h);
  C.TCRK = 0.0f;
  float gs1[MAX_CRK_SPECIES + 1];
  std::copy(std::begin(C.GS1), std::end(C.GS1), gs1);
  ASSERT_TRUE(GXCREK());
  EXPECT_NEAR(C.TCRK, 2000.0f, 1.0f);
  for (int32_t k = 1; k <= C.NSPCRK; ++k) EXPECT_EQ(C.GS2[k], gs1[k]) << k;
  EXPECT_FLOAT_EQ(C.TOTMOL, 3.0f / 80.04f + 6 * 1.0e-10f);
}

TEST_F(CellEquilibrium, TemperatureThatDoesNotSettleIsReportedOnTheResultFile) {
  read_kit_data();
  C.LEQUIL = false;
  problem({{"CO2", 1.0 / 80.04}, {"H2O", 2.0 / 80.04}}, 0.0f);
  // An enthalpy no temperature of the polynomials reaches in ten Newton steps from 1000 K.
  C.Hsub0 = 1.0e12f;
  EXPECT_FALSE(GXCREK());
  EXPECT_TRUE(has_line(printed(),
                       "          MIXTURE TEMPERATURE FAILED TO CONVERGE IN  10 ITERATIONS     "
                       "TEMP DIFFERENCES ="));
}

}  // namespace
}  // namespace braxo::testing_support
