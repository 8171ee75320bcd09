// The coal-combustion module's start of a run: the coal constants from the dry-basis analysis,
// the settings' defaults, the burner and exit patches, the call points, and the settings that
// stop the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "apps/coal_combustion.hpp"
#include "apps/coal_properties.hpp"
#include "apps/coal_rates.hpp"
#include "apps/coal_relaxation.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/file_references.hpp"
#include "util/scoped_word.hpp"
#include "control/not_built.hpp"
#include "models/patches/patch_slab.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::append_patch_record;
using Calls = std::vector<std::string>;

CoalSettings analysis(float ycham) {
  CoalSettings s;
  s.YCDRY = 0.80f;
  s.YHDRY = 0.05f;
  s.YODRY = 0.08f;
  s.YNDRY = 0.015f;
  s.YSDRY = 0.01f;
  s.YWATM = 0.1f;
  s.YCHAM = ycham;
  s.PCIM = 25.0f;
  return s;
}

TEST(CoalConstants, FromTheDryBasisAnalysis) {
  const CoalConstants c = coal_constants(analysis(0.45f), 2, 2);
  EXPECT_NEAR(c.yccha, 0.48485, 1E-5);
  EXPECT_NEAR(c.ycvol, 0.31515, 1E-5);
  EXPECT_NEAR(c.yvold, 0.455, 1E-5);
  EXPECT_NEAR(c.ychad, 0.5, 1E-6);
  EXPECT_NEAR(c.yvol, 0.47644, 1E-5);
  EXPECT_NEAR(c.x, 1.9038, 1E-4);
  EXPECT_NEAR(c.heat_vol_co2, 37.710, 1E-3);
  EXPECT_NEAR(c.heat_vol_co, 37.710 - 23.59, 1E-3);
  // Volatiles: a*Ycvol + H + O = 0.455 by construction.
  EXPECT_NEAR(c.yo2vol, 0.08 / 0.455, 1E-5);
  EXPECT_NEAR(c.ychxvol, (0.05 + 0.31515) / 0.455, 1E-5);
  const double x = 12.0 * 0.05 / (0.8 - 0.5 / 1.03125);
  const double companions = (0.015 * 16 / 0.8) / 14 + 0.01 / 0.8;
  EXPECT_NEAR(c.o2_volatiles, ((x / 4 + 1) * 32 / 12 + companions) / (x / 12 + 1), 1E-5);
  EXPECT_NEAR(c.oxide_volatiles, 44 / (x + 12), 1E-5);
  EXPECT_NEAR(c.water_volatiles, 9 * x / (x + 12), 1E-5);
  EXPECT_NEAR(c.o2_char, 32.0 / 12 + companions, 1E-5);
  EXPECT_NEAR(coal_constants(analysis(0.45f), 1, 2).oxide_char, 28.0 / 12, 1E-6);
  // A negative YCHAM is minus the volatile fraction as fired.
  const CoalConstants v = coal_constants(analysis(-0.3f), 2, 2);
  EXPECT_NEAR(v.yvold, 1.0 / 3.0, 1E-6);
  EXPECT_NEAR(v.ycvol, (1.0 / 3.0 - 0.13) / 1.03125, 1E-6);
  EXPECT_NEAR(v.yccha, 0.8 - v.ycvol, 1E-6);
  EXPECT_NEAR(v.ychad, 1.03125 * v.yccha, 1E-6);
}

class Coal : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    coal_words = CoalWords{};
    nftot_ = NFTOT;
    not_built_record_only = true;
    not_built_calls.clear();
    ONEPHS = false;
    NUMPAT = 0;
    LUSCRN = kPrintUnit;  // the screen unit's lines go to the recorded print unit
  }
  void TearDown() override {
    not_built_record_only = false;
    coal_words = CoalWords{};
    NFTOT = nftot_;  // the module's stores go
    PatchSlab::TearDown();
  }
  static void settings(std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [item, value] : items) {
      const std::string_view k = item;
      const char type = k.starts_with("IG") || k == "MODHET" ? 'I' : 'R';
      add_named("ZEPLAN", item, type, value);
    }
  }
  static void analysis_settings() {
    settings({{"YCDRY", "0.8"}, {"YHDRY", "0.05"}, {"YODRY", "0.08"}, {"YNDRY", "0.015"},
              {"YSDRY", "0.01"}, {"YWATM", "0.1"}, {"YCHAM", "0.45"}, {"PCIM", "25"}});
  }
  int32_t nftot_ = 0;
  // The module's slab work stores, in a free part of F.
  static void work_stores(CoalWords& w) {
    w.RSP1 = 14000;
    w.RSP2 = 14100;
    w.RSP3 = 14200;
    w.RSP5 = 14300;
  }
  // The interphase heat-transfer rate QDOT alone, relaxed by 0.1, with Re 100, d 1E-4, the gas
  // conductivity 0.05 and FACMIN 0.5.
  static void heat_transfer_rate() {
    CoalWords& w = coal_words;
    NAME[kC4] = "QDOT";
    w.var.QDOT = kC4;
    PRT[kC4] = PRNDTL[kC4] = 0.0f;
    RESREF[kC4] = ENDIT[kC4] = 0.1f;  // R 0.1
    DTFALS[kC4] = 3.0f;
    PRNDTL[stdvar::H1] = 0.7f;
    w.settings = CoalSettings{};
    w.settings.SMDIAM = 1.0E-4f;
    w.settings.GASCON = 0.05f;
    w.settings.RG42 = 1.0f;
    w.settings.FACMIN = 0.5f;
    work_stores(w);
    for (int i = 1; i <= kNxny; ++i) F[w.RSP5 + i] = 100.0f;  // Re
    RHO1 = 1.0f;
    ENUL = 1.0E-5f;
  }
  static Calls at(int32_t group, int32_t section) {
    not_built_calls.clear();
    IGR = group;
    ISC = section;
    C5GR();
    return not_built_calls;
  }
};

TEST_F(Coal, StartOfRunWithTheCoalAnalysis) {
  NAME[kC3] = "YO2";
  NAME[kC4] = "VRAT";
  ISLN[kC4] = 3 * 7;
  analysis_settings();
  settings({{"YVOL", "0.9"}});
  for (const char* p : {"BURI1", "BURO2", "BURNER", "OUT_A", "OUTLET"})
    append_patch_record(p, 1, {1, kNx, 1, kNy, 1, kNz, 1, 100});
  EXPECT_EQ(at(1, 1), Calls{});
  const CoalWords& w = coal_words;
  EXPECT_NEAR(w.settings.YVOL, 0.47644, 1E-5) << "recomputed from the analysis";
  EXPECT_EQ(ISLN[kC4], 7) << "a rate is stored, never solved";
  EXPECT_EQ(w.settings.FACMIN, 0.5f);
  EXPECT_EQ(w.settings.RG42, 1.0E-6f);
  EXPECT_EQ(w.settings.RG55, 1.0f);
  EXPECT_EQ(w.settings.CBETA, 0.85f);
  EXPECT_EQ(w.settings.IG14, 0) << "the default goes to the copy";
  EXPECT_EQ(w.ig14, 2);
  EXPECT_EQ(w.ig16, 2);
  EXPECT_EQ(w.modhet, 1);
  EXPECT_EQ(w.iorder, 1);
  EXPECT_FLOAT_EQ(w.latent_heat, 1.0E-6f * 2253020.0f);
  ASSERT_EQ(w.inner_burners.size(), 1u);
  ASSERT_EQ(w.outer_burners.size(), 1u);
  EXPECT_EQ(w.outer_burners[0], "BURO2");
  ASSERT_EQ(w.exits.size(), 1u);
  EXPECT_EQ(w.exits[0], "OUT_A");
  const auto lines = printed();
  for (const char* text : {" C5GR: Yccha, Ycvol = ", " C5GR: Yvol = ", " C5GR: x in CHx = ",
                           " Yo2vol= ", " C5GR: Heat Vol -> CO2, MJ/Kg C = ",
                           "C5GR: Source relaxation:", " LITER (COM1) = "})
    EXPECT_TRUE(testing_support::has_line(lines, text)) << text;
}

TEST_F(Coal, WithoutYo2NoAnalysisAndOnePhaseNothing) {
  analysis_settings();
  settings({{"YVOL", "0.9"}, {"FACMIN", "0"}});
  EXPECT_EQ(at(1, 1), Calls{});
  EXPECT_EQ(coal_words.settings.YVOL, 0.9f);
  EXPECT_EQ(coal_words.settings.FACMIN, 0.5f);
  EXPECT_FALSE(testing_support::has_line(printed(), " C5GR: Yvol = "));
  // The end of a sweep resets the sweep's highest gas temperature.
  EXPECT_EQ(at(9, 1), Calls{});
  coal_words.highest_temperature = 1500.0f;
  EXPECT_EQ(at(19, 7), Calls{});
  EXPECT_EQ(coal_words.highest_temperature, 0.0f);
  // NOXCAL calls the NOx post-processor first: the N2 of an N2INITIA patch at the initial fields.
  NAME[kC1] = "OXI1";
  NAME[kC2] = "N21";
  NAME[kFuel] = "NO1";  // the species the NOx module solves for
  NAME[kOxid] = "HCN1";
  INDVAR = kC2;
  current_patch("N2INITIA");
  add_named("ZEPLAN", "NOXCAL", 'L', "T");
  at(1, 1);
  ONEPHS = true;
  at(11, 1);
  EXPECT_EQ(val(1), -99.0f) << "a one-phase run: nothing, not even NOx";
  ONEPHS = false;
  at(11, 1);
  EXPECT_NEAR(val(5), 0.768 * c1(5), 1E-6);
}

TEST_F(Coal, BadSettingsStop) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> items;
    const char* line;
  };
  const Case cases[] = {
      {{{"MODHET", "8"}}, "MODHET = 8"},
      {{{"IG14", "3"}}, "IG14 = 3"},
      {{{"IG16", "-1"}}, "IG16 = -1"},
      {{{"YCDRY", "0"}}, "YCDRY is zero"},
      {{{"YCHAM", "0.8"}, {"YWATM", "0"}, {"YNDRY", "0"}, {"YSDRY", "0"}}, "Ycvol = 0"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    NAME[kC3] = "YO2";
    // The first entry of an item is the one read.
    for (const auto& [item, value] : c.items) settings({{item, value}});
    analysis_settings();
    EXPECT_EQ(stop_of([] { at(1, 1); }), 1) << c.line;
    bool found = false;
    for (const std::string& l : stop_lines_) found = found || l.find(c.line) != std::string::npos;
    EXPECT_TRUE(found) << c.line;
  }
  // A negative heat of volatile combustion goes to the module's stop.
  TearDown();
  SetUp();
  NAME[kC3] = "YO2";
  settings({{"PCIM", "10"}});
  analysis_settings();
  EXPECT_EQ(stop_of([] { at(1, 1); }), 1);
  EXPECT_TRUE(stopped_with("C5GR: Heat Vol -> CO2 < 0.0 !"));
  EXPECT_TRUE(stopped_with(" ERROR STOP REACHED. CHECK RESULT FILE "));
  // Only the heat to CO below 0.
  TearDown();
  SetUp();
  NAME[kC3] = "YO2";
  settings({{"PCIM", "18"}});
  analysis_settings();
  EXPECT_EQ(stop_of([] { at(1, 1); }), 1);
  EXPECT_FALSE(stopped_with("C5GR: Heat Vol -> CO2 < 0.0 !"));
  EXPECT_TRUE(stopped_with("C5GR: Heat Vol -> CO  < 0.0 !"));
}

TEST_F(Coal, PatchFlowsAndSlabTemperature) {
  append_patch_record("BURO1", 1, {1, kNx, 1, kNy, 1, kNz, 1, 100});  // no R1 entry
  const int32_t a = append_patch_record("BURI1", 1, {1, kNx, 1, kNy, 1, kNz, 1, 100});
  coval(a, stdvar::R1, 1.0f, 0.0f);
  F[next_coval_] = 2.0f;  // the fourth word: the flow through the patch
  float sum = -1.0f;
  BFUENT(0, "", sum, "R1");
  EXPECT_EQ(sum, 2.0f) << "an absent entry counts 0";
  BFUENT(4, "BURI", sum, "R1");
  EXPECT_EQ(sum, 2.0f);
  BFUENT(4, "BURO", sum, "R1");
  EXPECT_EQ(sum, 0.0f);
}

TEST(CoalProperties, DragAndTheEnthalpyLaw) {
  struct Case {
    float re, cd;
  };
  for (const Case& c : {Case{1.0f, 27.6f}, {10.0f, 4.1511f}, {100.0f, 1.0917f}, {0.0f, 0.0f}})
    EXPECT_NEAR(drag_coefficient(c.re), c.cd, 1E-4f * c.cd) << "Re " << c.re;
  // T from h round-trips aT + bT^2 = h, for the composition's law and a given one.
  const HeatCoefficients k = heat_coefficients(0.7f, 0.1f, 0.02f, 0.05f, 0.1f, 0.03f, 2.0f);
  EXPECT_NEAR(k.a, 1000.0 * (0.97035 * 0.7 + 0.9823 * 0.1 + 0.9869 * 0.02 + 1.9088 * 0.05 +
                             1.0802 * 0.1 + 1.1949 * 0.03), 1E-2);
  for (const auto& [a, b] : {std::pair{k.a, k.b}, {1000.0f, 0.1f}}) {
    for (float h : {1.0E5f, 1.5E6f}) {
      const double t = temperature_of_enthalpy(a, b, h);
      EXPECT_NEAR(a * t + b * t * t, h, 1E-4 * h) << a << " " << h;
    }
  }
  // Below the vertex, and without the quadratic term: finite.
  EXPECT_TRUE(std::isfinite(temperature_of_enthalpy(1000.0f, 0.1f, -1.0E7f)));
  EXPECT_FLOAT_EQ(temperature_of_enthalpy(1000.0f, 0.0f, 3.0E5f), 300.0f);
  EXPECT_EQ(TFUN(1.0E6f, 1), 0.0f);
}

TEST_F(Coal, GasDensityAndTemperatures) {
  CoalWords& w = coal_words;
  NAME[kC3] = "YO2";
  NAME[kC4] = "YN2";
  w.var.YO2 = kC3;
  w.var.YN2 = kC4;
  w.settings.RG42 = 1.0f;
  w.KEPA = 14000;
  w.KEPB = 14100;
  TEMP1 = kTem1;
  KPROP = kVal;
  const int solid = cell(2, 2);
  set_word_int(L0FACZ + solid, 1 << 13);
  PRESS0 = 1.0E5f;
  RHO1 = TLPX;
  IGR = 9;
  ISC = 1;
  C5GR();
  const int i = cell(1, 3);
  const double s = c3(i) / 32.0 + F[L0F(kC4) + i] / 28.0;
  EXPECT_NEAR(val(i), 1.0E5 / 8313.0 / s / (F[L0F(kTem1) + i] + 1.0), 1E-5 * val(i));
  EXPECT_EQ(val(solid), -99.0f) << "a solid cell keeps its density";
  // The gas temperature of the composition's law round-trips the enthalpy; a solid cell 300.
  TMP1 = TLPX;
  w.settings.RG56 = TLPX;
  w.settings.RG57 = 2.0f;
  w.record_heat_coefficients = true;
  ISC = 10;
  C5GR();
  const double t = val(i), h = F[L0F(stdvar::H1) + i];
  EXPECT_NEAR(F[w.KEPA + i] * t + F[w.KEPB + i] * t * t, h, 1E-4 * std::fabs(h));
  EXPECT_EQ(val(solid), 300.0f);
  EXPECT_FALSE(w.record_heat_coefficients) << "cleared after the slab";
  EXPECT_GE(w.highest_temperature, val(i));
  // The particle temperature function gives 0.
  TMP2 = TLPX;
  ISC = 11;
  C5GR();
  EXPECT_EQ(val(solid), 0.0f);
  EXPECT_EQ(val(i), 0.0f);
  // A given law without its second coefficient stops.
  w.settings.RG56 = 1000.0f;
  w.settings.RG57 = 0.0f;
  ISC = 10;
  EXPECT_EQ(stop_of([] { C5GR(); }), 1);
  EXPECT_TRUE(stopped_with("C5GR: RG57 is zero"));
}

TEST(CoalRates, CharRateAtItsLimits) {
  CoalWords w;
  const float d = 1.0E-4f, r2 = 0.01f, po2 = 2.0E4f, tg = 1500.0f;
  const float kd = 5.138939E-8f / ((tg + 0.001f) * d);
  struct Case {
    int32_t modhet;
    double a, e;  // kc = a exp(-e/Tp)
  };
  const Case cases[] = {{1, 0.00206, 9553.7},  {3, 0.005428, 20100}, {4, 0.002903, 10300},
                        {5, 0.1309, 26850},    {6, 3.7, 14546},      {7, 0.000918, 8200}};
  for (const Case& c : cases)
    EXPECT_NEAR(char_kinetic_coefficient(c.modhet, 1800.0f), c.a * std::exp(-c.e / 1800.0),
                1E-5 * c.a * std::exp(-c.e / 1800.0)) << c.modhet;
  EXPECT_NEAR(char_kinetic_coefficient(2, 1800.0f), 0.98 * 1800 * std::exp(-7217.6 / 1800),
              1E-3);
  // First order: the smaller coefficient (IKDMEA 1), or both in series.
  w.iorder = 1;
  w.modhet = 6;  // kc 3.7 exp(-14546/Tp): far above kd at 3000 K, far below it at 500 K
  w.settings.IKDMEA = 1;
  EXPECT_NEAR(char_rate(w, tg, 3000.0f, d, r2, po2), 6.0 / d * r2 * kd * po2, 1E-4 * 6 / d * r2 * kd * po2);
  w.settings.IKDMEA = 0;
  EXPECT_NEAR(char_rate(w, tg, 3000.0f, d, r2, po2), 6.0 / d * r2 * kd * po2, 1E-2 * 6 / d * r2 * kd * po2)
      << "diffusion limit";
  const double kc_low = char_kinetic_coefficient(6, 500.001f);
  EXPECT_NEAR(char_rate(w, tg, 500.0f, d, r2, po2), 6.0 / d * r2 * kc_low * po2, 1E-2 * 6 / d * r2 * kc_low * po2)
      << "kinetic limit";
  // Half order: 6 R2 kd pO2/d when diffusion limits, 6 R2 kc sqrt(pO2)/d when kinetics do.
  w.iorder = 2;
  const double kc_high = char_kinetic_coefficient(6, 3000.001f);
  EXPECT_NEAR(char_rate(w, tg, 3000.0f, d, r2, po2) / (6.0 * r2 * kd * po2 / d), 1.0, 2E-2)
      << kc_high;
  EXPECT_NEAR(char_rate(w, tg, 500.0f, d, r2, po2) / (6.0 * r2 * kc_low * std::sqrt(po2) / d),
              1.0, 2E-2);
}

TEST(CoalRates, CombustionRatesAndTheirProductTerms) {
  CoalSettings s;
  s.C1EBU = 4.0f;
  // EBU1 = min(4*0.1, 4*0.2/3) * ep/ke; C2EBU 0 leaves out the product terms.
  CombustionRates r = combustion_rates(s, 1.0f, 1500.0f, 0.1f, 0.2f, 0.05f, 0.01f, 0.1f, 2.0f, 4.0f);
  EXPECT_NEAR(r.ebu1, 4 * 0.2 / 3 * 2.0, 1E-5);
  EXPECT_NEAR(r.ebu2, std::min(4 * 0.05, 4 * 0.2 / 0.57) * 2.0, 1E-5);
  s.C2EBU = 1.0f;
  r = combustion_rates(s, 1.0f, 1500.0f, 0.1f, 0.2f, 0.05f, 0.01f, 0.1f, 2.0f, 4.0f);
  EXPECT_NEAR(r.ebu1, 0.05 / 1.75 * 2.0, 1E-5);
  EXPECT_NEAR(r.ebu2, 0.01 / 1.57 * 2.0, 1E-5);
  EXPECT_NEAR(r.kin1, 1.15E9 * std::exp(-24444.0 / 1500) * std::pow(0.1, -0.3) * std::pow(0.2, 1.3),
              1E-4 * r.kin1);
  // A fraction a little below 0 gives finite kinetic rates.
  const float tiny = TINY;
  TINY = 1.0E-10f;
  r = combustion_rates(s, 1.0f, 1500.0f, -1.0E-6f, -1.0E-6f, 0.05f, 0.01f, -1.0E-6f, 2.0f, 4.0f);
  EXPECT_TRUE(std::isfinite(r.kin1) && std::isfinite(r.kin2));
  TINY = tiny;
}

TEST_F(Coal, DevolatilisationOfTheSlab) {
  CoalWords& w = coal_words;
  NAME[kC1] = "COL2";
  NAME[kC3] = "VRAT";
  w.var.COL2 = kC1;
  w.var.VRAT = kC3;
  // Relaxation factor 1: the new rate.
  PRT[kC3] = PRNDTL[kC3] = 0.0f;
  RESREF[kC3] = ENDIT[kC3] = 1.0f;
  DTFALS[kC3] = 3.0f;
  w.settings.ADEVOL = 2.0f;
  w.settings.EDEVOL = 1000.0f;
  w.settings.YVOL = 0.4f;
  w.settings.FACMIN = 0.5f;
  work_stores(w);
  RHO2 = 1200.0f;
  ENUL = 1.0E-5f;
  RHO1 = 1.0f;
  TEMP1 = kTem1;
  TEMP2 = kTem1;
  VARMIN[kC1] = c1(2);  // cells 1 and 2 have no raw coal left
  const int solid = cell(3, 3);
  set_word_int(L0FACZ + solid, 1 << 13);
  const float* vrat = F + L0F(kC3);
  std::vector<float> old(vrat + 1, vrat + kNxny + 1);
  IGR = 19;
  ISC = 3;
  C5GR();
  for (int i = 1; i <= kNxny; ++i) {
    const double t2 = F[L0F(kTem1) + i];
    const double expected = i <= 2 ? 0.5 * old[i - 1]
                            : i == solid ? 0.0
                                         : 1200.0 * 2 * 0.4 * c1(i) * F[L0F(stdvar::R2) + i] *
                                               std::exp(-1000.0 / (t2 + 1));
    EXPECT_NEAR(vrat[i], expected, 1E-5 * std::fabs(expected) + 1E-12) << "cell " << i;
  }
}

TEST_F(Coal, HeatTransferFollowsTheTemperatureDifference) {
  heat_transfer_rate();
  TEMP1 = kTem1;
  TEMP2 = kH0;
  float* t1 = F + L0F(kTem1);
  float* t2 = F + L0F(kH0);
  float* q = F + L0F(kC4);
  const int same = 1, hot = 2, reversed = 3;
  for (int i = 1; i <= kNxny; ++i) {
    t1[i] = 1500.0f;
    t2[i] = 1000.0f;
    q[i] = 10.0f;
  }
  t2[same] = 1500.0f;
  q[reversed] = -1.0E12f;  // the blend stays below 0 although T1 > T2
  IGR = 19;
  ISC = 3;
  C5GR();
  const double nu = 2 + 0.65 * std::pow(0.7, 0.333) * std::sqrt(100.0);
  const double fresh = nu * 6 * 0.05 * 0.4 / (1.0E-8 + TINY) * 500.0;
  EXPECT_NEAR(q[same], 0.9 * 10.0, 1E-4) << "no transfer at T1 = T2: the old rate relaxes";
  EXPECT_NEAR(q[hot], 0.1 * fresh + 0.9 * 10.0, 1E-4 * fresh);
  EXPECT_NEAR(q[reversed], 0.5 * fresh, 1E-4 * fresh) << "FACMIN times the new rate";
}

// A particle temperature given as a plain TMP2 has no field (no phase-2 temperature store): the
// rates take TMP2 in every cell.
TEST_F(Coal, AParticleTemperatureSettingStandsForItsField) {
  heat_transfer_rate();
  TEMP1 = kTem1;
  TEMP2 = -11;  // the property's code: no store for a plain setting
  KCP2H = 0;
  TMP2 = 1000.0f;
  float* t1 = F + L0F(kTem1);
  float* q = F + L0F(kC4);
  for (int i = 1; i <= kNxny; ++i) {
    t1[i] = 1500.0f - static_cast<float>(i);
    q[i] = 10.0f;
  }
  IGR = 19;
  ISC = 3;
  C5GR();
  const double nu = 2 + 0.65 * std::pow(0.7, 0.333) * std::sqrt(100.0);
  for (int i = 1; i <= kNxny; ++i) {
    const double fresh = nu * 6 * 0.05 * 0.4 / (1.0E-8 + TINY) * (500.0 - i);
    EXPECT_NEAR(q[i], 0.1 * fresh + 0.9 * 10.0, 1E-4 * fresh) << "cell " << i;
  }
}

TEST(CoalRelaxation, BlendOfNewAndOld) {
  struct Case {
    float tipo, fresh, old, out;
  };
  const Case cases[] = {
      {2.0f, 5.0f, 3.0f, 5.0f},        // increases pass unrelaxed
      {4.0f, 2.0f, 3.0f, 2.0f},        // decreases pass unrelaxed
      {3.0f, 1.05f, 1.0f, 1.04f},      // H 0.05 <= X1: Y1
      {3.0f, 1.55f, 1.0f, 1.275f},     // H 0.55: linear in H, R 0.5
      {6.0f, 1.55f, 1.0f, 0.2545f * 1.55f + (1 - 0.2545f)},  // linear in 1/H
      {3.0f, 1.0f, 0.0f, 0.2f},        // OLD 0: H about 1E15, Y2
  };
  for (Case c : cases) {
    float x1 = 0.1f, x2 = 1.0f, y1 = 0.8f, y2 = 0.2f, out = -1.0f;
    C5RLX(c.fresh, c.old, x1, x2, y1, y2, c.tipo, out);
    EXPECT_NEAR(out, c.out, 2E-4) << c.tipo << " " << c.fresh;
  }
}

TEST_F(Coal, RelaxationSettingsChecked) {
  const int32_t v = kC3;
  NAME[v] = "VRAT";
  RESREF[v] = ENDIT[v] = 1.0E-8f;
  PRT[v] = 0.1f;
  PRNDTL[v] = 1.0f;
  CHKRLX(v);
  EXPECT_EQ(RESREF[v], 0.3f);
  EXPECT_EQ(ENDIT[v], 0.3f);
  CHKRLX(0);
  struct Case {
    float resref, endit, dtfals, prt;
    const char* line;
  };
  const Case cases[] = {{1.5f, 0.2f, 3, 0.1f, " ** is out of range for use in "},
                        {0.1f, 0.2f, 3, 0.1f, " ** is less than its ENDIT:  relaxation"},
                        {0.5f, 0.2f, -7, 0.1f, " ** DTFALS for variable "},
                        {0.5f, 0.2f, 3, 2.0f, " ** PRNDTL and PRT for variable "}};
  for (const Case& c : cases) {
    TearDown();  // the stop closed every unit
    SetUp();
    NAME[v] = "VRAT";
    PRNDTL[v] = 1.0f;
    RESREF[v] = c.resref;
    ENDIT[v] = c.endit;
    DTFALS[v] = c.dtfals;
    PRT[v] = c.prt;
    EXPECT_EQ(stop_of([] { CHKRLX(kC3); }), 1) << c.line;
    EXPECT_TRUE(stopped_with("C5:CHKRLX: see message in output")) << c.line;
    bool found = false;
    for (const std::string& l : stop_lines_) found = found || l.find(c.line) != std::string::npos;
    EXPECT_TRUE(found) << c.line;
  }
}

// The coded patches' coefficients and values on the 4 x 3 slab: each rule against its formula
// from the cell values, a rule of another name or variable leaving the store as handed over.
class CoalPatches : public Coal {
 protected:
  static constexpr int32_t kYo2 = kFuel, kYchx = kOxid, kYco = kProd, kYco2 = kWdis,
                           kYh2o = kMixf;
  void SetUp() override {
    Coal::SetUp();
    CoalWords& w = coal_words;
    CoalVariables& v = w.var;
    v.COL2 = kC1;
    v.CHA2 = kC2;
    v.VRAT = kC3;
    v.BOUT = v.VAPO = v.COM1 = kC4;
    v.COM2 = kC3;
    v.YO2 = kYo2;
    v.YCHX = kYchx;
    v.YCO = kYco;
    v.YCO2 = kYco2;
    v.YH2O = kYh2o;
    w.settings = analysis(0.45f);
    w.settings.YVOL = 0.4f;
    w.settings.RG42 = 1.0E-6f;
    w.constants = coal_constants(w.settings, 2, 2);
    w.latent_heat = 1.0E-6f * 2253020.0f;
    w.ig14 = 2;
    DEN1 = -1;  // the density store KRHO1
    RHO1 = 1.0f;
    RHO2 = 1200.0f;
    TEMP1 = TEMP2 = kTem1;
  }
  // The store the rule writes after a call at (section, patch, variable), cell i.
  static float written(int32_t section, const char* patch, int32_t v, int i) {
    return group13(C5GR, section, patch, v, i);
  }
};

TEST_F(CoalPatches, CoefficientsAndValuesOfTheRates) {
  const CoalConstants& k = coal_words.constants;
  const double yvol = 0.4, l = 1.0E-6 * 2253020.0;
  struct Case {
    int32_t section;
    const char* patch;
    int32_t v;
    std::function<double(int)> expected;
  };
  using namespace stdvar;
  const Case cases[] = {
      {1, "ANY", P2, [](int i) { return 1200.0 / density(i); }},
      {2, "DEVOLAT2", kC1, [](int i) { return c3(i) / c1(i); }},
      {2, "DEVOLAT0", kC2, [](int i) { return c3(i); }},
      {2, "DEVOLAT", H1, [&](int i) { return yvol * c3(i); }},
      {2, "BURNOUT2", kC1, [](int) { return -88.0; }},
      {10, "DEVOLAT5", U1, [&](int i) { return yvol * c3(i); }},
      {10, "BURNOUT5", U1, [](int i) { return c3(i); }},
      {10, "VAPORIS5", V1, [&](int i) { return c3(i) / l; }},
      {10, "BURNOUT2", kYco2, [&](int i) { return k.oxide_char * c3(i); }},
      {10, "BURNOUT2", kYo2, [](int) { return -88.0; }},
      {13, "DEVOLAT2", P1, [&](int i) { return yvol * c3(i); }},
      {13, "DEVOLAT0", P2, [&](int i) { return -yvol * c3(i); }},
      {13, "DEVOLAT0", kC1, [](int i) { return -c3(i); }},
      {13, "DEVOLAT0", kC2, [&](int i) { return (1 - yvol) * c3(i); }},
      {13, "DEVOLAT0", kYo2, [&](int) { return k.yo2vol; }},
      {13, "DEVOLAT0", kYchx, [&](int) { return k.ychxvol; }},
      {13, "OTHER", P1, [](int) { return -99.0; }},
      {14, "COMBUSTA", kYchx, [](int i) { return -c3(i); }},
      {14, "COMBUSTA", kYo2, [&](int i) { return -k.ychxvol * k.o2_volatiles * c3(i); }},
      {14, "COMBUSTA", kYco, [&](int i) { return k.oxide_volatiles * c3(i); }},
      {14, "COMBUSTA", kYh2o, [&](int i) { return k.water_volatiles * c3(i); }},
      {14, "COMBUSTA", H1, [&](int i) { return k.heat_vol_co * 12 / (k.x + 12) * c3(i); }},
      {14, "COMBUSTC", kYco2, [&](int i) { return k.oxide_volatiles * c3(i); }},
      {14, "COMBUSTC", H1, [&](int i) { return k.heat_vol_co2 * 12 / (k.x + 12) * c3(i); }},
      {14, "COMBUSTB", kYo2, [](int i) { return -0.57 * c3(i); }},
      {14, "COMBUSTB", kYco2, [](int i) { return 1.57 * c3(i); }},
      {14, "COMBUSTB", H1, [](int i) { return 23.59 * 12 / 28 * c3(i); }},
      {17, "BURNOUT0", kC2, [](int i) { return -c3(i); }},
      {17, "BURNOUT2", P1, [](int i) { return c3(i); }},
      {17, "BURNOUT2", H1, [](int i) { return 32.78 * c3(i); }},
      {17, "BURNOUT2", kYo2, [&](int i) { return -k.o2_char / k.a * c3(i); }},
      {17, "BURNOUT2", kYco, [&](int) { return 1.0 / k.a; }},
      {17, "VAPORIS0", P1, [&](int i) { return c3(i) / l; }},
      {17, "VAPORIS2", P2, [&](int i) { return -c3(i) / l; }},
      {18, "INTERPO", H1, [](int) { return 0.0; }},
      {18, "PRIMARY", U1, [](int) { return -99.0; }},
      {21, "DEVOLAT5", kC1, [](int i) { return 2 * c1(i); }},
      {21, "BURNOUT0", kC1, [](int i) { return c1(i); }},
      {21, "VAPORIS2", kC1, [](int) { return -99.0; }},
  };
  for (const Case& c : cases)
    for (int i : {1, 7, kNxny}) {
      const double e = c.expected(i);
      EXPECT_NEAR(written(c.section, c.patch, c.v, i), e, 1E-5 * std::fabs(e) + 1E-6)
          << c.patch << " section " << c.section << " variable " << c.v << " cell " << i;
    }
  // Without the coal analysis the char burnout's heat is HEATH per kg.
  coal_words.var.YO2 = 0;
  coal_words.settings.HEATH = 30.0f;
  EXPECT_NEAR(written(17, "BURNOUT2", stdvar::H1, 5), 30.0 * c3(5), 1E-4);
}

// The mass flux of an inlet face: W1 DEN1 R1 from the slab before (the cell's own slab at the
// first), from the next column at SALIDA (the cell's own in the last column).
TEST_F(CoalPatches, MassFluxesFromTheNeighbours) {
  for (int k = 1; k <= 3; ++k)
    fill(L0WF(stdvar::W1) + (k - 1) * NFM, [k](int i) { return 1.0f + k + 0.1f * i; });
  const auto w1 = [](int slab, int i) { return 1.0 + slab + 0.1 * i; };
  const double r1 = 0.6;
  fill(L0WF(stdvar::R1), [](int) { return 0.6f; });
  fill(KRHO1L, [](int i) { return 2.0f * density(i); });  // the density of the slab before
  EXPECT_NEAR(written(16, "GRAD0", stdvar::P1, 5), -w1(1, 5) * 2 * density(5) * r1, 1E-5);
  EXPECT_NEAR(written(16, "GRAD1", stdvar::P1, 5), -1.0 * w1(1, 5), 1E-5);
  EXPECT_NEAR(written(16, "SALIDA", stdvar::P1, 5), -w1(2, 8) * density(8) * r1, 1E-5);
  const int last = cell(kNx, 2);
  EXPECT_NEAR(written(16, "SALIDA", stdvar::P1, last), -w1(2, last) * density(last) * r1, 1E-5)
      << "the last column has no next cell";
  go_to_slab(1);
  EXPECT_NEAR(written(16, "GRAD0", stdvar::P1, 5), -w1(1, 5) * r1 * density(5), 1E-5)
      << "the first slab has no slab before it";
}

// The heat-transfer patch LHEATRA: coefficients of the particle Nusselt number and the values
// the enthalpies are drawn to; the settings they divide by stop the run when zero.
TEST_F(CoalPatches, InterphaseHeatTransfer) {
  CoalWords& w = coal_words;
  work_stores(w);
  fill(w.RSP5, [](int) { return 100.0f; });  // the slab's Reynolds numbers
  w.settings.SMDIAM = 1.0E-4f;
  w.settings.GASCON = 0.05f;
  w.settings.RG56 = 1000.0f;
  w.settings.RG57 = 0.2f;
  ENUL = 1.0E-5f;
  PRNDTL[stdvar::H1] = 0.7f;
  TMP2B = 2.0E-3f;
  const double nu = 2 + 0.65 * std::pow(0.7, 0.333) * 10.0;
  const double h = nu * 6 * 0.05 * 0.4 / 1.0E-8;
  EXPECT_NEAR(written(4, "LHEATRA", stdvar::H2, 5), h * 1.0E-6 * 2.0E-3, 1E-4 * h * 2E-9);
  EXPECT_NEAR(written(4, "LHEATRA", stdvar::H1, 5), h / 1000.0, 1E-4 * h / 1000);
  const double t = temperature(5);
  EXPECT_NEAR(written(15, "LHEATRA", stdvar::H2, 5), t / 2.0E-3, 1E-4 * t / 2.0E-3);
  EXPECT_NEAR(written(15, "LHEATRA", stdvar::H1, 5), 1.0E-6 * (1000 * t + 0.2 * t * t), 1E-8);
  w.settings.RG56 = 0.0f;
  EXPECT_EQ(stop_of([] { written(4, "LHEATRA", stdvar::H1, 5); }), 1);
  EXPECT_TRUE(stopped_with("C5GR: RG56 is zero at patch LHEATRA"));
  TearDown();  // the stop closed every unit
  SetUp();
  TMP2B = 0.0f;
  EXPECT_EQ(stop_of([] { written(15, "LHEATRA", stdvar::H2, 5); }), 1);
  EXPECT_TRUE(stopped_with("C5GR: TMP2B is zero at patch LHEATRA"));
}

// The balances at the last sweep from the flows the assembly left in the COVAL entries: the
// burners and exits always, the reaction patches only with BURN.
TEST_F(CoalPatches, BalancesAtTheLastSweep) {
  const auto balances = [this](bool burn) {
    CoalWords& w = coal_words;
    const auto patch = [&](const char* name, int32_t v, float flow) {
      const int32_t ip = append_patch_record(name, 1, {1, kNx, 1, kNy, 1, kNz, 1, 100});
      coval(ip, v, 1.0f, 0.0f);
      F[next_coval_] = flow;
    };
    patch("OUT_1", kC2, -1.25f);  // a patch's entry of another variable counts 0 for COL2
    patch("BURI1", kC3, 2.0f);
    // A second entry of COL2, after the first.
    const int32_t devolat = append_patch_record("DEVOLAT2", 1, {1, kNx, 1, kNy, 1, kNz, 1, 100});
    const int32_t q = next_coval_;
    F[q + 1] = static_cast<float>(devolat);
    F[q + 2] = 1.0f;
    F[q + 3] = 0.0f;
    F[q + 4] = -0.75f;
    I0PHCL[kC3] = 8;
    next_coval_ += 4;
    NPATCV = next_coval_ - I0PAT;
    w.var.COL2 = kC3;
    w.var.CHA2 = kC2;
    w.inner_burners = {"BURI1"};
    w.exits = {"OUT_1"};
    w.settings.SPEOUT = true;
    w.settings.BURN = burn;
    // The tables are records of the printed output, apart from the screen.
    const ScopedWord screen(FREFTB[6].LU, 6);
    LSWEEP = 10;
    IGR = 19;
    ISC = 7;
    for (ISWSTP = 8; ISWSTP <= 10; ++ISWSTP) C5GR();
    return printed();
  };
  const auto line = [](const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& l : lines)
      if (l.starts_with(" " + label)) return l;
    return std::string();
  };
  std::vector<std::string> lines = balances(false);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " RAW-COAL CONTINUITY"), 1)
      << "printed at the last sweep only";
  EXPECT_EQ(line(lines, "Raw coal inflow"),
            " Raw coal inflow through inner burners       2.00000E+00 kg/s");
  EXPECT_EQ(line(lines, "Raw coal consumed"),
            " Raw coal consumed by coal volatilisation    0.00000E+00 kg/s") << "BURN not set";
  EXPECT_EQ(line(lines, "Char outflow"),
            " Char outflow via the furnace exit          -1.25000E+00 kg/s");
  EXPECT_EQ(line(lines, "Volatives"),
            " Volatives outflow via the furnace exit      0.00000E+00 kg/s");
  EXPECT_EQ(line(lines, "Energy inflow through inner burners (H2)"), "");
  EXPECT_EQ(lines.back(), " Energy outflow via the furnace exit         0.00000E+00 MW");
  TearDown();
  SetUp();
  lines = balances(true);
  EXPECT_EQ(line(lines, "Raw coal consumed"),
            " Raw coal consumed by coal volatilisation   -7.50000E-01 kg/s");
}

}  // namespace
}  // namespace braxo
