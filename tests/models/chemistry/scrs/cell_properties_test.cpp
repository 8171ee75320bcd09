// GXSCRS's property, source and output calls on the methane flame of the data block: the state
// relations of fast chemistry cell by cell, the double-delta density, the eddy-break-up and
// Arrhenius sources by hand, and the mole-fraction output.
#include <cmath>
#include <string>
#include <tuple>

#include "models/chemistry/scrs/scrs_fixture.hpp"
#include "models/chemistry/scrs/scrs_parts.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo::testing_support {
namespace {

constexpr float FST = 0.233f / 4.233f;  // stoichiometric mixture fraction
constexpr double CP = 1200.0;

class CellProperties : public ScrsTest {
 protected:
  static constexpr int32_t kCp = 26, kMoleCh4 = 27;
  void methane(bool species_solved = false) {
    lay_out_fields(5, species_solved,
                   {{kCp, "CP1", store(20), false}, {kMoleCh4, "MCH4", store(21), false}});
    TMP1 = TLPXN(10);
    ISPH1 = kCp;
    methane_settings();
    q1(methane_block(static_cast<float>(CP)));
    ASSERT_TRUE(set_up()) << joined(lines());
  }
  static float sden(int32_t i) { return F[scrs_run.SDEN + (IZ - 1) * NXNY + i]; }
};

// The closed-form state of fast chemistry at mixture fraction f: fuel burnt, species, T.
struct State {
  double burnt, ch4, o2, co2, h2o, T;
};
State burnt_state(double f) {
  const double burnt = std::min(f, 0.233 * (1.0 - f) / 4.0);
  return {burnt, f - burnt, 0.233 * (1.0 - f) - 4.0 * burnt, 2.75 * burnt, 2.25 * burnt,
          300.0 + methane_heat() * burnt / CP};
}

TEST_F(CellProperties, FastChemistryCellsFollowTheStateRelations) {
  methane();
  for (int32_t i = 1; i <= NXNY; ++i) cell(18, i) = (i - 1) / 11.0f;
  cell(18, 3) = FST;
  ASSERT_TRUE(call(9, 10)) << joined(lines());
  for (int32_t i = 1; i <= NXNY; ++i) {
    const double f = cell(18, i);
    const State s = burnt_state(f);
    EXPECT_NEAR(cell(21, i), s.ch4, 1.0E-5) << f;
    EXPECT_NEAR(cell(22, i), s.o2, 1.0E-5) << f;
    EXPECT_NEAR(cell(23, i), s.co2, 1.0E-5) << f;
    EXPECT_NEAR(cell(24, i), s.h2o, 1.0E-5) << f;
    EXPECT_NEAR(cell(16, i), s.T, 1.0E-4 * s.T) << f;
    const double w = 1.0 / (s.ch4 / 16 + s.o2 / 32 + s.co2 / 44 + s.h2o / 18 + 0.767 * (1 - f) / 28);
    EXPECT_NEAR(cell(20, i), w, 1.0E-5 * w) << f;
    EXPECT_NEAR(sden(i), w * 101325.0 / (8314.0 * s.T), 1.0E-4 * sden(i)) << f;
  }
  // The copies hand the stored density and specific heat to their fields.
  ASSERT_TRUE(call(9, 1));
  ASSERT_TRUE(call(9, 14));
  for (int32_t i = 1; i <= NXNY; ++i) {
    EXPECT_EQ(cell(17, i), sden(i));
    EXPECT_FLOAT_EQ(cell(kCp, i), static_cast<float>(CP));
  }
  // The mole-fraction output of CH4.
  ASSERT_TRUE(call(19, 5));
  const double x_fuel = 1.0 / 16.0 / (1.0 / 16.0);
  EXPECT_NEAR(cell(kMoleCh4, NXNY), x_fuel, 1.0E-6) << "pure fuel";
  EXPECT_EQ(cell(kMoleCh4, 1), 0.0f) << "pure air";
}

TEST_F(CellProperties, SolidCellsGetTinyTemperatureAndDensity) {
  methane();
  use_flag_words();
  set_flag(IZ, 5, 13);
  set_field(18, 0.5f);
  ASSERT_TRUE(call(9, 10));
  EXPECT_EQ(cell(16, 5), 1.0E-10f);
  EXPECT_EQ(sden(5), 1.0E-10f);
  EXPECT_GT(cell(16, 4), 300.0f);
}

TEST_F(CellProperties, DoubleDeltaSpikesStayInTheUnitInterval) {
  struct Case {
    float f, g, high, low, weight;
  };
  for (const Case& c : {Case{0.5f, 0.04f, 0.7f, 0.3f, 0.5f}, Case{0.9f, 0.04f, 1.0f, 0.5f, 0.8f},
                        Case{0.6f, 0.3025f, 1.0f, 0.0f, 0.6f}, Case{1.0f, 0.04f, 1.0f, 1.0f, 0.0f},
                        Case{0.1f, 0.04f, 0.5f, 0.0f, 0.2f}, Case{0.0f, 0.01f, 0.0f, 0.0f, 0.0f}}) {
    const DoubleDelta d = double_delta(c.f, c.g);
    EXPECT_NEAR(d.high, c.high, 1.0E-6f) << c.f << " " << c.g;
    EXPECT_NEAR(d.low, c.low, 1.0E-6f) << c.f << " " << c.g;
    EXPECT_NEAR(d.weight, c.weight, 1.0E-6f) << c.f << " " << c.g;
    EXPECT_NEAR(d.weight * d.high + (1 - d.weight) * d.low, std::clamp(c.f, 0.0f, 1.0f), 1.0E-6f);
  }
}

TEST_F(CellProperties, DoubleDeltaCompositionMixesTheSpikesBurntStates) {
  methane();
  named("IPDF", 'I', "1");
  scrs_settings.IPDF = 1;
  scrs_run.fsq = 19;
  set_field(18, 0.5f);
  set_field(19, 0.04f);
  ASSERT_TRUE(call(9, 10));
  const State hi = burnt_state(0.7), lo = burnt_state(0.3);
  EXPECT_NEAR(cell(23, 1), 0.5 * (hi.co2 + lo.co2), 1.0E-5);
  EXPECT_NEAR(cell(21, 1), 0.5 * (hi.ch4 + lo.ch4), 1.0E-5);
}

class ReactionSources : public CellProperties {
 protected:
  void SetUp() override {
    CellProperties::SetUp();
    methane(true);
    set_field(stdvar::KE, 1.0f);
    set_field(stdvar::EP, 2.0f);
    set_field(18, 0.1f);
    set_field(21, 0.05f);  // fuel
    set_field(22, 0.1f);   // oxidant
    one_patch("SCRSPRSO", 1.0f, {});
    INDVAR = 21;
    scrs_settings.CEBP = 4.0f;
  }
  static float co(int32_t i) { return F[kCo + i]; }
  static float rate(int32_t i) { return F[scrs_run.p1rs_store + i]; }
  static float pval(int32_t i) { return F[scrs_run.PVAL + i]; }
};

TEST_F(ReactionSources, EddyBreakUpFactorsByHand) {
  ASSERT_TRUE(scrs_run.sources_set_up);
  // Model 0: min(0.05, 0.1 / 4) / 0.05 = 0.5 of CEBP eps/k = 8.
  ASSERT_TRUE(call(13, 3));
  EXPECT_FLOAT_EQ(co(1), 4.0f);
  EXPECT_FLOAT_EQ(rate(1), -0.2f);
  EXPECT_EQ(pval(1), 0.0f);
  // Model 2: half the unburnt fuel left, x = 0.05 / 0.1: the largest factor 0.25.
  scrs_settings.IPRMOD = 2;
  ASSERT_TRUE(call(13, 3));
  EXPECT_FLOAT_EQ(co(1), 8.0f * 0.25f);
  // Linearised: oxidant enough, PVAL 0 and CO = -rate / Y_F; without oxidant PVAL = Y_F.
  scrs_settings.IPRMOD = 0;
  scrs_settings.IFULIN = 1;
  set_field(22, 0.4f);
  ASSERT_TRUE(call(13, 3));
  EXPECT_EQ(pval(1), 0.0f);
  EXPECT_FLOAT_EQ(co(1), -rate(1) / 0.05f);
  set_field(22, 0.0f);
  ASSERT_TRUE(call(13, 3));
  EXPECT_FLOAT_EQ(pval(1), 0.05f);
  // The value sections hand PVAL over; the fuel products take their share of the rate.
  ASSERT_TRUE(call(13, 13));
  EXPECT_FLOAT_EQ(F[kVal + 1], 0.05f);
  INDVAR = 23;
  ASSERT_TRUE(call(13, 13));
  EXPECT_FLOAT_EQ(F[kVal + 1], -2.75f * rate(1));
}

TEST_F(ReactionSources, ArrheniusRateByHandAndNoNaNFromNegativeFractions) {
  scrs_settings.IPRMOD = 3;
  scrs_settings.PREXP = 2.0E8f;
  scrs_settings.FUEXP = 0.5f;
  scrs_settings.OXEXP = 1.5f;
  scrs_settings.EACTP = 20000.0f;
  set_field(16, 1500.0f);
  for (int32_t i = 1; i <= NXNY; ++i) F[scrs_run.SDEN + (IZ - 1) * NXNY + i] = 0.3f;
  cell(22, 2) = -1.0E-6f;
  ASSERT_TRUE(call(13, 3));
  const double kp = 2.0E8 * 1000.0 * 16.0 / std::pow(1000.0, 2.0);
  const double r = kp * std::pow(0.05 * 0.3 / 16.0, 0.5) * std::pow(0.1 * 0.3 / 32.0, 1.5) *
                   std::exp(-20000.0 / 1.987 / 1500.0) / 0.3;
  EXPECT_NEAR(rate(1), -r, 1.0E-4 * r);
  EXPECT_EQ(rate(2), 0.0f) << "no oxidant, no rate";
  EXPECT_FALSE(std::isnan(co(2)));
}

TEST_F(ReactionSources, KineticLimitTakesTheSlowerRate) {
  scrs_settings.IPCHEM = 1;
  scrs_settings.PREXP = 1.0f;  // a very slow kinetic rate
  scrs_settings.FUEXP = 1.0f;
  scrs_settings.OXEXP = 1.0f;
  set_field(16, 300.0f);
  for (int32_t i = 1; i <= NXNY; ++i) F[scrs_run.SDEN + (IZ - 1) * NXNY + i] = 1.0f;
  ASSERT_TRUE(call(13, 3));
  const double kp = 1000.0 * 16.0 / 1.0E6;
  const double rk = kp * (0.05 / 16.0) * (0.1 / 32.0);
  EXPECT_NEAR(rate(1), -rk, 1.0E-4 * rk);
  EXPECT_NEAR(co(1), rk / 0.05, 1.0E-4 * rk / 0.05);
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

// Methane burnt in oxygen in two steps: 2 CH4 + 3 O2 -> 2 CO + 4 H2O, then 2 CO + O2 -> 2 CO2.
std::string two_step_block() {
  return "CHEMBEGIN\nSIUNIT\nSPECIES\nCH4 16.0 O2 32.0 CO 28.0 H2O 18.0 CO2 44.0\nEND\n"
         "THERM\nCH4 200 3000 0\n1000\nO2 200 3000 0\n1000\nCO 200 3000 0\n1000\n"
         "H2O 200 3000 0\n1000\nCO2 200 3000 0\n1000\nEND\n"
         "REACT CH4 -2 O2 -3 CO 2 H2O 4\nREACT CO -2 O2 -1 CO2 2\nCHEMEND\n";
}

class TwoStepFlame : public ScrsTest {
 protected:
  void SetUp() override {
    ScrsTest::SetUp();
    lay_out_fields(5, true);
    TMP1 = TLPXN(10);
    for (const auto& [item, type, value] :
         {std::tuple<const char*, char, const char*>{"NSPEC", 'I', "5"}, {"NREAC", 'I', "2"},
          {"NRSYS", 'I', "6"}, {"CFUEL", 'C', "CH4"}, {"COXID", 'C', "O2"}, {"CFP1", 'C', "CO"},
          {"CFP2", 'C', "H2O"}, {"TEMPFU", 'R', "300.0"}, {"TEMPOX", 'R', "300.0"},
          {"YFU1", 'R', "1.0"}, {"YOX2", 'R', "1.0"}, {"IREACT", 'I', "1"}})
      named(item, type, value);
    q1(two_step_block());
    ASSERT_TRUE(set_up()) << joined(lines());
  }
};

TEST_F(TwoStepFlame, SecondaryReactionRatiosAndItsFastChemistry) {
  EXPECT_EQ(scrs_run.IRPRIM, 1);
  EXPECT_EQ(scrs_run.IRSEC1, 2);
  EXPECT_EQ(scrs_run.KFP1, 3);
  EXPECT_EQ(scrs_run.KPROD1, 5);
  EXPECT_FLOAT_EQ(scrs_run.OM1, 3.0f * 32.0f / (2.0f * 16.0f));
  EXPECT_FLOAT_EQ(scrs_run.FPM1, 28.0f / 16.0f);
  EXPECT_FLOAT_EQ(scrs_run.FPM2, 4.0f * 18.0f / (2.0f * 16.0f));
  EXPECT_FLOAT_EQ(scrs_run.OM12, 32.0f / (2.0f * 28.0f));
  EXPECT_FLOAT_EQ(scrs_run.PM1, 2.0f * 44.0f / (2.0f * 28.0f));
  // Lean: the fuel burns to CO, which the oxygen left burns to CO2.
  const float f = 0.1f;
  float y[5];
  scrs_composition(f, y, 1);
  const float co = 1.75f * f, o2_left = 0.9f - 3.0f * f;
  EXPECT_NEAR(y[0], 0.0f, 1.0E-6f);
  EXPECT_NEAR(y[2], 0.0f, 1.0E-6f);
  EXPECT_NEAR(y[1], o2_left - co * 32.0f / 56.0f, 1.0E-6f);
  EXPECT_NEAR(y[4], co * 88.0f / 56.0f, 1.0E-6f);
  float sum = 0.0f;
  for (const float v : y) sum += v;
  EXPECT_NEAR(sum, 1.0f, 1.0E-6f) << "mass kept";
  // From the solved fields (IREACT 2): half the fuel of a cell burnt, nothing of its CO.
  scrs_settings.IREACT = 2;
  scrs_parts::refresh_species_locations();
  cell(21, 1) = 0.05f;
  cell(23, 1) = 0.0875f;
  scrs_composition(0.1f, y, 1);
  EXPECT_NEAR(y[0], 0.05f, 1.0E-6f);
  EXPECT_NEAR(y[1], 0.9f - 0.05f * 3.0f, 1.0E-6f);
  EXPECT_NEAR(y[2], 0.05f * 1.75f, 1.0E-6f);
}

TEST_F(TwoStepFlame, SecondarySourceOfTheFirstFuelProduct) {
  set_field(stdvar::KE, 1.0f);
  set_field(stdvar::EP, 3.0f);
  set_field(22, 0.2f);  // O2
  set_field(23, 0.1f);  // CO
  one_patch("SCRSSRSO", 1.0f, {});
  scrs_settings.CEBS1 = 2.0f;
  INDVAR = 23;
  ASSERT_TRUE(call(13, 3));
  // a = Y_O / OM12 = 0.35 > Y_P: the rate is the eddy-break-up one on all the CO.
  EXPECT_FLOAT_EQ(F[kCo + 1], 6.0f);
  EXPECT_FLOAT_EQ(F[scrs_run.s1rs_store + 1], -0.6f);
  ASSERT_TRUE(call(13, 13));
  EXPECT_EQ(F[kVal + 1], 0.0f) << "SVAL without linearisation";
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

// A cubic enthalpy (cp = 0.01 T^2) that five Newton passes cannot follow to the flame: the burning
// cells keep their mixing temperature, get the specific heat at it, and are reported.
TEST_F(CellProperties, CellsWhoseTemperatureIterationFailsKeepTheirMixingTemperature) {
  lay_out_fields(5);
  TMP1 = TLPXN(10);
  methane_settings();
  std::string block = "CHEMBEGIN\nSIUNIT\nSPECIES\nCH4 16.0 O2 32.0 CO2 44.0 H2O 18.0 N2 28.0\nEND\nTHERM\n";
  for (const char* s : {"CH4 200 5000 2.0E7", "O2 200 5000 0", "CO2 200 5000 0", "H2O 200 5000 0",
                        "N2 200 5000 0"})
    block += std::string(s) + "\n0 0 0.01\n";
  q1(block + "END\nREACT CH4 -1 O2 -2 CO2 1 H2O 2\nCHEMEND\n");
  ASSERT_TRUE(set_up()) << joined(lines());
  lines();
  set_field(18, 0.0f);
  cell(18, 2) = 0.03f;
  cell(18, 7) = 0.03f;
  ASSERT_TRUE(call(9, 10));
  EXPECT_FLOAT_EQ(cell(16, 2), 300.0f);
  EXPECT_FLOAT_EQ(F[scrs_run.SCPM + (IZ - 1) * NXNY + 2], 0.01f * 300.0f * 300.0f);
  EXPECT_FLOAT_EQ(cell(16, 1), 300.0f) << "the air converges at once";
  const auto printed_lines = lines();
  EXPECT_TRUE(has_line(printed_lines, "GXSCRS: TEMPERATURE FROM ENTHALPY FAILED"));
  EXPECT_TRUE(has_line(printed_lines, "    CELLS=       2       IZ=       2")) << joined(printed_lines);
}

}  // namespace
}  // namespace braxo::testing_support
