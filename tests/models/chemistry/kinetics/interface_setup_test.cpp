// GXCHKI's set-up at group 1 section 1 on link files written by the libraries' test writers: the
// settings' rules, the buffer limits, the refusals and the species table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::testing_support {
namespace {

using namespace kinetics_interface_words;

// Puts one named entry under "CHEM" for a later set_up() to read, so it has to be called before
// set_up(). The mode tells which argument counts: the cases pass UFAC with mode 1 in r, and NINIT,
// NUMDT and CALL1 with mode 2 in i, leaving the other at zero.
void chem(std::string_view item, int32_t mode, float r, int32_t i, bool l = false) {
  int32_t err = 0;
  SPDPUT("CHEM", item, mode, r, i, l, "", err);
}

// Gives each test a fresh four-species layout. NSPDAT is zeroed on both sides of a test so that
// entries put by chem() do not carry over into the next one.
class InterfaceSetup : public KineticsInterfaceTest {
 protected:
  void SetUp() override {
    KineticsInterfaceTest::SetUp();
    NSPDAT = 0;
    lay_out_species(4);
  }
  void TearDown() override {
    NSPDAT = 0;
    KineticsInterfaceTest::TearDown();
  }
};

// Each case changes the defaults through `set`, runs the whole set-up and looks at the settings
// that come out. CALL1 keeps only the value 1 here: both 3 and -1 end as 2, the default.
TEST_F(InterfaceSetup, CellByCellModeAppliesTheSettingsRules) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<void(const ChemSettings&)> check;
  };
  const Case cases[] = {
      {"defaults",
       [] {},
       [](const ChemSettings& q) {
         EXPECT_EQ(q.NJAC, 20);
         EXPECT_EQ(q.IRETIR, 50);
         EXPECT_EQ(q.NUMDT, 50);
         EXPECT_EQ(q.NINIT, 0);
         EXPECT_EQ(q.CALL1, 2);
         EXPECT_EQ(q.UFAC, 2.0);
         // The settings start as single-precision numbers, so an exact comparison needs the float
         // widened: 4.1f as a double is not 4.1. UFAC's 2.0 is exact in both precisions and needs
         // no cast.
         EXPECT_EQ(q.DFAC, static_cast<double>(4.1f));
         EXPECT_EQ(q.DTMIN, static_cast<double>(1.0E-10f));
         EXPECT_EQ(q.DTMAX, static_cast<double>(0.1f));
         EXPECT_EQ(q.RTIM, static_cast<double>(3.0E-4f)) << "the single-precision 3.0E-4 widened";
         EXPECT_NE(q.RTIM, 3.0E-4);
         EXPECT_EQ(q.ATOL, static_cast<double>(1.0E-5f)) << "the smallest ENDIT of the species";
       }},
      {"negative counts",
       [] {
         // The two counts fall back differently: -5 turns NINIT into 50 and NUMDT into 0, the
         // reverse of their defaults of 0 and 50.
         chem("NINIT", 2, 0, -5);
         chem("NUMDT", 2, 0, -5);
       },
       [](const ChemSettings& q) {
         EXPECT_EQ(q.NINIT, 50);
         EXPECT_EQ(q.NUMDT, 0);
       }},
      {"UFAC 1.0", [] { chem("UFAC", 1, 1.0f, 0); },
       [](const ChemSettings& q) { EXPECT_EQ(q.UFAC, static_cast<double>(1.01f)); }},
      {"CALL1 1", [] { chem("CALL1", 2, 0, 1); },
       [](const ChemSettings& q) { EXPECT_EQ(q.CALL1, 1); }},
      {"CALL1 3", [] { chem("CALL1", 2, 0, 3); },
       [](const ChemSettings& q) { EXPECT_EQ(q.CALL1, 2); }},
      {"CALL1 -1", [] { chem("CALL1", 2, 0, -1); },
       [](const ChemSettings& q) { EXPECT_EQ(q.CALL1, 2); }},
  };
  for (const Case& c : cases) {
    // NSPDAT is cleared again inside the loop because SetUp runs once per test, not once per case;
    // otherwise the negative NINIT would still be there for the UFAC case.
    NSPDAT = 0;
    lay_out_species(4);
    // Only the third species has the smaller ENDIT, so the ATOL of 1.0E-5 in the defaults case
    // shows that the minimum is taken, not the first or the last value.
    for (int32_t k = 0; k < 4; ++k) ENDIT[kFirstSpecies + k] = k == 2 ? 1.0E-5f : 1.0E-3f;
    CHSOA = TLPXN(9);
    c.set();
    use_kinetics(four_species());
    ASSERT_TRUE(set_up()) << c.what;
    EXPECT_EQ(kinetics_interface.ICHSRC, 1) << c.what;
    c.check(kinetics_interface.settings);
  }
}

TEST_F(InterfaceSetup, SpeciesMapDerivesTheLastSpecies) {
  CHSOA = TLPXN(9);
  use_kinetics(four_species());
  ASSERT_TRUE(set_up());
  const KineticsInterfaceState& s = kinetics_interface;
  EXPECT_EQ(s.KK, 4);
  EXPECT_EQ(s.MM, 5);
  EXPECT_EQ(ISLN[14] % 3, 1) << "the last species is not solved";
  EXPECT_LT(F[L0ISL + 14], 0.0f) << "its solved-table entry is negated";
  // ISLN keeps its options as prime factors, hence the tests by remainder: a multiple of 7 is
  // point by point, a multiple of 5 whole-field. The derived species 14 and the temperature 16
  // follow the same rule as the solved species 11 to 13.
  for (int32_t v : {11, 12, 13, 14, 16}) {
    EXPECT_EQ(ISLN[v] % 7, 0) << v << " point by point";
    EXPECT_NE(ISLN[v] % 5, 0) << v << " not whole-field";
  }
  EXPECT_EQ(NAME[11].trimmed(), "H2") << "names of four characters rename their variables";
  EXPECT_EQ(NAME[14].trimmed(), "N2");
  EXPECT_EQ(PRESS0, 101325.0f * 10.0f) << "CHSOC atmospheres in dyne/cm2 (CGS)";
  // H273 is per unit mass; times the molar weight and divided by the gas constant in erg/(mol K)
  // it becomes a temperature, about -86.9 K for H2. The next check rebuilds the same number from
  // the fit, so the fixed value and the coefficients must agree.
  EXPECT_NEAR(H273(1) * WT(1) / 8.314E7 / -86.89204852943, 1.0, 1.0E-12) << "H/R at 273 K";
  EXPECT_NEAR(H273(1) * WT(1) / 8.314E7,
                   [] {  // H/R of the low fit at 273 K
                     // The terms are the integral of the polynomial for cp/R, which is why the
                     // power n is divided by n; a[5] is the constant of integration.
                     const auto& a = kt::H2_FIT.low;
                     const double T = 273.0;
                     return a[0] * T + a[1] * T * T / 2 + a[2] * std::pow(T, 3) / 3 +
                            a[3] * std::pow(T, 4) / 4 + a[4] * std::pow(T, 5) / 5 + a[5];
                   }(), 1.0E-10);
  EXPECT_TRUE(has_line(lines(), "(Derived)"));
}

TEST_F(InterfaceSetup, EachBufferLimitIsMetAndExceededByOne) {
  // The interface's parts of the buffers for four species, five elements, no reactions, energy
  // solved, mode 0: integer KK + KK*MM + KK + 2 KK = 36; real KK + MM + M + KK + M = 23;
  // character KK + MM = 9. The link file states the library's lengths that make the totals 2500
  // and 100 (and one more).
  struct Case {
    const char* what;
    int item;  // record-2 item of the length
    int32_t met;
    const char* text;
  };
  const auto need = kt::required_lengths(four_species());
  const Case cases[] = {
      {"ICKMC", 0, 2500 - 36, " GXCHKI - ICKMC too small for buffers"},
      {"RCKMC", 1, 2500 - 23, " GXCHKI - RCKMC too small for buffers"},
      {"CCKMC", 2, 100 - 9, " GXCHKI - CCKMC too small for buffers"},
  };
  for (const Case& c : cases) {
    // A stated length below what the library itself needs could fail for another reason than the
    // interface's limit, so the case is checked first.
    ASSERT_GE(c.met, need[static_cast<size_t>(c.item)]);
    // For ICKMC the stated 2464 plus 36 fills the 2500 exactly and must pass; 2465 gives 2501,
    // which must be refused with a shortage of 1.
    for (const int32_t over : {0, 1}) {
      lay_out_species(4);
      kt::Mechanism m = four_species();
      m.stated[c.item] = c.met + over;
      use_kinetics(m);
      EXPECT_EQ(set_up(), over == 0) << c.what << " +" << over;
      const auto got = lines();
      if (over == 1) {
        EXPECT_TRUE(has_line(got, c.text)) << c.what;
        EXPECT_TRUE(has_line(got, " Add no.=       1")) << c.what;
      }
    }
  }
}

TEST_F(InterfaceSetup, RefusalsStopTheRunWithTheirMessages) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<std::string> lines;
  };
  // Each case breaks one rule of a set-up that otherwise works. The species take variables 11 to
  // 14, so ITEM1 = 14 puts the temperature on the last of them instead of above it.
  const Case cases[] = {
      {"a CHSO patch", [] { NUMPAT = 2; NAMPAT[1] = "CHEMK1"; NAMPAT[2] = "CHSOURCE"; },
       {" GXCHKI - CHSO PATCHES CANNOT BE USED", "          WITH THE KINETRA INTERFACE"}},
      {"TEM1 among the species", [] { ITEM1 = 14; },
       {" GXCHKI - TEM1 index must be > species", "   indices; please reorder the variables"}},
      {"species beyond the variables", [] { CHSOB = 28.0f; ITEM1 = 0; },
       {" GXCHKI - too few variables for species", "   increase the no. of variables"}},
      {"CO2+ without a CO2 variable", [] { NAME[20] = "CO2+"; },
       {" GXCHKI - Failed to get WDT var. name"}},
      {"12& of a mechanism without reactions", [] { NAME[20] = "12&"; },
       {" GXCHKI - Failed to get ROR var. name"}},
      {"no link file", [] { FREFTB[55].name = "/nonexistent/cklink"; },
       {" GXCHKI - KINETRA LINK FILE IS ABSENT",
        " File /nonexistent/cklink could not be opened: No such file or directory."}},
  };
  for (const Case& c : cases) {
    // Variable 20 is an extra stored one that the output cases rename to "CO2+" or "12&".
    lay_out_species(4, {{20, "OUT", store(12), false}});
    CHSOB = static_cast<float>(kFirstSpecies);
    NUMPAT = 0;
    use_kinetics(four_species());
    // The change comes after the layout and use_kinetics() so that they cannot overwrite it, as
    // with the link file's name in the last case.
    c.set();
    EXPECT_FALSE(set_up()) << c.what;
    const auto got = lines();
    for (const std::string& l : c.lines)
      EXPECT_TRUE(has_line(got, l) || window_has(l)) << c.what << ": " << l;
  }
}

TEST_F(InterfaceSetup, ChemkDigitIsCheckedAndOutputsAreMapped) {
  struct Case {
    const char* patch;
    int32_t kchemk;
  };
  // The digit is the character right after "CHEMK" and later letters are ignored, so CHEMK3AB
  // gives 3. With no digit there KCHEMK is 0, yet the chemistry sources stay on.
  for (const Case& c : {Case{"CHEMK1", 1}, Case{"CHEMK3AB", 3}, Case{"CHEMKX", 0}}) {
    lay_out_species(4, {{20, "H2O+", store(12), false}});
    NUMPAT = 1;
    NAMPAT[1] = c.patch;
    NAME[13] = "H2O";  // an output's prefix is the name its species' variable has
    use_kinetics(one_reaction());
    ASSERT_TRUE(set_up()) << c.patch;
    EXPECT_EQ(kinetics_interface.KCHEMK, c.kchemk) << c.patch;
    EXPECT_TRUE(kinetics_interface.chemistry_sources);
  }
  // These checks read the buffers left by the last pass of the loop. The maps count species from
  // zero, so H2O, the third species on variable 13, is at offset 2.
  const BufferLayout& b = kinetics_interface.buffers;
  EXPECT_EQ(ICKMC[b.rate_map + 2], 20) << "H2O+ carries the production rate of H2O";
  EXPECT_EQ(ICKMC[b.rate_map], 0) << "a map in use loses its unused mark";
  // No variable asks for a reaction's progress, so this map keeps its unused mark, TLPX rounded to
  // an integer.
  EXPECT_EQ(ICKMC[b.progress_map], static_cast<int32_t>(std::lround(TLPX)));
}

TEST_F(InterfaceSetup, SpeciesTableNamesStatusAndVirtualSpecies) {
  kt::Mechanism m = four_species();
  m.species[0].name = "CH4";
  m.species[1].name = "C2H5OH";
  use_kinetics(m);
  ASSERT_TRUE(set_up());
  const auto got = lines();
  EXPECT_EQ(NAME[11].trimmed(), "CH4");
  EXPECT_EQ(NAME[12].trimmed(), "Y2") << "a longer name leaves the variable's";
  EXPECT_TRUE(has_line(got, "C2H5OH          (Y2  )")) << "and prints it in parentheses";
  EXPECT_TRUE(has_line(got, "(Solved)"));
  EXPECT_TRUE(has_line(got, " VORTANEX-KINETRA Interface v1.0"));

  // The layout is renewed because the first set-up renamed variable 11. With CHSOB negative the
  // species get no variables of their own.
  lay_out_species(4);
  CHSOB = -1.0f;
  use_kinetics(m);
  ASSERT_TRUE(set_up());
  // Has to hold the second set-up's output alone, since the first one did print C2H5OH and
  // "(Solved)".
  const auto virtual_lines = lines();
  EXPECT_FALSE(kinetics_interface.species_on_variables());
  EXPECT_TRUE(has_line(virtual_lines, "(Virtual)"));
  EXPECT_FALSE(has_line(virtual_lines, "C2H5OH")) << "long names of virtual species are not listed";
  EXPECT_FALSE(has_line(virtual_lines, "(Solved)"));
}

}  // namespace
}  // namespace braxo::testing_support
