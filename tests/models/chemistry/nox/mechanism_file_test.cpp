// GXCRK0 on data files the tests write: the tables and the echo of the kit's file, the species
// slots and types of reaction lines, the reverse rates fitted from the equilibrium constant (SI
// and CGS lines), reactant streams by mass and by moles, and files cut short or malformed.
#include "models/chemistry/nox/mechanism_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "nox_fixture.hpp"

namespace braxo::testing_support {
namespace {

CrkBlock& C = CRKBLK;

const std::string kElements = "ELEM\nC       12.011150  4.000000\nH        1.007970  1.000000\n"
                              "O       15.999400 -2.000000\n\n";

// Species of constant heat capacity (Cp/R = 2.5 in both ranges), so that with equal sums of a1
// on both sides of A + B = C + D, ln Kp = -(a6A + a6B - a6C - a6D)/T + (a7A + a7B - a7C - a7D):
// here -(-5000)/T... with the sums of a6 -5000 and of a7 1.5.
std::array<double, 14> constant_cp(double a6, double a7) {
  return {2.5, 0, 0, 0, 0, a6, a7, 2.5, 0, 0, 0, 0, a6, a7};
}
constexpr double kSumA6 = -5000.0, kSumA7 = 1.5;
std::string fabricated_species() {
  return "THER\n" + species_records("A", {{"C", 1}}, constant_cp(1000.0, 5.0)) +
         species_records("B", {{"O", 1}}, constant_cp(-2000.0, 3.0)) +
         species_records("C", {{"C", 1}, {"O", 1}}, constant_cp(3000.0, 4.0)) +
         species_records("D", {{"H", 1}}, constant_cp(1000.0, 2.5)) + "\n";
}

// A reaction line: six species fields of 8 characters, log10 BX, TEN, EACT in F8.3, the keywords.
std::string reaction(const std::vector<std::string>& fields, double log_bx, double ten,
                     double eact, const std::string& keyword = "    ") {
  std::string line;
  for (size_t k = 0; k < 6; ++k) {
    std::string f = k < fields.size() ? fields[k] : "";
    f.resize(8, ' ');
    line += f;
  }
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%8.3f%8.3f%8.1f", log_bx, ten, eact);
  return line + numbers + keyword + "\n";
}

TEST_F(NoxTest, TheKitsFileFillsTheTablesAndIsEchoed) {
  read_kit_data();
  EXPECT_EQ(C.NELCRK, 3);
  EXPECT_EQ(std::string(C.ELSYM + 1, 3), "CHO");
  EXPECT_FLOAT_EQ(C.ELAWT[3], 15.9994f);
  EXPECT_EQ(C.ELVAL[3], -2.0f);
  ASSERT_EQ(C.NSPCRK, 8);
  const char* names[] = {"CO", "CO2", "H", "H2", "H2O", "O", "OH", "O2"};
  for (int32_t k = 1; k <= 8; ++k) EXPECT_EQ(C.SPNCRK[k], names[k - 1]);
  EXPECT_EQ(C.ICO, 1);
  EXPECT_EQ(C.ICO2, 2);
  EXPECT_EQ(C.IH2, 4);
  EXPECT_EQ(C.IH2O, 5);
  EXPECT_EQ(C.IO2, 8);
  EXPECT_EQ(C.IN2, 0);
  EXPECT_FLOAT_EQ(C.WTCRK[2], 44.00995f);
  EXPECT_FLOAT_EQ(C.WTCRK[7], 17.00737f);
  EXPECT_EQ(C.ELMCRK[3][2], 2.0f);
  EXPECT_EQ(C.ELMCRK[2][7], 1.0f);
  EXPECT_EQ(C.ELMCRK[1][7], 0.0f);
  // a1..a7 from 1000 K up, a8..a14 below: the second record starts the upper range.
  EXPECT_FLOAT_EQ(C.THCRK[1][1], 2.71518561f);
  EXPECT_FLOAT_EQ(C.THCRK[8][1], 3.57953347f);
  EXPECT_FLOAT_EQ(C.THCRK[14][8], 3.65767573f);
  EXPECT_EQ(C.GS2[5], 1.0e-6f);
  EXPECT_FLOAT_EQ(C.RGCRK, 8314.4f);
  EXPECT_TRUE(C.LEQUIL);
  EXPECT_EQ(C.NRXCRK, 0);
  const auto lines = printed();
  for (const char* line :
       {"     NOX DATA FILE: C-H-O EQUILIBRIUM SPECIES, GRI-ME", "     ELEM",
        "  C           12.011150       4.000000", "thermodynamic data being read from file",
        " CO           TPIS79 C   1.O   1.    0.    0. G    200.000  3500.000         1",
        "   0.272E+01  0.206E-02 -0.999E-06  0.230E-09 -0.204E-13    2", "     MECH"})
    EXPECT_TRUE(has_line(lines, line)) << line;
  // The mechanism is empty: no reaction list, no rate table.
  EXPECT_FALSE(has_line(lines, "KINETIC RATE DATA IN SI UNITS"));
}

TEST_F(NoxTest, ReactionLinesGetTheirSlotsTypesAndReverseRates) {
  const double eact_kcal = 30.0, eact = eact_kcal * 1000.0 / 1.987;
  read_data(kElements + fabricated_species() + "MECH\n" +
            reaction({"A", "B", "", "C", "D"}, 10.0, 0.0, 20000.0) +
            reaction({"A", "M", "", "C", "D"}, 13.0, 0.0, 0.0) +
            reaction({"A", "B", "", "C", "M"}, 9.0, 0.5, 100.0) +
            std::string("comment text").append(36, ' ') + "   0.000   0.000   0.000COMM\n" +
            reaction({"A", "B", "", "C", "D"}, 11.0, 0.0, 0.0, "GLOB") +
            reaction({"A", "B", "", "C", "D"}, 12.0, 0.0, 0.0, "GLOB") +
            reaction({"A", "B", "", "C", "D"}, 9.5, 0.5, 1200.0, "REVE") +
            reaction({"A", "B", "", "C", "D"}, 13.0, 0.0, eact_kcal, "CGS ") + "\n");
  ASSERT_EQ(C.NRXCRK, 6);
  struct Slots {
    std::array<int32_t, 4> slots;
    int32_t modr;
  };
  const Slots want[] = {{{1, 2, 3, 4}, 1}, {{1, 0, 3, 4}, 2}, {{1, 2, 3, 0}, 3},
                        {{1, 2, 3, 4}, 1}, {{1, 2, 3, 4}, 1}, {{1, 2, 3, 4}, 1}};
  for (int32_t j = 1; j <= 6; ++j) {
    for (int32_t s = 1; s <= 4; ++s) EXPECT_EQ(C.IDRX[j][s], want[j - 1].slots[s - 1]) << j;
    EXPECT_EQ(C.MODR[j], want[j - 1].modr) << j;
  }
  // A + B = C + D: ln(kf/Kp) = ln BX + kSumA7 - (EACT + kSumA6)/T is a straight line in 1/T, so
  // the fit gives it back: BX2 = BX exp(kSumA7), EACT2 = EACT + kSumA6.
  EXPECT_NEAR(C.BX2[1], 1.0e10 * std::exp(kSumA7), 1.0e-3 * 1.0e10 * std::exp(kSumA7));
  EXPECT_NEAR(C.EACT2[1], 20000.0 + kSumA6, 1.0e-3 * 15000.0);
  EXPECT_EQ(C.TEN2[1], 0.0f);
  // A global reaction has no reverse rate; a REVE line gives the one before it its data.
  EXPECT_EQ(C.BX2[4], 0.0f);
  EXPECT_FLOAT_EQ(C.BX2[5], std::pow(10.0f, 9.5f));
  EXPECT_FLOAT_EQ(C.TEN2[5], 0.5f);
  EXPECT_FLOAT_EQ(C.EACT2[5], 1200.0f);
  // The CGS line: cm3/mol into m3/kmol, kcal/mol into K; the fit takes the activation in K, and
  // its activation comes out in K as fitted.
  EXPECT_NEAR(C.BX[6], 1.0e10, 1.0e-5 * 1.0e10);
  EXPECT_NEAR(C.EACT[6], eact, 1.0e-5 * eact);
  EXPECT_NEAR(C.BX2[6], 1.0e10 * std::exp(kSumA7), 1.0e-3 * 1.0e10 * std::exp(kSumA7));
  EXPECT_NEAR(C.EACT2[6], eact + kSumA6, 1.0e-3 * (eact + kSumA6));

  const auto lines = printed();
  for (const char* line : {
           "         1.   A       B               C       D                        10.000          "
           "0.000      20000.000",
           // (the activation, 15000 K, to round-off)
           "       CALCULATED REVERSE RATE DATA, STD DEV AND CORR COEF =            10.651          "
           "0.000      1",
           "     ***comment text",
           "              REVERSE RATE DATA                                      9.500          "
           "0.500       1200.000REVE",
           "         2.     A               M       ---->      C       D       M",
           "         3.     A       B       M       ---->      C               M",
           "                                        KINETIC RATE DATA IN SI UNITS",
           "      J      MODR            ID                    BX         TEN         TACT",
           "      1.       1       1    2    3    4          10.000        0.000    20000.000      "
           "    10.651        0.000    1",
           // The global reaction without reverse data shows no reverse factor.
           "      4.       1       1    2    3    4          11.000        0.000        0.000      "
           "                  0.000        0.000",
       })
    EXPECT_TRUE(has_line(lines, line)) << line;
  // Only the reactions with a derived reverse rate have a fit line: 1, 2, 3 and 6.
  int fits = 0;
  for (const std::string& l : lines) fits += l.find("CALCULATED REVERSE RATE DATA") != std::string::npos;
  EXPECT_EQ(fits, 4);
}

// A reactant record: four element fields (A2, F7.5), the name (A8), a blank, the amount (F7.5),
// the unit letter, nine ignored columns, a letter, the temperature (F8.5).
std::string reactant(const std::vector<std::pair<std::string, double>>& atoms,
                     const std::string& name, double amount, char unit, double temperature) {
  std::string line;
  char field[16];
  for (size_t k = 0; k < 4; ++k) {
    if (k < atoms.size()) {
      std::snprintf(field, sizeof field, "%-2s%7.5f", atoms[k].first.c_str(), atoms[k].second);
    } else {
      std::snprintf(field, sizeof field, "         ");
    }
    line += field;
  }
  std::string n = name;
  n.resize(8, ' ');
  std::snprintf(field, sizeof field, "%7.5f", amount);
  line += n + " " + field + unit + "         F";
  std::snprintf(field, sizeof field, "%8.3f", temperature);
  return line + field + "\n";
}

TEST_F(NoxTest, ReactantStreamsByMassAndByMoles) {
  const std::string thermo = nox_elements_and_species();
  // By mass: CO2 0.6 and H2O 0.4 at 298.15 K; a species of the right name but other atoms, and
  // an unknown one, are not found and not counted.
  const int32_t before = NSTRM;
  read_data(thermo + "REAC\n" + reactant({{"C", 1}, {"O", 2}}, "CO2", 0.6, ' ', 298.15) +
            reactant({{"C", 2}, {"O", 2}}, "CO2", 0.3, ' ', 298.15) +
            reactant({{"H", 2}, {"O", 1}}, "H2O", 0.4, ' ', 298.15) +
            reactant({{"N", 2}}, "N2", 0.2, ' ', 298.15) + "\n");
  EXPECT_EQ(NSTRM, before + 1);
  const int32_t co2 = species("CO2"), h2o = species("H2O");
  EXPECT_NEAR(C.GS2[co2], 0.6 / 44.00995, 1e-6 * 0.6 / 44.00995);
  EXPECT_NEAR(C.GS2[h2o], 0.4 / 18.01534, 1e-6 * 0.4 / 18.01534);
  EXPECT_EQ(C.GS2[species("O2")], 0.0f);
  EXPECT_FLOAT_EQ(C.TOTMOL, C.GS2[co2] + C.GS2[h2o]);
  EXPECT_EQ(C.TCRK, 298.15f);
  // Its enthalpy: the heats of formation (JANAF: CO2 -393.51, H2O -241.83 kJ/mol).
  const double h = (0.6 / 44.00995) * -393.51e6 + (0.4 / 18.01534) * -241.83e6;
  EXPECT_NEAR(C.Hsub0, h, 5.0e-5 * std::fabs(h));
  const auto lines = printed();
  // The echo ends with the stream's number, which counts the streams of the process.
  char echo[128];
  std::snprintf(echo, sizeof echo,
                "   C   1.00000  O   2.00000      0.00000      0.00000  CO2         0.60000     F"
                "   298.14999  %5d",
                static_cast<int>(before + 1));
  EXPECT_TRUE(has_line(lines, echo));
  int missing = 0;
  for (const std::string& l : lines)
    missing += l.find(" REACTANT ABOVE NOT FOUND IN THERMO LIBRARY") != std::string::npos;
  EXPECT_EQ(missing, 2);
  char heading[64];
  std::snprintf(heading, sizeof heading, "REACTANT STREAM  %2d   MASS FRACTIONS AND MOLE NUMBERS",
                static_cast<int>(before + 1));
  EXPECT_TRUE(has_line(lines, heading));
  EXPECT_TRUE(has_line(lines, "          CO2               6.000E-01      1.363E-02"));

  // By moles from the record with the unit letter M on: CO2 0.44 kg, then H2O 2 and O2 1 kmol.
  CRKBLK = CrkBlock{};
  read_data(thermo + "REAC\n" + reactant({{"C", 1}, {"O", 2}}, "CO2", 0.44, ' ', 1000.0) +
            reactant({{"H", 2}, {"O", 1}}, "H2O", 2.0, 'M', 1000.0) +
            reactant({{"O", 2}}, "O2", 1.0, ' ', 1000.0) + "\n");
  const double n_co2 = 0.44 / 44.00995, mass = 0.44 + 2.0 * 18.01534 + 31.9988;
  EXPECT_NEAR(C.GS2[co2], n_co2 / mass, 1e-6 * n_co2 / mass);
  EXPECT_NEAR(C.GS2[h2o], 2.0 / mass, 1e-6 * 2.0 / mass);
  EXPECT_NEAR(C.GS2[species("O2")], 1.0 / mass, 1e-6 * 1.0 / mass);
  EXPECT_NEAR(1.0 / C.TOTMOL, mass / (n_co2 + 3.0), 1e-5 * mass / (n_co2 + 3.0));
}

TEST_F(NoxTest, RealsWithoutExponentReadAsWritten) {
  // C's weight and valence (F10.6) without a point; species A's a1 (E15.8) without an exponent;
  // a stream of A (F7.5 amount, F8.5 temperature) without points.
  const std::string elements = "ELEM\nC               12         4\n"
                               "H        1.007970  1.000000\nO       15.999400 -2.000000\n\n";
  std::string thermo = fabricated_species();
  const size_t a1 = thermo.find('\n', thermo.find("A ")) + 1;
  thermo.replace(a1, 15, "            2.5");
  std::string stream = reactant({{"C", 1}}, "A", 1.0, ' ', 300.0);
  stream.replace(stream.find("1.00000"), 7, "      1");
  stream.replace(stream.find("1.00000"), 7, "      1");
  stream.replace(stream.size() - 9, 8, "     300");
  read_data(elements + thermo + "REAC\n" + stream + "\n");
  EXPECT_EQ(C.ELAWT[1], 12.0f);
  EXPECT_EQ(C.ELVAL[1], 4.0f);
  EXPECT_EQ(C.THCRK[1][species("A")], 2.5f);
  EXPECT_EQ(C.TCRK, 300.0f);
  EXPECT_FLOAT_EQ(C.GS2[species("A")], 1.0f / 12.0f) << "1 kg of A, one C of 12 kg/kmol";
}

TEST_F(NoxTest, FilesCutShortOrMalformedAreRejectedNamingSectionAndRecord) {
  const std::string thermo = nox_elements_and_species();
  std::string many_elements = "ELEM\n";
  for (const char* s : {"C", "H", "O", "N", "S", "A", "B", "F"}) many_elements += std::string(s) + "       10.000000  1.000000\n";
  std::string many_species = kElements + "THER\n";
  for (int k = 1; k <= 21; ++k)
    many_species += species_records("S" + std::to_string(k), {{"C", 1}}, constant_cp(0.0, 0.0));
  std::string many_reactions = kElements + fabricated_species() + "MECH\n";
  for (int k = 1; k <= 37; ++k) many_reactions += reaction({"A", "B", "", "C", "D"}, 10.0, 0.0, 0.0, "GLOB");
  const std::string cut_species = kElements + "THER\n" + species_records("A", {{"C", 1}}, constant_cp(0, 0));
  std::string bad_coefficient = cut_species;
  bad_coefficient.replace(bad_coefficient.find("2.50000000E+00", bad_coefficient.find("THER")), 14,
                          "2.5OOOOOOOE+00");
  std::string not_finite = cut_species;
  not_finite.replace(not_finite.find("0.00000000E+00"), 14, "           NaN");
  const std::string mechanism = kElements + fabricated_species() + "MECH\n";
  struct Case {
    const char* what;
    std::string text;
    const char* line;
  };
  const Case cases[] = {
      {"empty file", "",
       "section before the sections, record 1: end of file where a section (ELEM, THER, MECH or "
       "REAC) should be"},
      {"no MECH or REAC section", kElements + fabricated_species(),
       "section between the sections, record 24: end of file where a section"},
      {"element section cut", "ELEM\nC       12.011150  4.000000\n",
       "section ELEM, record 3: end of file where an element record or the closing blank record"},
      {"letters in an atomic weight", "ELEM\nC       12.0x1150  4.000000\n",
       "section ELEM, record 2: unreadable atomic weight or valence (columns 9-28)"},
      {"eight elements", many_elements, "section ELEM, record 9: more than 7 elements"},
      {"species before elements", "THER\n", "section THER, record 1: no ELEM section before it"},
      {"reactions before elements", "MECH\n\n", "section MECH, record 1: no ELEM section before it"},
      {"species cut after its first record",
       kElements + "THER\n" + species_records("A", {{"C", 1}}, constant_cp(0, 0)).substr(0, 81),
       "section THER, record 8: end of file where species record 2 should be"},
      {"letters in a coefficient", bad_coefficient,
       "section THER, record 8: unreadable species record 2 (coefficients a1..a5)"},
      {"a coefficient that is no number", not_finite,
       "section THER, record 8: species record 2 (coefficients a1..a5) not a finite number"},
      {"21 species", many_species, "section THER, record 87: more than 20 species"},
      {"mechanism without its closing record", mechanism + reaction({"A", "B", "", "C", "D"}, 10, 0, 0),
       "section MECH, record 26: end of file where a reaction record or the closing blank record"},
      {"unknown species", mechanism + reaction({"A", "B", "", "XX", "D"}, 10, 0, 0) + "\n",
       "section MECH, record 25: species field 4 (columns 25-32) \"XX      \" is not a species of "
       "the THER section"},
      {"five species", mechanism + reaction({"A", "B", "", "C", "D", "A"}, 10, 0, 0) + "\n",
       "section MECH, record 25: species field 6 (columns 41-48) \"A       \" is a fifth species"},
      {"reverse data first", mechanism + reaction({"A", "B", "", "C", "D"}, 10, 0, 0, "REVE") + "\n",
       "section MECH, record 25: reverse rate data without a reaction before them"},
      {"letters in the rate data", mechanism + "A       B               C       D               1O.000\n",
       "section MECH, record 25: unreadable rate data (columns 49-72)"},
      {"37 reactions", many_reactions, "section MECH, record 61: more than 36 reactions"},
      {"stream without a known reactant",
       thermo + "REAC\n" + reactant({{"N", 2}}, "N2", 1.0, ' ', 300.0) + "\n",
       "section REAC, record 42: the stream has no reactant of the THER section (no mass)"},
      {"stream without its closing record",
       thermo + "REAC\n" + reactant({{"C", 1}, {"O", 2}}, "CO2", 1.0, ' ', 300.0),
       "section REAC, record 42: end of file where a reactant record or the closing blank record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRKBLK = CrkBlock{};
    EXPECT_THROW(read_data(c.text), RunStop);
  }
  const auto lines = printed();
  for (const Case& c : cases) {
    // The place on one line, the reason on the next.
    const std::string line = c.line;
    const size_t colon = line.find(": ");
    const std::string place = " " + line.substr(0, colon + 1), reason = " " + line.substr(colon + 2);
    bool found = false;
    for (size_t k = 0; k + 1 < lines.size(); ++k)
      found = found || (lines[k] == place && lines[k + 1].rfind(reason, 0) == 0);
    EXPECT_TRUE(found) << c.what;
  }
  EXPECT_TRUE(has_line(lines, "ERROR IN NOX DATA FILE CH4DAT IN GXCRK0"));
}

}  // namespace
}  // namespace braxo::testing_support
