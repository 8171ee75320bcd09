// The deposition module's start-up at group 1 section 1: its settings, the species list, the
// stores it makes, the banner, the point-by-point mode, and every check that ends the process.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "models/cvd/deposition_fixture.hpp"
#include "models/cvd/module_data.hpp"
#include "rundata/blocks.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {
namespace {

using namespace cvd;

using StartUp = DepositionModule;

// The gas list takes the gas species in variable order, the stored one swapped into position 1
// with its name; a species of another phase code counts in NSPEC and in neither list. KREPSP is
// the stored species' position before the swap, KLASTG the position of the largest variable
// number. The stores follow each other in the order of the table, with their sizes and initial
// values.
TEST_F(StartUp, SpeciesListPositionsAndStores) {
  variables({{16, "C3", true}, {17, "C1", false}, {18, "C2", true}, {19, "C8", false}});
  add_named("CVD", "BINOPT", 'I', "2");
  const int32_t first = NFTOT;
  ASSERT_EQ(start(), End::Normal);
  EXPECT_EQ(NSPEC, 4);
  EXPECT_EQ(NGAS, 3);
  EXPECT_EQ(NADS, 0);
  EXPECT_EQ((std::vector<int32_t>{ISPVAR[1], ISPVAR[2], ISPVAR[3]}), (std::vector<int32_t>{17, 16, 18}));
  EXPECT_EQ(SPNAME[1], "N2");
  EXPECT_EQ(SPNAME[2], "H2");
  EXPECT_EQ(SPNAME[3], "SIH4");
  EXPECT_EQ(SPNAME[4], "OTHER");
  EXPECT_EQ(ICAR, 1);
  EXPECT_EQ(KREPSP, 2);
  EXPECT_EQ(KLASTG, 3);
  EXPECT_EQ(ISPPOS[16], 2);
  EXPECT_EQ(ISPPOS[17], 1);
  EXPECT_EQ(ISPPOS[18], 3);
  EXPECT_EQ(ISPPOS[19], -999);
  EXPECT_EQ(ISPPOS[15], -999);

  // NXNY 12, NZ 3, NGAS 3: whole-field stores of 108 words.
  const int32_t field = 12 * 3 * 3;
  const std::vector<std::pair<int32_t, int32_t>> stores = {
      {L0MAFR, 3}, {L0WDIF, field}, {L0CSP, field}, {L0CSN, field}, {L0CSTP, field},
      {L0CSTN, field}, {L0MOLW, 3}, {L0MOLF, 3}, {L0BIND, 9}, {L0STGB, 3}, {L0EPSK, 3},
      {L0STHF, 3}, {L0STEN, 3}};
  int32_t at = first;
  for (size_t k = 0; k < stores.size(); ++k) {
    EXPECT_EQ(stores[k].first, at) << "store " << k;
    at += stores[k].second;
  }
  EXPECT_EQ(F[L0WDIF + field], 1.0e-10f);
  EXPECT_EQ(F[L0CSN + 1], -1.0e-10f);
  EXPECT_EQ(F[L0CSTP + field], 1.0e-10f);
  EXPECT_EQ(L0FSUR, 0);
  EXPECT_EQ(L0SUKT, 0) << "no point-by-point stores without USOLVE";
  EXPECT_EQ(L0JFLE, 0) << "no flux stores without USOURC";
  // The transport data, the molecular weights from the elements, and the fits' lower bound.
  EXPECT_EQ(STGB(1), 3.621f);
  EXPECT_EQ(EPSK(3), 207.6f);
  EXPECT_NEAR(MOLW(3), 0.0321176f, 1.0e-7f);
  EXPECT_EQ(TLOW[1], 100.0f);
  EXPECT_EQ(BIND(1, 1), 0.0f);
  EXPECT_EQ(BIND(2, 3), BIND(3, 2));
  EXPECT_GT(BIND(2, 3), 0.0f);
  EXPECT_EQ(fields.TEM1, kTem1);
  EXPECT_EQ(fields.DEPO, kDepo);
  EXPECT_EQ(fields.PRPS, 0);
  EXPECT_TRUE(module_state.convert_patches);
  EXPECT_EQ(module_state.solution_mode, 0);
}

// With the stored species first in variable order KREPSP is 2; the lists start as they stand.
TEST_F(StartUp, StoredSpeciesFirst) {
  variables({{16, "C1", false}, {17, "C2", true}});
  ASSERT_EQ(start(), End::Normal);
  EXPECT_EQ(KREPSP, 2);
  EXPECT_EQ(KLASTG, 2);
  EXPECT_EQ(ISPVAR[1], 16);
  EXPECT_EQ(SPNAME[1], "N2");
}

// The banner: 19 lines of 40 characters on the screen, unless NULLPR; the print-out's lines
// all the same.
TEST_F(StartUp, BannerUnlessNullpr) {
  variables({{16, "C1", false}, {17, "C2", true}});
  ASSERT_EQ(start(), End::Normal);
  const std::vector<std::string> expected = {
      "-------------(VORTANEX-CVD)-------------", "GXCVD  file is gxcvd      of:  09/05/02",
      "Associated files are:  cvdchm",
      "                       cvddat", "                       cvdmth",
      "                       cvdpr1", "                       cvdpr2",
      "                       cvdsur", "                       cvdutl",
      "                       gxs2sr", "                       gxplas",
      "                       gxview", "                       view",
      "Data files are:        SPCIDAT", "                       TRANSDAT",
      "                       THERMDAT", "                       CHEMIDAT",
      "                       OPTICDAT", std::string(40, '-')};
  std::vector<std::string> got;
  for (const std::string& l : new_screen_lines()) got.push_back(l.substr(1));  // (1X,A40)
  EXPECT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < std::min(got.size(), expected.size()); ++k)
    EXPECT_EQ(got[k], trim_right(expected[k])) << "line " << k + 1;

  reset_cvd_module();
  NULLPR = true;
  ASSERT_EQ(start(), End::Normal);
  EXPECT_TRUE(new_screen_lines().empty());
  EXPECT_TRUE(has_line(printed(), " CHEMISTRY DATA WRITTEN TO FILE"));
}

// USOLVE: the point-by-point stores (APKT 1E10), the solved gas species point-by-point and
// harmonic, and the difference increment sqrt(2 * 2^-24) = 2^-11.5 of single precision.
TEST_F(StartUp, PointByPointMode) {
  variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", true}});
  USOLVE = true;
  ASSERT_EQ(start(), End::Normal);
  EXPECT_EQ(module_state.solution_mode, 1);
  EXPECT_FLOAT_EQ(module_state.root_precision, std::pow(2.0f, -11.5f));
  EXPECT_EQ(ISLN[17], 2 * 3 * 7 * 13);
  EXPECT_EQ(ISLN[18], 2 * 3 * 7 * 13);
  EXPECT_NE(ISLN[16], 2 * 3 * 7 * 13) << "the stored species stays stored";
  ASSERT_GT(L0SUKT, 0);
  EXPECT_EQ(L0APKT, L0SUKT + 12 * 3);
  EXPECT_EQ(F[L0APKT + 36], 1.0e10f);
  EXPECT_EQ(F[L0SUKT + 1], 0.0f);
  EXPECT_EQ(L0RF, 0) << "no gas reactions: no rate-constant stores";
}

// NGREAC 40: GREAC(1) to GREAC(30) are read and the reader is handed 30 reactions; NGREAC is 30
// after the read, so that the chemistry's loops stay within the 30 columns.
TEST_F(StartUp, ThirtyReactionsAtMost) {
  std::vector<ChemidatEntry> reactions;
  for (int32_t n = 1; n <= 31; ++n) {
    ChemidatEntry e;
    e.number = n;
    e.equation = "H2 => SIH4";
    e.species = {{"H2", -1}, {"SIH4", 1}};
    e.rate[0] = static_cast<float>(n);
    reactions.push_back(e);
  }
  cvd_database_write(reactions);
  variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", true}});
  add_named("CVD", "NGREAC", 'I', "40");
  for (int32_t n = 1; n <= 31; ++n) add_named("CVD", "GREAC(" + std::to_string(n) + ")", 'I', std::to_string(32 - n));
  ASSERT_EQ(start(), End::Normal);
  EXPECT_EQ(NGREAC, 30);
  EXPECT_EQ(GREAC[1], 31);
  EXPECT_EQ(GREAC[30], 2);
  EXPECT_EQ(RATEG[30][1], 2.0f) << "the 30th reaction read is database reaction 2";
}

// The checks that end the process: the line on the printed output and the screen (here one
// recorded unit), then the immediate stop.
TEST_F(StartUp, ChecksThatEndTheProcess) {
  struct Case {
    const char* what;
    std::function<void(StartUp&)> set;
    const char* line;
  };
  const Case cases[] = {
      {"none stored", [](StartUp& t) { t.variables({{16, "C1", true}, {17, "C2", true}}); },
       "You must STORE one gas species"},
      {"two stored",
       [](StartUp& t) { t.variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", false}}); },
       "Only allowed one STOREd gas species"},
      {"adsorbed solved",
       [](StartUp& t) { t.variables({{16, "C1", false}, {17, "C2", true}, {18, "C6", true}}); },
       "ERROR: You cannot solve adsorbed species"},
      {"adsorbed before gas",
       [](StartUp& t) { t.variables({{16, "C6", false}, {17, "C1", false}, {18, "C2", true}}); },
       "Species variable C6   is out of order:"},
      {"other code between",
       [](StartUp& t) { t.variables({{16, "C1", false}, {17, "C8", false}, {18, "C2", true}}); },
       "Species variable C2   is out of order:"},
      {"USOLVE, stored later",
       [](StartUp& t) {
         t.variables({{16, "C2", true}, {17, "C1", false}});
         USOLVE = true;
       },
       "USOLVE needs the STOREd gas species to"},
      {"no TEM1", [](StartUp& t) { t.variables({{16, "C1", false}, {17, "C2", true}}, 0.1f, false); },
       "No storage provided for TEM1"},
      {"no DEPO",
       [](StartUp& t) { t.variables({{16, "C1", false}, {17, "C2", true}}, 0.1f, true, false); },
       "No storage provided for DEPO"},
      {"not a number", [](StartUp& t) { t.variables({{16, "CAB", false}, {17, "C2", true}}); },
       "Species variable CAB  does not carry"},
      {"TMP1A, MCPROP 1",
       [](StartUp& t) {
         t.variables({{16, "C1", false}, {17, "C2", true}});
         TMP1A = 0.0f;
         add_named("CVD", "MCPROP", 'I', "1");
       },
       "You need to set TMP1A for options chosen"},
      {"TMP1A, BINOPT 1",
       [](StartUp& t) {
         t.variables({{16, "C1", false}, {17, "C2", true}});
         TMP1A = 0.0f;
         add_named("CVD", "BINOPT", 'I', "1");
       },
       "You need to set TMP1A for options chosen"},
      {"MCDOPT 4",
       [](StartUp& t) {
         t.variables({{16, "C1", false}, {17, "C2", true}});
         add_named("CVD", "MCDOPT", 'I', "4");
       },
       "MCDOPT of set CVD must be 1 to 3"},
      {"MCPROP 0",
       [](StartUp& t) {
         t.variables({{16, "C1", false}, {17, "C2", true}});
         add_named("CVD", "MCPROP", 'I', "0");
       },
       "MCPROP of set CVD must be 1 to 3"},
      {"BINOPT 5",
       [](StartUp& t) {
         t.variables({{16, "C1", false}, {17, "C2", true}});
         add_named("CVD", "BINOPT", 'I', "5");
       },
       "BINOPT of set CVD must be 0 to 4"},
      {"THMOPT 5",
       [](StartUp& t) {
         t.variables({{16, "C1", false}, {17, "C2", true}});
         add_named("CVD", "THMDIF", 'L', "T");
         add_named("CVD", "THMOPT", 'I', "5");
       },
       "THMOPT incorrectly set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_cvd_module();
    NSPDAT = 0;
    USOLVE = false;
    TMP1A = 300.0f;
    c.set(*this);
    EXPECT_EQ(start(), End::ProcessStop);
    EXPECT_TRUE(has_line(new_screen_lines(), c.line));
  }
  const std::vector<std::string> lines = printed();
  for (const Case& c : cases) EXPECT_TRUE(has_line(lines, c.line)) << c.what;
}

// A reaction the database does not hold: the reader's lines, the driver's two lines on the
// print-out and the screen, and the error stop of the run (one of a multi-run: the window
// stays).
TEST_F(StartUp, ReactionDatabaseErrorsStopTheRun) {
  runs_left();
  variables({{16, "C1", false}, {17, "C2", true}});
  add_named("CVD", "NGREAC", 'I', "1");
  add_named("CVD", "GREAC(1)", 'I', "7");
  EXPECT_EQ(start(), End::ErrorStop);
  std::vector<std::string> screen = new_screen_lines();
  EXPECT_TRUE(has_line(screen, " ERROR REPORTED BY GETCDB FOR GAS-PHASE"));
  EXPECT_TRUE(has_line(screen, " REACTIONS"));

  reset_cvd_module();
  NSPDAT = 0;
  add_named("CVD", "NSREAC", 'I', "1");
  add_named("CVD", "SREAC(1)", 'I', "7");
  EXPECT_EQ(start(), End::ErrorStop);
  screen = new_screen_lines();
  EXPECT_TRUE(has_line(screen, " ERROR REPORTED BY GETCDB FOR SURFACE-"));
  EXPECT_TRUE(has_line(screen, " PHASE REACTIONS"));
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "REACTION NOT FOUND"));
  EXPECT_TRUE(has_line(lines, " ERROR REPORTED BY GETCDB FOR GAS-PHASE"));
  EXPECT_TRUE(has_line(lines, " ERROR REPORTED BY GETCDB FOR SURFACE-"));
}

}  // namespace
}  // namespace braxo::testing_support
