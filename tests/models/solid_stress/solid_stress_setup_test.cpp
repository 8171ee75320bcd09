// GXSTRA: the set-up of the solid-stress model at group 1 and its slab-end entry.
#include <gtest/gtest.h>

#include <string>

#include "util/messages/stop.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/blocks.hpp"
#include "support/named_entries.hpp"
#include "solid_slab.hpp"

namespace braxo::testing_support {
namespace {

namespace ss = solid_stress;

class SolidStressSetup : public SolidSlab {
 protected:
  void SetUp() override {
    SolidSlab::SetUp();
    NSPDAT = 0;
    DRH1DP = 0.5f;
    IGR = 1;
    ISC = 1;
  }
  static void item(const char* name, char type, const char* value) {
    add_named("STRAIN", name, type, value);
  }
  // GXSTRA at group 1 section 1; the text of its stop when it stops.
  std::string set_up() {
    runs_left();
    try {
      GXSTRA();
    } catch (const RunStop&) {
      return "stopped";
    } catch (const ProgramStop&) {
      return "program stopped";
    }
    return "";
  }
};

TEST_F(SolidStressSetup, NamedDataItemsAndTheirDefaults) {
  // Absent items: the settings' POISSN and CALSTR, STIFFN = 1/DRH1DP, the process values of the
  // others (0 at first).
  CALSTR = true;
  EXPECT_EQ(set_up(), "");
  EXPECT_FLOAT_EQ(POISSN, 0.3f);
  EXPECT_TRUE(CALSTR);
  EXPECT_FLOAT_EQ(ss::STIFFN, 2.0f);
  EXPECT_EQ(ss::EXCOLI, 0.0f);
  EXPECT_EQ(ss::IEXCOL, ss::EXPANSION_LINEAR);
  EXPECT_FLOAT_EQ(ss::F1, 0.4f);
  EXPECT_FLOAT_EQ(ss::F2, 6.5f);
  // The stored fields found by name; the shear stresses are not stored here.
  EXPECT_EQ(ss::fields.DILA, kDila);
  EXPECT_EQ(ss::fields.EPST, kEpst);
  EXPECT_EQ(ss::fields.STRZ, kStrz);
  EXPECT_EQ(ss::fields.SHXY, 0);

  // Present items replace them.
  item("POISSN", 'R', "0.25");
  item("EXCOLI", 'R', "2.0E-5");
  item("EXCOC1", 'R', "1.0E-6");
  item("EXCOC2", 'R', "3.0E-9");
  item("STIFFN", 'R', "4.0");
  item("STIFC1", 'R', "7.0");
  item("CALSTR", 'L', "F");
  EXPECT_EQ(set_up(), "");
  EXPECT_FLOAT_EQ(POISSN, 0.25f);
  EXPECT_FALSE(CALSTR);
  EXPECT_FLOAT_EQ(ss::EXCOLI, 2.0E-5f);
  EXPECT_FLOAT_EQ(ss::EXCOC1, 1.0E-6f);
  EXPECT_FLOAT_EQ(ss::EXCOC2, 3.0E-9f);
  EXPECT_FLOAT_EQ(ss::STIFFN, 4.0f);
  EXPECT_FLOAT_EQ(ss::STIFC1, 7.0f);
  EXPECT_FLOAT_EQ(ss::F1, 0.5f);
  EXPECT_FLOAT_EQ(ss::F2, 1.25f / 0.25f);
}

TEST_F(SolidStressSetup, ExpansionOptionFromExcoli) {
  struct Case {
    const char* excoli;
    int32_t iexcol;
  };
  const std::string tlpx10 = std::to_string(TLPX10);
  const Case cases[] = {{"2.0E-5", ss::EXPANSION_CONSTANT},
                        {tlpx10.c_str(), ss::EXPANSION_PROPERTY},
                        {"-1.0", ss::EXPANSION_TABLE},
                        {"0.0", ss::EXPANSION_LINEAR}};
  for (const Case& c : cases) {
    NSPDAT = 0;
    item("EXCOLI", 'R', c.excoli);
    EXPECT_EQ(set_up(), "") << c.excoli;
    EXPECT_EQ(ss::IEXCOL, c.iexcol) << c.excoli;
  }
  // STIFFN's code follows the same rule (2.0 = 1/DRH1DP: a constant).
  EXPECT_EQ(ss::ISTFN, ss::EXPANSION_CONSTANT);
}

TEST_F(SolidStressSetup, PrintBlockUnlessNullpr) {
  CALSTR = true;
  EXPECT_EQ(set_up(), "");
  const std::vector<std::string> lines = printed();
  ASSERT_TRUE(has_line(lines, "Print-out from GXSTRA of 050902"));
  EXPECT_TRUE(has_line(lines, std::string(60, '*')));
  EXPECT_TRUE(has_line(lines, "poissn"));
  EXPECT_TRUE(has_line(lines, "calstr"));

  fresh();
  NULLPR = true;
  EXPECT_EQ(set_up(), "");
  EXPECT_FALSE(has_line(printed(), "GXSTRA"));
  EXPECT_FLOAT_EQ(ss::F2, 6.5f);  // the set-up is the same
}

TEST_F(SolidStressSetup, MultiRunKeepsTheExpansionItemsButResetsStiffn) {
  item("EXCOLI", 'R', "2.0E-5");
  item("EXCOC2", 'R', "3.0E-9");
  item("STIFFN", 'R', "4.0");
  EXPECT_EQ(set_up(), "");
  EXPECT_FLOAT_EQ(ss::STIFFN, 4.0f);
  // The next run's data name none of them.
  NSPDAT = 0;
  DRH1DP = 0.125f;
  EXPECT_EQ(set_up(), "");
  EXPECT_FLOAT_EQ(ss::EXCOLI, 2.0E-5f);
  EXPECT_FLOAT_EQ(ss::EXCOC2, 3.0E-9f);
  EXPECT_EQ(ss::IEXCOL, ss::EXPANSION_CONSTANT);
  EXPECT_FLOAT_EQ(ss::STIFFN, 8.0f);
}

TEST_F(SolidStressSetup, PrpsMustBeStoredAtEveryGroupOneCall) {
  IPRPS = 0;
  ISC = 2;
  EXPECT_EQ(set_up(), "program stopped");
  EXPECT_TRUE(has_line(printed(), "PRPS must be stored for solid stress"));

  // With PRPS, sections 2 and 3 do nothing more.
  fresh();
  ISC = 3;
  POISSN = 0.7f;  // would stop the set-up
  ss::fields = {};
  EXPECT_EQ(set_up(), "");
  EXPECT_EQ(ss::fields.EPSX, 0);
}

TEST_F(SolidStressSetup, RefusesSettingsItCannotWorkWith) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* message;
  };
  const Case cases[] = {
      {"nu = 0.5", [] { POISSN = 0.5f; }, "POISSN"},
      {"nu = -1 from the named data", [] { item("POISSN", 'R', "-1.0"); }, "POISSN"},
      {"stresses without stiffness",
       [] {
         DRH1DP = 0.0f;
       },
       "STIFFN"},
      {"stresses with a zero STIFFN item", [] { item("STIFFN", 'R', "0.0"); }, "STIFFN"},
      {"NUSTRA without the DRH1 field", [] { NUSTRA = true; }, "DRH1"},
      {"LSG57 without DILA",
       [] {
         LSG57 = true;
         NAME[kDila] = "dila";
       },
       "DILA"},
  };
  for (const Case& c : cases) {
    fresh();
    c.setup();
    EXPECT_EQ(set_up(), "stopped") << c.what;
    EXPECT_TRUE(has_line(printed(), c.message)) << c.what;
  }
  // A DRH1 field gives the stiffness without DRH1DP or STIFFN; without stress fields none is
  // needed.
  fresh();
  DRH1DP = 0.0f;
  IDRH1 = kDrh1;
  EXPECT_EQ(set_up(), "");
  fresh();
  DRH1DP = 0.0f;
  NAME[kStrx] = NAME[kStry] = NAME[kStrz] = "none";
  EXPECT_EQ(set_up(), "");
}

TEST_F(SolidStressSetup, SlabEndComputesOnlyWithCalstr) {
  solid(IZ, {5});
  fill_var(kU1, [](int32_t i) { return 0.01f * i; });
  EXPECT_EQ(set_up(), "");
  IGR = 19;
  ISC = 6;
  CALSTR = false;
  GXSTRA();
  EXPECT_EQ(at(kEpsx, 5), kUnset);
  CALSTR = true;
  GXSTRA();
  EXPECT_NE(at(kEpsx, 5), kUnset);
  EXPECT_EQ(NAMSUB, "gxstra");
}

}  // namespace
}  // namespace braxo::testing_support
