// GXMFM's set-up: the settings of set "MFM" and their defaults across the runs of a multi-run,
// the population's indexing, the CVA scan, the stores, and every stop of bad settings.
#include <gtest/gtest.h>

#include <string>

#include "population_slab.hpp"

namespace braxo::testing_support {
namespace {

using mfm::fields;
using mfm::stores;

class MultiFluidSetup : public PopulationSlab {};

TEST_F(MultiFluidSetup, ItemsPresentAbsentAndKeptAcrossRuns) {
  lay_out_population(3, {{"RATE"}});
  population_items(3, 3, 1);
  item("MFMMOD", 'C', "MNSQ");
  item("VISCON", 'R', "0.5");
  item("CONMIX", 'R', "2.0");
  item("CONREA", 'R', "0.7");
  item("POPMIN", 'R', "0.1");
  item("RATEXP", 'R', "1.0");
  add_named("REALREAD", "2DPOP", 'C', "-1.0&3.0");
  ASSERT_EQ(set_up(), "");
  EXPECT_TRUE(mfm::MFPOP);
  EXPECT_TRUE(mfm::ONEDIM);
  EXPECT_EQ(mfm::MFMMOD, "MNSQ");
  EXPECT_EQ(mfm::VISCON, 0.5f);
  EXPECT_EQ(mfm::CONMIX, 2.0f);
  EXPECT_EQ(mfm::CONREA, 0.7f);
  EXPECT_EQ(mfm::CONREP, 0.7f);
  EXPECT_EQ(mfm::ORDIMIN, -1.0f);
  EXPECT_EQ(mfm::ORDIMAX, 3.0f);
  EXPECT_EQ(mfm::ORDLS3, 0.0f);  // beyond the list: the default
  EXPECT_EQ(mfm::LOWF, 0.0f);
  EXPECT_EQ(mfm::HIGHF, 1.0f);
  EXPECT_EQ(mfm::IFLU1, kF1);
  EXPECT_EQ(mfm::IFLUN, kF1 + 2);
  EXPECT_EQ(mfm::LBFLU[3], kF1 + 2);
  EXPECT_EQ(mfm::LBFLU[4], 0);

  // The second run gives only the population: the "keeps" words stay, the others take their
  // defaults (MFMMOD blank, VISCON not read without MNSQ, 2DPOP absent: 0 and 1).
  NSPDAT = 0;
  population_items(3, 3, 1);
  ASSERT_EQ(set_up(), "");
  EXPECT_EQ(mfm::MFMMOD, "");
  EXPECT_EQ(mfm::CONMIX, 2.0f);
  EXPECT_EQ(mfm::CONREA, 0.7f);
  EXPECT_EQ(mfm::POPMIN, 0.1f);
  EXPECT_EQ(mfm::RATEXP, 1.0f);
  EXPECT_EQ(mfm::ORDIMIN, 0.0f);
  EXPECT_EQ(mfm::ORDIMAX, 1.0f);
  EXPECT_EQ(mfm::VISCON, 0.5f);  // not read without MNSQ: keeps too

  // A third run without NFLUIDS: the four-fluid variant.
  NSPDAT = 0;
  ASSERT_EQ(set_up(), "");
  EXPECT_FALSE(mfm::MFPOP);
  EXPECT_EQ(mfm::NFLUIDS, 0);
  EXPECT_GT(stores.VALA, 0);
  // The previous run's fluids are no fluids of this one.
  EXPECT_EQ(mfm::IFLU1, 0);
  EXPECT_EQ(stores.SUXY, 0);
}

TEST_F(MultiFluidSetup, TwoDimensionalPopulationIndexing) {
  lay_out_population(20, {{"RATE"}});
  population_items(20, 4, 5);
  ASSERT_EQ(set_up(), "");
  EXPECT_FALSE(mfm::ONEDIM);
  // Fluid 7: jr 3, jf 2, X = 2/3, Y = 0.25.
  EXPECT_EQ(mfm::fluid_jr(7, mfm::NFLR), 3);
  EXPECT_EQ(mfm::fluid_jf(7, mfm::NFLR), 2);
  EXPECT_FLOAT_EQ(mfm::coordinate(3, mfm::NFLR), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(mfm::coordinate(2, mfm::NFLF), 0.25f);
  // The stores, each after the last, zeroed; SUXY and APXY hold a slab per fluid.
  EXPECT_EQ(stores.SUXY, stores.FRCS + 20);
  EXPECT_EQ(stores.APXY, stores.SUXY + 20 * kNxny);
  EXPECT_EQ(stores.SPVL, stores.COCL + 20);
  EXPECT_EQ(stores.SUXC, 0);  // no attributes
}

TEST_F(MultiFluidSetup, AttributeScan) {
  struct Case {
    std::vector<Named> others;
    std::string result;
    int32_t ncva;
  };
  const Case cases[] = {
      // H1C..H3C: one attribute of the three fluids; CONC has its first C before its end.
      {{{"RATE"}, {"CONC", true}, {"H1C", true}, {"H2C", true}, {"H3C", true}}, "", 1},
      {{{"RATE"}, {"H1C", true}, {"H2C", true}, {"H3C", true}, {"H4C", true}}, "program stopped", 0},
      {{{"RATE"}, {"H1C", true}, {"H2C", false}, {"H3C", true}}, "program stopped", 0},
      {{{"RATE"}, {"H1C", true}, {"H2C", true}, {"H3C", true}, {"X1C", true}, {"X2C", true},
        {"X3C", true}}, "", 2},
  };
  for (const Case& c : cases) {
    NSPDAT = 0;
    lay_out_population(3, c.others);
    population_items(3, 3, 1);
    EXPECT_EQ(set_up(), c.result) << c.others.size();
    if (!c.result.empty()) continue;
    EXPECT_EQ(mfm::NCVA, c.ncva);
    EXPECT_TRUE(mfm::SOLCVA);
    EXPECT_EQ(mfm::ICVA1, number_of("H1C"));
    EXPECT_EQ(CVAFLU(number_of("H3C")), 3);
    EXPECT_EQ(CVANUM(number_of("H2C")), 1);
    if (c.ncva == 2) {
      EXPECT_EQ(CVANUM(number_of("X1C")), 2);
    }
    EXPECT_EQ(stores.APXC, stores.SUXC + c.ncva * 3 * kNxny);
  }
  EXPECT_TRUE(has_line(printed(), "wrong number of cvas with prefix H"));
}

TEST_F(MultiFluidSetup, BadSettingsStopWithAMessage) {
  struct Case {
    const char* what;
    int32_t n, nflr, nflf;
    std::vector<Named> others;
    std::vector<std::pair<const char*, std::string>> items;
    std::vector<std::string> q1;
    const char* message;
  };
  const std::vector<Named> plain = {{"RATE"}};
  const Case cases[] = {
      {"126 fluids", 126, 126, 1, plain, {}, {}, "nfluids exceeds nflmax"},
      {"12 fluids in 5 x 3", 12, 5, 3, plain, {}, {}, "NFLR*NFLF.NE.NFLUIDS. CHECK DATA"},
      {"NFLR absent", 6, 0, 6, plain, {}, {}, "NFLR*NFLF.NE.NFLUIDS. CHECK DATA"},
      {"RATE not stored", 3, 3, 1, {{"AVER"}}, {}, {}, "for mfm it is necessary to store RATE"},
      {"CVA stored only", 3, 3, 1, {{"RATE"}, {"AC", false}}, {}, {},
       "all cvas should be solved, not stored"},
      {"MNSQ without AVER", 3, 3, 1, {{"RATE"}, {"MNSQ"}}, {}, {}, "which is not stored"},
      {"MNSQ variant without MIXL", 3, 3, 1, {{"RATE"}, {"MNSQ"}, {"AVER"}},
       {{"MFMMOD", "MNSQ"}, {"VISCON", "1.0"}}, {}, "MIXL"},
      {"PGRD without FLSM", 3, 3, 1, {{"RATE"}, {"PGRD"}}, {}, {}, "FLSM"},
      {"negative INDEX", 3, 3, 1, plain, {}, {"SHARBEGIN", "INDEX -1", "SHAREND"}, "INDEX = -1"},
      {"INDEX 2", 4, 2, 2, plain, {}, {"SHARBEGIN", "INDEX 2", "SHAREND"}, "no share rule"},
      {"drift with one fluid per row", 3, 1, 3, {{"RATE"}, {"PGRD"}, {"FLSM"}}, {},
       {"SHARBEGIN", "INDEX 1", "FACTOR 0.5", "SHAREND"}, "NFLR is 1"},
      {"drift shift without PGRD", 3, 3, 1, plain, {},
       {"SHARBEGIN", "INDEX 1", "FACTOR 0.5", "SHAREND"}, "PGRD"},
      {"4X5COMB of 3 x 1", 3, 3, 1, plain, {{"MFMMOD", "4X5COMB"}, {"FACST", "0.25"}}, {},
       "nflf or nflr .NE. 4"},
      {"SCRS stoichiometry", 3, 3, 1, plain, {{"MFMMOD", "SCRS"}, {"FACST", "1.5"}}, {},
       "FACST/FFUIN"},
  };
  for (const Case& c : cases) {
    fresh();
    NSPDAT = 0;
    lay_out_population(std::min(c.n, 40), c.others);
    population_items(c.n, c.nflr, c.nflf);
    for (auto [name, value] : c.items) item(name, name == std::string("MFMMOD") ? 'C' : 'R', value);
    if (!c.q1.empty()) use_q1(c.q1);
    EXPECT_NE(set_up(), "") << c.what;
    EXPECT_TRUE(has_line(printed(), c.message)) << c.what;
  }
}

TEST_F(MultiFluidSetup, ShareSettingsAreReadAndTheTableBuiltInEveryRun) {
  lay_out_population(9, {{"RATE"}});
  use_q1({"SHARBEGIN", "INDEX 10", "POWER 2.0", "SHAREND"});
  for (int run = 1; run <= 2; ++run) {
    NSPDAT = 0;
    population_items(9, 3, 3);
    ASSERT_EQ(set_up(), "");
    EXPECT_EQ(mfm::INDEX, 10);
    EXPECT_EQ(mfm::POWER, 2.0f);
    EXPECT_EQ(mfm::FACTOR, 0.0f);
    EXPECT_EQ(mfm::GRADFAC, 1.0f);
    ASSERT_GT(stores.SHFR, 0);
    // Parents 3 and 7 (the falling diagonal): fluid 5 takes the whole product.
    EXPECT_EQ(F[stores.SHFR + mfm::share_offset(3, 7, 5, 9)], 1.0f) << run;
  }
}

}  // namespace
}  // namespace braxo::testing_support
