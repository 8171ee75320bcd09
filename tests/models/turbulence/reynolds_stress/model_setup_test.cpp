// The set-up of the Reynolds-stress model: the model levels and stores a run's variables give,
// the option constants, the k-e constants and wall words, the settings the model takes over, and
// the option setting that selects nothing.
#include <gtest/gtest.h>

#include <string>

#include "rsm_slab.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {
namespace {

using rsm::words;
using testing_support::has_line;

class RsmSetUp : public testing_support::RsmSlab {};

TEST_F(RsmSetUp, KeAndEpOnlyGiveTheKEpsilonLevel) {
  variables({{stdvar::U1, "U1"}, {stdvar::KE, "KE"}, {stdvar::EP, "EP"}});
  IRSMHM = 0;
  set_up_model();
  EXPECT_EQ(words.RSMODE, 1);
  EXPECT_EQ(words.SFMODE, 0);
  EXPECT_FLOAT_EQ(words.c.RSCS, 0.09f);
  EXPECT_NEAR(CMUCD, 0.09f, 1e-7);
  EXPECT_NEAR(CD, 0.1643f, 1e-4);
  EXPECT_NEAR(CMU, 0.5477f, 1e-4);
  EXPECT_FLOAT_EQ(C1E, 1.44f);
  EXPECT_FLOAT_EQ(C2E, 1.92f);
  EXPECT_FLOAT_EQ(AK, 0.41f);
  EXPECT_FLOAT_EQ(EWAL, 8.6f);
  EXPECT_NEAR(words.c.TAUDKE, 0.3f, 1e-7);
  EXPECT_NEAR(words.c.RTTDKE, std::pow(0.09, 0.25), 1e-6);
  EXPECT_NEAR(words.c.ACON, 0.5 * std::pow(0.09, 0.75) / 0.41, 1e-6);
  // Made: the work stores, the gradients, PK, EPDK, DZ and DEN1 (constant density); nothing of
  // the stress level.
  for (rsm::Field f : {rsm::NXY, rsm::NXY2, rsm::NXY3, rsm::DUDX, rsm::DWDZ, rsm::PK, rsm::EPDK,
                       rsm::DZ, rsm::DEN1})
    EXPECT_NE(words.field[f].loc, 0) << rsm::FIELD_NAMES[f];
  for (rsm::Field f : {rsm::PU2, rsm::DU2, rsm::WDPC, rsm::U2DK, rsm::BU2, rsm::R3U2, rsm::AH,
                       rsm::DSDX, rsm::PUS1})
    EXPECT_EQ(words.field[f].loc, 0) << rsm::FIELD_NAMES[f];
  // The whole slab of DZ holds the slab thickness; DEN1 the density after UST194.
  EXPECT_EQ(cells(words.field[rsm::DZ].loc), std::vector<float>(kNxny, 0.5f));
  // With a turbulent viscosity stored, UST194 forms PK from it and EPDK = EP/KE.
  variables({{stdvar::U1, "U1"}, {stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {kVist, "VIST", false}});
  VIST = kVist;
  set_up_model();
  fill(M0F[kVist], [](int) { return 0.01f; });
  var(stdvar::KE, 5) = 2.0f;
  var(stdvar::EP, 5) = 3.0f;
  IGR = 19, ISC = 4;
  UST194();
  EXPECT_FLOAT_EQ(field(rsm::EPDK)[5], 1.5f);
  EXPECT_FLOAT_EQ(field(rsm::PK)[5], 0.0f);  // uniform velocity: no production
  EXPECT_FLOAT_EQ(field(rsm::DEN1)[7], 1.2f);
  // A shear U_y = 2: G = 4, PK = VIST G. The gradients start from 0 at every slab of the first
  // sweep only.
  field(rsm::DUDY)[5] = 2.0f;
  UST194();
  EXPECT_FLOAT_EQ(field(rsm::PK)[5], 0.04f);
  slab_start();
  EXPECT_EQ(field(rsm::DUDY)[5], 0.0f);
  ISWEEP = 2;
  field(rsm::DUDY)[5] = 2.0f;
  slab_start();
  EXPECT_EQ(field(rsm::DUDY)[5], 2.0f);
}

TEST_F(RsmSetUp, ConstantsOfEachOption) {
  struct Row {
    int32_t option;
    float c1, c2, alf, bet, gam, ce1, ce2, cs, prt_ep, c1w, c2w, ct1, ct2, ct3, ct4, c1rs, v;
  };
  const Row rows[] = {
      {0, 1.8f, 0.6f, 0.6f, 0, 0, 1.45f, 1.9f, 0.22f, 1.22f, 0.5f, 0.3f, 0.15f, 3.0f, 0.5f, 0.5f,
       1.8f, 0.339f},
      {1, 3.0f, 0.3f, 0.3f, 0, 0, 1.4f, 1.8f, 0.22f, 1.47f, 0.75f, 0.5f, 0.15f, 2.85f, 0.55f,
       1.2f, 3.0f, 0.339f},
      {2, 1.5f, 0.4f, 0.7636f, 0.1091f, 0.1818f, 1.44f, 1.9f, 0.21f, 1.4f, 0.5f, 0.06f, 0.11f,
       2.45f, 0.66f, 0.8f, 1.5f, 0.339f},
      {3, 3.4f, 4.2f, 4.2f, 0, 0, 1.44f, 1.83f, 0.22f, 1.22f, 0, 0, 0.15f, 3.62f, 0.05f, 0, 1.7f,
       0.332f},
  };
  const char* messages[] = {"RSTM: IPM Pressure-Strain model", "RSTM: IPY Pressure-Strain model",
                            "RSTM: QIM Pressure-Strain model", "RSTM: SSG Pressure-Strain model"};
  // Each row a run of its own after the previous one (a multi-run): nothing carries over.
  for (const Row& r : rows) {
    full_tensor_run();
    PRT[stdvar::EP] = 1.3f;
    IRSMHM = r.option;
    set_up_model();
    const rsm::Constants& c = words.c;
    const std::string at = "IRSMHM " + std::to_string(r.option);
    EXPECT_EQ(words.RSMODE, 2) << at;
    EXPECT_NEAR(c.RSC1, r.c1, 1e-6) << at;
    EXPECT_NEAR(c.RSC2, r.c2, 1e-6) << at;
    EXPECT_NEAR(c.RSALF, r.alf, 1e-4) << at;
    EXPECT_NEAR(c.RSBET, r.bet, 1e-4) << at;
    EXPECT_NEAR(c.RSGAM, r.gam, 1e-4) << at;
    EXPECT_NEAR(c.RSCE1, r.ce1, 1e-6) << at;
    EXPECT_NEAR(c.RSCE2, r.ce2, 1e-6) << at;
    EXPECT_NEAR(c.RSCS, r.cs, 1e-6) << at;
    EXPECT_NEAR(PRT[stdvar::EP], r.prt_ep, 1e-6) << at;
    EXPECT_NEAR(c.RSC1W, r.c1w, 1e-6) << at;
    EXPECT_NEAR(c.RSC2W, r.c2w, 1e-6) << at;
    EXPECT_NEAR(c.RSCT1, r.ct1, 1e-6) << at;
    EXPECT_NEAR(c.RSCT2, r.ct2, 1e-6) << at;
    EXPECT_NEAR(c.RSCT3, r.ct3, 1e-6) << at;
    EXPECT_NEAR(c.RSCT4, r.ct4, 1e-6) << at;
    EXPECT_NEAR(per_variable(words.GC1RS, stdvar::KE), r.c1rs, 1e-6) << at;
    EXPECT_NEAR(per_variable(words.GC1RS, kUV), r.c1rs, 1e-6) << at;
    // GPRTRS keeps PRT as the option left it, before the overrides.
    EXPECT_NEAR(per_variable(words.GPRTRS, stdvar::EP), r.prt_ep, 1e-6) << at;
    EXPECT_NEAR(CMUCD, r.v * r.v, 1e-6) << at;
    EXPECT_NEAR(CD, std::pow(r.v, 1.5f), 1e-6) << at;
    EXPECT_EQ(words.field[rsm::R3U2].loc != 0, r.option == 3) << at;
    EXPECT_EQ(words.field[rsm::BU2].loc != 0, r.option == 3) << at;
    // The stress level takes over the momentum and stress diffusion.
    EXPECT_EQ(PRT[stdvar::U1], 1.0E10f);
    EXPECT_EQ(PRT[stdvar::W1], 1.0E10f);
    EXPECT_EQ(PRNDTL[stdvar::EP], 1.0E10f);
    EXPECT_EQ(VARMIN[stdvar::EP], 1.0E-10f);
    EXPECT_EQ(PRNDTL[kU2], 1.0E10f);
    EXPECT_EQ(VARMIN[kW2], 1.0E-10f);
    EXPECT_EQ(PRNDTL[kVW], 1.0E10f);
    EXPECT_TRUE(LGTURB(kUV) && LGCROS(kUV) && !LGNORM(kUV)) << at;
    EXPECT_TRUE(LGTURB(kV2) && LGNORM(kV2) && !LGCROS(kV2)) << at;
    EXPECT_TRUE(LGTURB(stdvar::EP) && !LGNORM(stdvar::EP)) << at;
    EXPECT_TRUE(LGNORM(stdvar::KE)) << at;
    EXPECT_FALSE(LGTURB(stdvar::U1)) << at;
  }
  const std::vector<std::string> lines = printed();
  for (const char* m : messages) EXPECT_TRUE(has_line(lines, m)) << m;
}

TEST_F(RsmSetUp, WallPatchesAndScalarFluxOptionsChooseTheConstants) {
  // A wall patch: v = 0.255.
  full_tensor_run();
  I0PAT = 16000;
  testing_support::append_patch_record("WALL", TYPE_SWALL, {1, 4, 1, 1, 1, 3, 1, 1});
  IRSMHM = 0;
  set_up_model();
  EXPECT_NEAR(CMUCD, 0.255f * 0.255f, 1e-7);
  EXPECT_NEAR(words.c.TAUDKE, 0.255f, 1e-6);

  // Algebraic fluxes of a solved H1 (no wall): SFMODE 2, RSCT1 0.3, H1's eddy diffusion off.
  NUMPAT = 0;
  variables({{stdvar::U1, "U1"}, {stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {stdvar::H1, "H1"},
             {kU2, "U2RS"}, {kV2, "V2RS"}, {kW2, "W2RS"}, {kUV, "UVRS"}, {kUT, "UTRS"},
             {kVT, "VTRS"}, {kSc, "SC1"}});
  IRSMSM = 1;
  PRT[stdvar::H1] = 0.9f;
  set_up_model();
  EXPECT_EQ(words.SFMODE, 2);
  EXPECT_NEAR(words.c.RSCT1, 0.3f, 1e-7);
  EXPECT_NEAR(CMUCD, 0.255f * 0.255f, 1e-7);  // IRSMSM not 0
  EXPECT_EQ(PRT[stdvar::H1], 1.0E10f);
  EXPECT_EQ(PRT[kSc], 1.0E10f);
  EXPECT_NEAR(per_variable(words.GPRTRS, stdvar::H1), 0.9f, 1e-7);
  EXPECT_NEAR(reynolds_stress_wall_prt(stdvar::H1), 0.9f, 1e-7);
  EXPECT_NEAR(per_variable(words.GCSRAT, kSc), CMUCD / 0.22f, 1e-6);
  EXPECT_NEAR(per_variable(words.GCSRAT, kUT), 0.3f / 0.22f, 1e-6);
  EXPECT_NEAR(per_variable(words.GC1RS, kUT), 3.0f, 1e-6);
  EXPECT_EQ(PRNDTL[kUT], 1.0E10f);
  EXPECT_TRUE(LGTURB(kVT));
  EXPECT_NE(words.field[rsm::DSDX].loc, 0);
  EXPECT_EQ(words.field[rsm::PUS1].loc, 0);

  // A scalar option without a scalar: SFMODE 0 whatever IRSMSM.
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {kUV, "UVRS"}});
  IRSMSM = 2;
  set_up_model();
  EXPECT_EQ(words.SFMODE, 0);
  EXPECT_EQ(words.RSMODE, 2);
}

TEST_F(RsmSetUp, LevelsOfTheRunsVariables) {
  struct Case {
    const char* what;
    std::vector<Var> vars;
    int32_t rsmode;
  };
  const Case cases[] = {
      {"neither a shear stress nor EP", {{stdvar::KE, "KE"}, {kU2, "U2RS"}}, 0},
      {"a shear stress, EP solved", {{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {kUW, "UWRS"}}, 2},
      {"a shear stress, EP stored only",
       {{stdvar::KE, "KE"}, {stdvar::EP, "EP", false}, {kVW, "VWRS"}}, 3},
  };
  for (const Case& c : cases) {
    std::vector<Variable> v;
    int k = 0;
    NSOL = 0;
    for (const Var& x : c.vars) {
      v.push_back({x.n, x.name, store(++k), x.solved});
      NSOL += x.solved;
    }
    lay_out_variables(v);
    IRSMHM = 1;
    set_up_model();
    EXPECT_EQ(words.RSMODE, c.rsmode) << c.what;
    // Level 0 makes only the work stores.
    EXPECT_EQ(words.field[rsm::PK].loc != 0, c.rsmode >= 1) << c.what;
    EXPECT_NE(words.field[rsm::NXY3].loc, 0) << c.what;
  }
}

TEST_F(RsmSetUp, AnOptionSettingThatSelectsNothingStops) {
  full_tensor_run();
  IRSMHM = 7;
  runs_left();
  EXPECT_TRUE(stops([&] { set_up_model(); }));
  EXPECT_TRUE(has_line(printed(), "IRSMHM = 7 selects no pressure-strain model"));
  // Without a model level the setting does no harm.
  variables({{stdvar::KE, "KE"}});
  EXPECT_FALSE(stops([&] { set_up_model(); }));
  EXPECT_EQ(words.RSMODE, 0);
  EXPECT_EQ(words.c.RSC1, 0.0f);
}

TEST_F(RsmSetUp, StressesWithoutKeStop) {
  variables({{stdvar::EP, "EP"}, {kUV, "UVRS"}});
  runs_left();
  EXPECT_TRUE(stops([&] { set_up_model(); }));
  EXPECT_TRUE(has_line(printed(), "KE is not"));
}

}  // namespace
}  // namespace braxo
