/*
 * Checks how INIPRP turns a run's settings, stored variables and materials table into property
 * flags and a set of used slots, and how its second mode starts the option routines. The settings
 * are globals: the fixture's SetUp puts down the special values, variables() and materials() lay
 * out the fields and the table, and used_slots() reads back what INIPRP(1) left. Tables of cases
 * call TearDown and SetUp between cases so that nothing carries over from the one before. Where
 * both modes are called, INIPRP(1) comes before INIPRP(2).
 */
#include "rundata/input/property_flags.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "props/property_startup.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/input/input_fixture.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {
namespace {

namespace ps = property_slot;

class PropertyFlags : public testing_support::InputFiles {
 protected:
  void SetUp() override {
    InputFiles::SetUp();
    TLPX = -10110.0f;
    // The special values step down by ten from TLPX, so TLPXN(1) is -10120, TLPXN(3) is -10140 and
    // TLPXN(10) is -10210. The literals -10160 and -10180 in the tests below are TLPXN(5) and
    // TLPXN(7) and must change with this line.
    for (int n = 1; n <= 10; ++n) TLPXN(n) = -10110.0f - 10.0f * static_cast<float>(n);
    ONEPHS = true;
    STEADY = true;
    NX = 3;
  }

  // A run whose variables are P1, U1 and, when asked, a stored PRPS as variable 3.
  static void variables(bool prps, std::vector<Var> more = {}) {
    // The order of the list gives the numbers: extra variables start at 3 without PRPS and at 4
    // with it.
    std::vector<Var> vars = {{"P1", true, true}, {"U1", true, true}};
    if (prps) vars.push_back({"PRPS", true, false});
    vars.insert(vars.end(), more.begin(), more.end());
    lay_out_variables(vars);
    IPRPS = prps ? 3 : 0;
  }
  // The materials table holding the given material numbers.
  static void materials(const std::vector<float>& numbers) {
    NFPRPS = 3000;
    NMATST = static_cast<int32_t>(numbers.size());
    IMAT1 = NFPRPS + 1;
    // A material takes eight words, and IMAT2 is the first word of the last one: with two
    // materials the table starts at 3001 and IMAT2 is 3009, the same place the loop below reaches
    // for k = 1.
    IMAT2 = NFPRPS + 8 * NMATST - 7;
    for (int32_t k = 0; k < NMATST; ++k) F[IMAT1 + 8 * k] = numbers[static_cast<std::size_t>(k)];
  }
  static std::vector<int> used_slots() {
    std::vector<int> slots;
    // The slots come out in ascending number, so the expected lists in the tests must be written
    // in slot order too.
    for (int k = 1; k <= PROPERTY_SLOTS; ++k)
      if (PRPUSD[k]) slots.push_back(k);
    return slots;
  }
};

TEST_F(PropertyFlags, WithoutPrpsOnlyTheLaminarViscosityIsUsedInASteadyRun) {
  variables(false);
  INIPRP(1);
  EXPECT_TRUE(ONLYBL);
  EXPECT_FALSE(VARRH1);
  EXPECT_FALSE(VARNUL);
  EXPECT_EQ(used_slots(), std::vector<int>{ps::VISCLM});
  EXPECT_EQ(window_lines(),
            (std::vector<std::string>{"", message_line("Property-related data from gxprutil:"),
                                      message_line("PRPS is not stored"),
                                      message_line("material properties used are..."),
                                      message_line("visclm"),
                                      message_line("also, other related settings are ..."),
                                      message_line("end of property-related data"), ""}));
  for (int k = 1; k <= PROPERTY_SLOTS; ++k) EXPECT_EQ(IPSLOT[k], k);
  // Pairs of a slot and its expected IFILP entry. Slots may share an entry, as 1 and 3 both give
  // 1.
  const int columns[][2] = {{1, 1}, {3, 1}, {6, 2}, {14, 3}, {15, 3},
                            {7, 4}, {16, 5}, {17, 5}, {2, 6}, {4, 6}};
  for (const auto& c : columns) EXPECT_EQ(IFILP[c[0]], c[1]) << "slot " << c[0];
  EXPECT_EQ(RGAS, 8314.3f);
}

TEST_F(PropertyFlags, MaterialsOfThePrpsFieldDecideWhetherPropertiesComeFromTheTable) {
  struct Case {
    const char* what;
    std::vector<float> table;
    float prps_initial;
    bool onlybl;
  };
  const Case cases[] = {
      {"porous and vacuum materials only", {198.0f, 199.0f}, 0.0f, true},
      {"... but PRPS starts at -100", {198.0f, 199.0f}, -100.0f, false},
      {"a material of its own", {198.0f, 3.0f}, 0.0f, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    variables(true);
    materials(c.table);
    // Index 3 is PRPS, because variables(true) puts it third. The value -100 alone is enough to
    // bring in the table, even with materials 198 and 199.
    FIINIT[3] = c.prps_initial;
    INIPRP(1);
    EXPECT_EQ(bool(ONLYBL), c.onlybl) << c.what;
    // Properties from the table vary from cell to cell; the density derivative with the density.
    EXPECT_EQ(bool(VARRH1), !c.onlybl) << c.what;
    EXPECT_EQ(bool(VARNUL), !c.onlybl) << c.what;
    EXPECT_EQ(bool(VARDR1), !c.onlybl) << c.what;
    // The flag VARDV1 stays false even in the cases where the density varies.
    EXPECT_FALSE(VARDV1) << c.what;
    EXPECT_TRUE(printed("PRPS is stored with initial value =")) << c.what;
  }
}

TEST_F(PropertyFlags, APropertyVariesThroughAVariableOrASpecialValue) {
  variables(false, {{"RHO1", true, false}});
  struct Case {
    const char* name;
    float value;
    bool varies;
    float after;
  };
  // Written as bits because the rewritten value is compared bit for bit at the end of the loop.
  const float not_special = std::bit_cast<float>(0x3F8E38E4u);
  const Case cases[] = {
      {"RHO1", TLPX, true, not_special},  // a variable of the name: TLPX is no longer special
      {"RHO1", TLPX3, true, TLPX3},
      {"RHO1", 1.2f, true, 1.2f},
      {"ENUL", TLPX3, true, TLPX3},        // the band of the special values
      {"ENUL", -TLPX10, true, -TLPX10},    // minus its magnitude counts
      {"ENUL", TLPX10 - 1.0f, false, TLPX10 - 1.0f},
      {"ENUL", 1.0E-5f, false, 1.0E-5f},
  };
  for (const Case& c : cases) {
    // LPRVAR takes the value by reference and may rewrite it, so it gets a copy and the table
    // keeps the input for the messages.
    float v = c.value;
    EXPECT_EQ(LPRVAR(c.name, v), c.varies) << c.name << " " << c.value;
    EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(c.after))
        << c.name << " " << c.value;
  }

  // The same rewriting must reach the setting itself: RHO1 goes in as TLPX and comes out of INIPRP
  // as the value that is not special.
  RHO1 = TLPX;
  INIPRP(1);
  EXPECT_TRUE(VARRH1);
  EXPECT_EQ(RHO1, not_special);
}

TEST_F(PropertyFlags, SettingsDecideTheUsedProperties) {
  struct Case {
    const char* what;
    bool one_phase;
    bool steady;
    float rho1;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {"steady, no density", true, true, 0.0f, {ps::VISCLM}},
      {"transient", true, false, 0.0f, {ps::DENST1, ps::VISCLM}},
      {"a density", true, true, 1.2f, {ps::DENST1, ps::VISCLM}},
      {"TLPX7 needs the specific heat", true, true, -10180.0f,
       {ps::DENST1, ps::VISCLM, ps::SPEHT1}},
      {"TLPX5 needs the temperature", true, true, -10160.0f,
       {ps::DENST1, ps::VISCLM, ps::TEMPR1}},
      {"two phases, TLPX7: both specific heats", false, true, -10180.0f,
       {ps::DENST1, ps::VISCLM, ps::SPEHT1, ps::SPEHT2}},
      {"two phases, transient", false, false, 0.0f, {ps::DENST1, ps::DENST2, ps::VISCLM}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    variables(false);
    ONEPHS = c.one_phase;
    STEADY = c.steady;
    RHO1 = c.rho1;
    INIPRP(1);
    EXPECT_EQ(used_slots(), c.slots) << c.what;
  }

  // Patches of buoyancy and radiation ask for the thermal properties.
  TearDown();
  // A fresh start drops the last case's two phases and transient run, which would add both density
  // slots to the list.
  SetUp();
  variables(false);
  LBUOYP = true;
  LRADZP = true;
  INIPRP(1);
  EXPECT_EQ(used_slots(), (std::vector<int>{ps::VISCLM, ps::TEMPR1, ps::SPEHT1, ps::THRME1,
                                            ps::EMISSV, ps::SCATTR}));
}

TEST_F(PropertyFlags, OnePhaseRunsLeaveThePhaseTwoFlagsAndPrintNoPhaseTwoSlot) {
  variables(false);
  // The flags start as true while RHO2 and CFIPS are plain constants. A pass that works them out
  // gives false, so a flag still true after the first call was left alone, and the second call,
  // with two phases, shows the change.
  VARRH2 = true;
  VARFRC = true;
  RHO2 = 1.0f;
  CFIPS = 1.0f;
  INIPRP(1);
  EXPECT_TRUE(VARRH2);
  EXPECT_TRUE(VARFRC);
  EXPECT_FALSE(printed("denst2"));
  EXPECT_FALSE(printed("intfco"));

  ONEPHS = false;
  INIPRP(1);
  EXPECT_FALSE(VARRH2);
  EXPECT_FALSE(VARFRC);
  EXPECT_TRUE(printed("denst2"));
  EXPECT_TRUE(printed("intfco"));
}

TEST_F(PropertyFlags, SecondModeStartsTheOptionRoutinesOfTheUsedProperties) {
  variables(false);
  STEADY = false;
  ENUT = 1.0E-3f;
  NULLPR = true;
  RHO1 = TLPXN(3);  // the density start-up makes the derivative follow the density
  // A value that is neither 0 nor 1, so that both the reset in one phase and the later start of
  // INIFRC show.
  interphase_friction_option = 5;
  INIPRP(1);
  INIPRP(2);
  EXPECT_EQ(DRH1DP, TLPXN(3)) << "INIDEN ran";
  EXPECT_FLOAT_EQ(CMU, 0.5478f) << "INIVST ran";
  EXPECT_EQ(interphase_friction_option, 0) << "no interphase friction in one phase";

  ONEPHS = false;
  RHO2 = TLPXN(3);
  // With CFIPS at TLPXN(1) the option number becomes 1, the index of the special value.
  CFIPS = TLPXN(1);
  INIPRP(1);
  INIPRP(2);
  EXPECT_EQ(DRH2DP, TLPXN(3)) << "INIDEN ran for the second phase";
  EXPECT_EQ(interphase_friction_option, 1) << "INIFRC ran";

  // The laminar-viscosity start-up runs too: a power-law viscosity without its stored field
  // ends the run.
  ENUL = TLPXN(4);
  VISL = -6;
  EXPECT_THROW(INIPRP(2), ProgramStop);
}

TEST_F(PropertyFlags, RelatedSwitchesAndVariableNumbers) {
  variables(false, {{"SRAD", true, true}, {"KOND", true, false}});
  NULLPR = true;
  HOL = true;
  // NX1VEL needs both conditions: one cell in this direction, and variable 3 stored, which here is
  // SRAD.
  NX = 1;
  INIPRP(1);
  EXPECT_TRUE(ALTPRP);
  EXPECT_FALSE(USEWDS);
  EXPECT_TRUE(NX1VEL) << "NX = 1 with variable 3 stored";
  EXPECT_EQ(srad_variable, 3);
  EXPECT_EQ(kond_variable, 4);
  EXPECT_TRUE(window_lines().empty()) << "nothing printed under NULLPR";
  ILTLS = 3;  // the run stores the length-scale variable LTLS
  INIPRP(1);
  EXPECT_TRUE(USEWDS) << "the wall-distance equations are in use";
}

}  // namespace
}  // namespace braxo
