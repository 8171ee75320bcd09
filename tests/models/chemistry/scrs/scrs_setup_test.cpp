// GXSCRI's layout and inlets and GXSCRS's set-up: storage needs, the reaction system's mass
// ratios, mole-fraction streams, and the stops of bad settings, each with its message.
#include <cmath>
#include <string>
#include <vector>

#include "models/chemistry/scrs/scrs_fixture.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo::testing_support {
namespace {

using ScrsSetup = ScrsTest;

// In these rows the text need is N + E, for example 5 + 3 = 8. Adding the data block to the first
// row raises the real need from 144 to 249 and the integer need from 40 to 45.
TEST_F(ScrsSetup, StorageNeedsAndTheirStops) {
  struct Case {
    int32_t N, E, R;
    bool block;
    int32_t real, integer, text;
  };
  for (const Case& c : {Case{5, 3, 2, false, 144, 40, 8}, Case{5, 3, 2, true, 249, 45, 8},
                        Case{6, 3, 2, true, 297, 54, 9}, Case{9, 0, 1, false, 243, 36, 9}}) {
    const ScrsStorageNeeds n = scrs_storage_needs(c.N, c.E, c.R, c.block);
    EXPECT_EQ(n.real, c.real) << c.N;
    EXPECT_EQ(n.integer, c.integer) << c.N;
    EXPECT_EQ(n.text, c.text) << c.N;
  }
  // N 6 with the data block: the RGSC stop, its three lines.
  lay_out_fields(0);
  // TLPX10 selects the data block, so these settings match the third row above: 297 reals are
  // needed and 250 are there.
  TMP1 = TLPXN(10);
  named("NSPEC", 'I', "6");
  named("NELEM", 'I', "3");
  named("NREAC", 'I', "2");
  EXPECT_FALSE(set_up());
  // lines() hands over what was printed since its last call, so the result is kept for the several
  // checks that follow.
  const auto printed_lines = lines();
  EXPECT_TRUE(has_line(printed_lines, "  NOT ENOUGH RGSC STORAGE IN GXSCRS:"));
  EXPECT_TRUE(has_line(printed_lines, "  INCREASE RGSC"));
  EXPECT_TRUE(has_line(printed_lines, "  CURRENT=     250 REQUIRED=     297"));
  EXPECT_TRUE(has_line(printed_lines, "    nspec=     6    nreac=     2    nrsys=     0    nelem=     3"));
}

// One species with twenty elements needs many names but little numeric storage. The two negative
// checks show that no other shortage is reported with it.
TEST_F(ScrsSetup, TextStorageStopsFirstWhenOnlyItIsShort) {
  lay_out_fields(0);
  TMP1 = TLPXN(9);
  named("NSPEC", 'I', "1");
  named("NELEM", 'I', "20");
  EXPECT_FALSE(set_up());
  const auto printed_lines = lines();
  EXPECT_TRUE(has_line(printed_lines, "  NOT ENOUGH CGSC STORAGE IN GXSCRS:"));
  EXPECT_FALSE(has_line(printed_lines, "RGSC STORAGE"));
  EXPECT_FALSE(has_line(printed_lines, "IGSC STORAGE"));
}

// F + 2 O -> P1 + 2 P2 of weights 16, 32, 44, 18.
TEST_F(ScrsSetup, PrimaryMassRatiosAndFastChemistryAtStoichiometry) {
  // The expected ratios are per unit mass of fuel: 2 * 32 / 16 = 4 for the oxidant, 44 / 16 = 2.75
  // and 2 * 18 / 16 = 2.25 for the products. Mass balances, as 1 + 4 = 2.75 + 2.25.
  lay_out_fields(5);
  TMP1 = TLPXN(10);
  methane_settings();
  q1(methane_block());
  ASSERT_TRUE(set_up()) << joined(lines());
  EXPECT_EQ(scrs_run.KFUEL, 1);
  EXPECT_EQ(scrs_run.KOXID, 2);
  EXPECT_EQ(scrs_run.KFP1, 3);
  EXPECT_EQ(scrs_run.KFP2, 4);
  EXPECT_FLOAT_EQ(scrs_run.OM1, 4.0f);
  EXPECT_FLOAT_EQ(scrs_run.FPM1, 2.75f);
  EXPECT_FLOAT_EQ(scrs_run.FPM2, 2.25f);
  EXPECT_FLOAT_EQ(scrs_run.gas_constant, 8314.0f);
  EXPECT_FLOAT_EQ(PRESS0, 101325.0f);
  // At f_st = 0.233 / (0.233 + 4) fuel and oxidant both vanish.
  const float fst = 0.233f / 4.233f;
  float y[5];
  scrs_composition(fst, y, 1);
  EXPECT_NEAR(y[0], 0.0f, 1.0E-6f);
  EXPECT_NEAR(y[1], 0.0f, 1.0E-6f);
  EXPECT_NEAR(y[2], 2.75f * fst, 1.0E-6f);
  EXPECT_NEAR(y[3], 2.25f * fst, 1.0E-6f);
  EXPECT_NEAR(y[4], 0.767f * (1.0f - fst), 1.0E-6f);
  const auto printed_lines = lines();
  EXPECT_TRUE(has_line(printed_lines, "DORE3 file is GXSCRS   of:    080497"));
  EXPECT_TRUE(has_line(printed_lines, " INLET COMPOSITION IN MASS-FRACTIONS IS:"));
  EXPECT_TRUE(has_line(printed_lines, "CH4              1.000E+00 0.000E+00"));
  EXPECT_TRUE(has_line(printed_lines, "CO2             1")) << joined(printed_lines);
}

// Inlets: the density of the stream, times the velocity magnitude for the pressure variable.
TEST_F(ScrsSetup, InletMassFluxesOfTheStreams) {
  lay_out_fields(5);
  TMP1 = TLPXN(10);
  methane_settings();
  q1(methane_block());
  ASSERT_TRUE(set_up());
  INDVAR = stdvar::P1;
  constexpr float NORTH = 4, CELL = 1;
  RHO1 = 1.2f;
  // The flux uses the speed and not the signed component: a velocity of -2 with density 1.2 gives
  // +2.4.
  one_patch("SCRSFUEL", NORTH, {{stdvar::V1, 0.0f, -2.0f}});
  ASSERT_TRUE(call(13, 13));
  EXPECT_FLOAT_EQ(F[kVal + 5], 2.4f);
  EXPECT_EQ(scrs_run.stream_offset, 0);
  // Two components combine as sqrt(3 * 3 + 4 * 4) = 5, and 5 * 1.2 = 6. The stream offset becomes
  // 5, the species count, because the oxidant's fractions follow the fuel's.
  one_patch("SCRSOXID", CELL, {{stdvar::U1, 0.0f, 3.0f}, {stdvar::V1, 0.0f, 4.0f}});
  ASSERT_TRUE(call(13, 13));
  EXPECT_FLOAT_EQ(F[kVal + 7], 6.0f);
  EXPECT_EQ(scrs_run.stream_offset, 5);
  // The ideal-gas density of air at 300 K.
  RHO1 = TLPXN(9);
  ASSERT_TRUE(call(13, 13));
  const double air = 101325.0 / (8314.0 * 300.0 * (0.233 / 32.0 + 0.767 / 28.0));
  EXPECT_NEAR(F[kVal + 1], 5.0 * air, 5.0 * air * 1.0E-5);
  // A patch that names neither stream keeps the oxidant.
  one_patch("SCRSXXXX", CELL, {{stdvar::U1, 0.0f, 1.0f}});
  ASSERT_TRUE(call(13, 13));
  // The speed is 1 here, so the flux equals the density of the air stream.
  EXPECT_NEAR(F[kVal + 1], air, air * 1.0E-5);
  // The enthalpy of an inlet needs the kinetics library.
  INDVAR = stdvar::H1;
  EXPECT_FALSE(call(13, 13));
  EXPECT_TRUE(has_line(lines(), "NEEDS TMP1 = TLPX9"));
}

TEST_F(ScrsSetup, MoleFractionStreams) {
  lay_out_fields(5);
  TMP1 = TLPXN(10);
  // A set's first entry of an item is the one read: the mole fractions come first.
  named("YFU1", 'R', "-1.0");
  named("YOX2", 'R', "0.21");
  named("YOX5", 'R', "-0.79");
  methane_settings();
  q1(methane_block());
  ASSERT_TRUE(set_up()) << joined(lines());
  // The mean weight is 6.72 + 22.12 = 28.84, so the mass fractions become about 0.233 O2 and 0.767
  // N2.
  const double w = 0.21 * 32.0 + 0.79 * 28.0;
  EXPECT_NEAR(scrs_words::YOX(2), 0.21 * 32.0 / w, 1.0E-6);
  EXPECT_NEAR(scrs_words::YOX(5), 0.79 * 28.0 / w, 1.0E-6);
  EXPECT_FLOAT_EQ(scrs_words::YFU(1), 1.0f);
  EXPECT_TRUE(has_line(lines(), " INLET COMPOSITION IN MOLE-FRACTIONS IS:"));
}

TEST_F(ScrsSetup, BadSettingsStopWithTheirMessages) {
  // A case changes the items, the data block or neither. One that gives no block gets the valid
  // methane block, so its stop comes from the items alone.
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, char, std::string>> items;
    const char* message;
    std::string block = methane_block();
  };
  const Case cases[] = {
      {"blank fuel name", {{"CFUEL", 'C', "    "}}, "SETTING CFUEL OF SCRS IS BLANK"},
      {"CFP1 no product", {{"CFP1", 'C', "N2"}}, "CFP1 IS NO PRODUCT OF THE"},
      {"fuel not a reactant", {{"CFUEL", 'C', "CO2"}}, " PRIMARY REACTION SPECIFIED, BUT FUEL"},
      {"two marks in a stream", {{"YFU1", 'R', "-0.5"}, {"YFU3", 'R', "-0.5"}},
       "MOLE-FRAC INPUT, BUT SOME FRAC.S ARE < 0"},
      {"mark in the oxidant alone", {{"YOX2", 'R', "-0.21"}}, "MOLE-FRAC INPUT, BUT SOME FRAC.S ARE < 0"},
      {"empty fuel stream", {{"YFU1", 'R', "0.0"}}, "GXSCRS: THE FUEL STREAM'S FRACTIONS"},
      {"absolute zero", {{"TEMPOX", 'R', "-300.0"}}, "GXSCRS: TEMP0 + TEMPOX IS NOT ABOVE 0 K"},
      {"one reaction, both kinds", {{"NRSYS", 'I', "6"}}, " 1 REACTION, PRIMARY REACTION IS ACTIVE,"},
      {"more species in the block", {{"NSPEC", 'I', "4"}}, " GXCHDA: TRIED TO READ TOO MANY SPECIES"},
      {"no block", {}, "GXSCRS: NO. SPECIES IN .CKM AND Q1 DO", "NOBLOCK\n"},
      {"two reactions, one laid out", {}, "GXSCRS: MORE REACTIONS IN THE CHEMISTRY",
       "CHEMBEGIN\nSPECIES\nCH4 16 O2 32 CO2 44 H2O 18 N2 28\nEND\n"
       "REACT CH4 -1 O2 -2 CO2 1 H2O 2\nREACT CH4 -1 O2 -2 CO2 1 H2O 2\nCHEMEND\n"},
      {"weight not positive", {}, "GXSCRS: MOLECULAR WEIGHT NOT POSITIVE",
       "CHEMBEGIN\nSPECIES\nCH4 16 O2 32 CO2 44 H2O 0 N2 28\nEND\nCHEMEND\n"},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole table, so the named entries of the case before must be cleared
    // here. Otherwise they would be read ahead of this case's.
    clear_settings();
    lay_out_fields(5);
    TMP1 = TLPXN(10);
    // The case's items come first: a set's first entry of an item is the one read.
    for (const auto& [item, type, value] : c.items) named(item, type, value);
    methane_settings();
    q1(c.block);
    EXPECT_FALSE(set_up()) << c.what;
    const auto printed_lines = lines();
    // The message is checked as well as the stop, since a case could otherwise pass by stopping
    // for an unrelated reason.
    EXPECT_TRUE(has_line(printed_lines, c.message)) << c.what << joined(printed_lines);
  }
}

TEST_F(ScrsSetup, NoReactionMixesOnly) {
  lay_out_fields(5);
  TMP1 = TLPXN(10);
  // These two entries come before the methane settings and so take their place.
  named("NRSYS", 'I', "1");
  named("IREACT", 'I', "1");
  methane_settings();
  q1(methane_block());
  ASSERT_TRUE(set_up());
  float y[5];
  // Plain mixing at f = 0.5 keeps 0.5 CH4 and 0.5 * 0.233 = 0.1165 O2. Fast chemistry would have
  // used up the oxygen and left about 0.471 CH4.
  scrs_composition(0.5f, y, 1);
  EXPECT_FLOAT_EQ(y[0], 0.5f);
  EXPECT_FLOAT_EQ(y[1], 0.5f * 0.233f);
}

}  // namespace
}  // namespace braxo::testing_support
