// The condenser module CONDGR: the property fits against steam tables, the friction factors and
// the coolant-side conductance by hand; on the 4 x 3 patch slab the coolant's march along the
// tubes against the energy balance, the condensation's sign, the warnings of the last sweep, the
// set-up's stops and sums, the tube counts, the reports character for character (the expected
// lines written by gfortran from the same formats) and the STOPJOB trigger.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/condenser.hpp"
#include "apps/working_directory.hpp"
#include "models/patches/patch_slab.hpp"
#include "objects/object_masks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "control/run_defaults.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using namespace condenser;
using testing_support::add_named;
using testing_support::append_patch_record;

// ---- Point physics --------------------------------------------------------------------------

TEST(CondenserPhysics, FitsAgainstSteamTables) {
  const std::pair<float, double> saturation[] = {
      {4246.9f, 30.0}, {7384.9f, 40.0}, {12352.0f, 50.0}, {101325.0f, 100.0}};
  for (auto [p, t] : saturation) {
    float q = p;
    EXPECT_NEAR(saturation_temperature(q), t, 0.05) << p;
    EXPECT_EQ(q, p);
  }
  struct Row {
    float t;
    double hfg, rho, cp;
  };
  for (const Row r : {Row{20.0f, 2453.5E3, 998.2, 4184.0}, Row{100.0f, 2256.5E3, 958.4, 4216.0}}) {
    float t = r.t;
    EXPECT_NEAR(latent_heat(t), r.hfg, 1.0E-3 * r.hfg) << r.t;
    EXPECT_NEAR(water_density(t), r.rho, 1.0E-3 * r.rho) << r.t;
    EXPECT_NEAR(water_specific_heat(t), r.cp, 2.0E-3 * r.cp) << r.t;
  }
}

// Every fit limits its argument to 2..100 and hands the limited value back.
TEST(CondenserPhysics, FitsWriteBackTheirLimitedArgument) {
  float (*const fits[])(float&) = {water_conductivity, water_specific_heat, water_surface_tension,
                                   water_density,      water_viscosity,     latent_heat,
                                   carrier_gas_viscosity, vapour_viscosity};
  for (auto fit : fits) {
    float hot = 150.0f, at_100 = 100.0f, cold = -5.0f, at_2 = 2.0f;
    EXPECT_EQ(fit(hot), fit(at_100));
    EXPECT_EQ(hot, 100.0f);
    EXPECT_EQ(fit(cold), fit(at_2));
    EXPECT_EQ(cold, 2.0f);
  }
  float p = 0.05f, p_least = 0.1f;
  EXPECT_EQ(saturation_temperature(p), saturation_temperature(p_least));
  EXPECT_EQ(p, 0.1f);
  EXPECT_EQ(saturation_temperature(p), FIT_LOW);
  float high = 1.0E7f;
  EXPECT_EQ(saturation_temperature(high), FIT_HIGH);
}

TEST(CondenserPhysics, FrictionFactorsEitherSideOfTheirBreaks) {
  const float d = 0.02f, pj = 0.03f, pk = 0.025f;
  BankPitches p;
  // Laminar up to Re 2000 inclusive.
  EXPECT_FLOAT_EQ(tube_bank_friction(d, 2000.0f, pj, pk, STAGGERED, stdvar::U1, p), 0.032f);
  const double st_x = 2.0 * pk / d - 1.0;  // staggered, flow along x: S_T = 2 PK
  EXPECT_NEAR(tube_bank_friction(d, 2001.0f, pj, pk, STAGGERED, stdvar::U1, p),
              (0.25 + 0.118 / std::pow(st_x, 1.08)) * std::pow(2001.0, -0.16), 1.0E-6);
  // In-line, flow along y: S_L = PK, S_T = PJ.
  const double sl = pk / d, st = pj / d - 1.0;
  const double inline_y = (0.044 + 0.08 * sl / std::pow(st, 0.43 + 1.13 * d / pk)) *
                          std::pow(5000.0, -0.15);
  EXPECT_NEAR(tube_bank_friction(d, 5000.0f, pj, pk, IN_LINE, stdvar::V1, p), inline_y, 1.0E-6);
  // Another variable keeps the pitches of the call before.
  EXPECT_NEAR(tube_bank_friction(d, 5000.0f, pj, pk, IN_LINE, stdvar::W1, p), inline_y, 1.0E-6);
  EXPECT_EQ(tube_bank_friction(d, 5000.0f, pj, pk, 3, stdvar::U1, p), 1.0E-8f);

  EXPECT_FLOAT_EQ(pipe_friction(0.05f, 2308.0f, 1.0E-5f), 64.0f / 2308.0f);
  EXPECT_NEAR(pipe_friction(0.05f, 2309.0f, 1.0E-5f), 1.547E-4 * std::pow(2309.0, 0.67), 1.0E-6);
  EXPECT_NEAR(pipe_friction(0.05f, 4200.0f, 1.0E-5f), 1.547E-4 * std::pow(4200.0, 0.67), 1.0E-6);
  EXPECT_NEAR(pipe_friction(0.05f, 4201.0f, 1.0E-5f),
              0.0055 * (1.0 + std::pow(20000.0 * 1.0E-5 / 0.05 + 1.0E6 / 4201.0, 0.3333)), 1.0E-6);
}

TEST(CondenserPhysics, CoolantConductanceAndPorositiesByHand) {
  const Tube tube{0.025f, 0.001f, 16.0f, 1.0E-4f};
  float t = 30.0f;
  // Water at 30 degrees from the fits, Dittus-Boelter inside, wall and fouling in series.
  const double tk = 303.15, th = tk / 273.15;
  const double rho = 1.0 / (0.00162596 - 5.36728E-6 * tk + 1.41464E-8 * tk * tk -
                            1.05684E-11 * tk * tk * tk);
  const double k = 0.568781 + 0.00189786 * 30 - 8.68394E-6 * 900 + 9.05295E-9 * 27000;
  const double mu = 0.00171632 - 4.45464E-5 * 30 + 5.31787E-7 * 900 - 2.32311E-9 * 27000;
  const double cp = 9048.78 - 11363.2 * th + 8693.55 * th * th - 2169.96 * th * th * th;
  const double re = 2.0 * rho * 0.023 / mu, pr = mu * cp / k;
  const double hi = 0.023 * std::pow(re, 0.8) * std::pow(pr, 0.4) * k / 0.025;
  const double uc = 1.0 / (1.0 / hi + 0.025 * std::log(0.025 / 0.023) / 32.0 + 1.0E-4);
  EXPECT_NEAR(coolant_conductance(t, tube, 2.0f), uc, 2.0E-4 * uc);

  EXPECT_NEAR(volume_porosity(0.02f, 0.03f, 0.04f, IN_LINE), 1.0 - 3.14159 * 4E-4 / 4.8E-3, 1E-6);
  EXPECT_EQ(volume_porosity(0.02f, 0.03f, 0.04f, 0), 0.0f);
  EXPECT_NEAR(face_porosity(0.02f, 0.03f, 0.04f, STAGGERED, 1), 0.06 / 0.08, 1E-6);
  EXPECT_NEAR(face_porosity(0.02f, 0.03f, 0.04f, STAGGERED, 2), 0.01 / 0.03, 1E-6);
  EXPECT_EQ(face_porosity(0.02f, 0.03f, 0.04f, 5, 2), 0.0f);
}

// Pure steam at low pressure is nearly an ideal gas; a carrier-gas share mixes by volumes.
TEST(CondenserPhysics, MixtureDensity) {
  const float ts = 40.0f, p = 7384.9f;
  const double ideal = p / (461.5 * (ts + 273.15));
  EXPECT_NEAR(mixture_density(p, ts, 0.0f, 461.5f, 287.0f), ideal, 0.01 * ideal);
  const double air = p / (287.0 * (ts + 273.15));
  EXPECT_NEAR(mixture_density(p, ts, 1.0f, 461.5f, 287.0f), air, 1.0E-6 * air);
  EXPECT_EQ(mixture_viscosity(0.01f, 1.8E-5f, 1.0E-5f, 18.0f, 29.0f), 1.0E-5f);
}

// ---- The module on the patch slab --------------------------------------------------------------

class Condenser : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kTemw = 17, kTemc = 18, kTemv = 19, kCool = 20, kCond = 21,
                           kInun = 22, kXfra = 23, kLmtd = 24, kAlov = 25;
  static constexpr int32_t kGeometry = 13000, kStores = 14000, kTables = 14600;
  static constexpr int32_t kInfo = 16900, kMask = 16950;
  static constexpr float kDx = 0.1f, kDy = 0.05f, kDz = 0.2f;

  void SetUp() override {
    PatchSlab::SetUp();
    condenser_words = CondenserWords{};
    nftot_ = NFTOT;
    NFTOT = kCleared;
    NUMPAT = 0;
    NULLPR = true;
    lay_out_slab(2);
    IAEX = kGeometry;
    IANY = kGeometry + 20;
    IAHZ = kGeometry + 40;
    IVOL = kGeometry + 60;
    KXYDX = kGeometry + 80;
    KXYDY = kGeometry + 100;
    KZDZG = kGeometry + 120;
    fill(IAEX, [](int) { return kDy * kDz; });
    fill(IANY, [](int) { return kDx * kDz; });
    fill(IAHZ, [](int) { return kDx * kDy; });
    fill(IVOL, [](int) { return kDx * kDy * kDz; });
    fill(KXYDX, [](int) { return kDx; });
    fill(KXYDY, [](int) { return kDy; });
    for (int iz = 1; iz <= kNz; ++iz) F[KZDZG + iz] = kDz;
    fill(L0F(VISL), [](int) { return 1.0E-4f; });
  }
  void TearDown() override {
    condenser_words = CondenserWords{};
    NFTOT = nftot_;
    PatchSlab::TearDown();
  }
  // The stored variables with slab iz current.
  static void lay_out_slab(int32_t iz) {
    IZ = IZSTEP = iz;
    lay_out({{1, "P1", store(1), true},          {3, "U1", store(2), true},
             {5, "V1", store(3), true},          {7, "W1", store(4), true},
             {kC1, "C1", store(10), true},       {kTemw, "TEMW", store(20), false},
             {kTemc, "TEMC", store(21), false},  {kTemv, "TEMV", store(22), false},
             {kCool, "COOL", store(23), false},  {kCond, "COND", store(24), false},
             {kInun, "INUN", store(25), false},  {kXfra, "XFRA", store(26), false},
             {kLmtd, "LMTD", store(27), false},  {kAlov, "ALOV", store(28), false}});
  }
  static float& at_cell(int32_t n, int i) { return F[L0F(n) + i]; }

  // One staggered bundle in column 2 (cells 4..6), the module's words set by hand.
  CondenserWords& bundle_words() {
    CondenserWords& w = condenser_words;
    CondenserStores& s = w.store;
    int k = 0;
    for (int32_t* l0 : {&s.JRG, &s.TNO, &s.TFAC, &s.MDT, &s.VLR, &s.YV, &s.FROD, &s.CONL, &s.Q,
                        &s.WATR, &s.SP, &s.VISV, &s.VISA, &s.LOMP, &s.FTME, &s.FTMN})
      *l0 = kStores + 30 * k++;
    k = 0;
    for (int32_t* l0 : {&s.JTYP, &s.PJ, &s.PK, &s.HYD, &s.AWET, &s.TUBN, &s.TUBS, &s.TUBI})
      *l0 = kTables + 4 * k++;
    w.tbi = {Text8("TBI1")};
    w.var = CondenserVariables{};
    w.var.TEMW = kTemw;
    w.var.TEMC = kTemc;
    w.var.TEMV = kTemv;
    w.var.COOL = kCool;
    w.var.COND = kCond;
    w.var.INUN = kInun;
    w.var.XFRA = kXfra;
    w.var.LMTD = kLmtd;
    w.var.ALOV = kAlov;
    F[s.JTYP + 1] = 1.0f;
    F[s.PJ + 1] = 0.04f;
    F[s.PK + 1] = 0.04f;
    F[s.AWET + 1] = 50.0f;
    w.tube = Tube{0.02f, 0.001f, 16.0f, 1.0E-4f};
    w.f_st = 1.0f;
    w.mv = 18.0f;
    w.mg = 29.0f;
    CondenserSettings& c = w.settings;
    c.GTCIN = 20.0f;
    c.GWAVEL = 2.0f;
    c.GPMIN = 1000.0f;
    c.GPMAX = 2.0E5f;
    c.GRCON = 461.5f;
    c.GASCON = 287.0f;
    c.GCONS1 = 1.0E-5f;
    c.GRLXC = 1.0f;
    c.GRLX1 = c.GRLX2 = 0.5f;
    for (int i = 1; i <= kNxny; ++i) {
      const bool tubes = i >= 4 && i <= 6;
      F[s.JRG + i] = tubes ? 1.0f : 0.0f;
      F[s.TNO + i] = tubes ? 5.0f : 0.0f;
      F[s.TFAC + i] = 1.0f;
    }
    return w;
  }
  int32_t nftot_ = 0;
};

// The coolant marches along the tubes slab by slab: each slab's water enters at the temperature
// the slab before let it out with, and rises by the heat condensed over m c_p.
TEST_F(Condenser, CoolantMarchKeepsTheEnergyBalance) {
  CondenserWords& w = bundle_words();

  const float m = 0.5f, conl = -1.0E-3f;
  for (int iz = 1; iz <= kNz; ++iz) {
    lay_out_slab(iz);
    fill(L0F(1), [](int) { return 7384.9f; });  // P1 with PREF 0: T_s 40 for pure steam
    fill(L0F(kC1), [](int) { return 0.0f; });
    fill(L0F(kCool), [](int) { return 0.0f; });
    for (int i = 1; i <= kNxny; ++i) {
      F[w.store.MDT + i] = m;
      F[w.store.CONL + i] = conl;
    }
    coolant_temperatures(w);
  }
  double expected = 20.0;
  for (int iz = 1; iz <= kNz; ++iz) {
    float ts = 40.0f, told = static_cast<float>(expected) + 0.1f;
    const double hfg = latent_heat(ts);
    const double rise = hfg * -conl / (m * water_specific_heat(told));
    const double tin = expected;
    expected += rise;
    lay_out_slab(iz);
    for (int i = 4; i <= 6; ++i) {
      EXPECT_NEAR(at_cell(kCool, i), expected, 1.0E-4) << "slab " << iz;
      // LMTD of the cell, from the temperature it assumed before the update.
      const double lmtd = 0.1 / std::log((40.0 - tin) / (40.0 - tin - 0.1));
      EXPECT_NEAR(at_cell(kLmtd, i), lmtd, 1.0E-3 * lmtd) << "slab " << iz;
    }
    EXPECT_EQ(at_cell(kCool, 1), 0.0f) << "no tubes, no coolant";
  }
  // About 1.15 K a slab: 1 g/s of steam at 40 degrees into 0.5 kg/s of water.
  EXPECT_NEAR(expected - 20.0, 3 * 1.0E-3 * 2.406E6 / (0.5 * 4180.0), 0.01);
}

// The module's sweeps over a 1-D bank (the tubes of column 2 along the three slabs): once the
// relaxations settle, every tube cell obeys the NTU balance of a condensing coolant,
// T_s - T_out = (T_s - T_in) exp(-U a_w VOL TFAC / (MDT c_p)), with T_in the slab before's
// coolant; the coolant takes up what condenses, MDT c_p dT = h_fg |CONL|; and the sweep's heat
// sum is the coolant's rise over the bank.
TEST_F(Condenser, SweepsSettleOnTheNtuBalance) {
  WorkingDirectory dir;
  CondenserWords& w = bundle_words();
  CondenserSettings& c = w.settings;
  c.GRL = 0.0f;
  c.GRLXC = 0.5f;
  c.INUONE = c.MDFONE = c.TPMONE = true;
  w.m1 = 0.1f;
  w.a_mod = 3.0f;
  w.steam_in = 0.003f;
  float tin = c.GTCIN;
  w.u_c = coolant_conductance(tin, w.tube, c.GWAVEL);
  FSWEEP = 1;
  LSWEEP = 200;
  for (int iz = 1; iz <= kNz; ++iz) {
    lay_out_slab(iz);
    fill(L0F(1), [](int) { return 7384.9f; });
    fill(L0F(kC1), [](int) { return 0.001f; });
    fill(L0F(kCool), [](int) { return 20.0f; });
    fill(L0F(kLmtd), [](int) { return 10.0f; });
  }
  for (ISWEEP = 1; ISWEEP <= LSWEEP; ++ISWEEP) {
    IGR = 19;
    ISC = 2;
    CONDGR();
    for (int iz = 1; iz <= kNz; ++iz) {
      lay_out_slab(iz);
      for (int section : {4, 6}) {
        ISC = section;
        CONDGR();
      }
    }
    ISC = 7;
    CONDGR();
  }
  const float aw = F[w.store.AWET + 1], vol = kDx * kDy * kDz;
  const float m = F[w.store.MDT + 5];
  EXPECT_NEAR(m, 5.0 * 0.1, 1.0E-6) << "F TNO m1";
  double duty = 0.0;
  for (int i = 4; i <= 6; ++i) {
    double before = 20.0;
    for (int iz = 1; iz <= kNz; ++iz) {
      lay_out_slab(iz);
      const double ts = at_cell(kTemv, i), out = at_cell(kCool, i);
      float t_out = static_cast<float>(out);
      const double cp = water_specific_heat(t_out);
      const double ntu = at_cell(kAlov, i) * aw * vol / (m * cp);
      EXPECT_NEAR(ts - out, (ts - before) * std::exp(-ntu), 5.0E-3 * (ts - out))
          << "cell " << i << " slab " << iz;
      float t_s = static_cast<float>(ts);
      const double condensed = latent_heat(t_s) * std::abs(at_cell(kCond, i) * aw * vol);
      EXPECT_NEAR(m * cp * (out - before), condensed, 5.0E-3 * condensed) << i << " " << iz;
      before = out;
    }
    float t_end = static_cast<float>(before);
    duty += m * water_specific_heat(t_end) * (before - 20.0);
  }
  EXPECT_NEAR(w.sums.heat, duty, 0.01 * duty);
  EXPECT_NEAR(w.mean_rise, duty / (4180.0 * 1.5), 0.01 * w.mean_rise) << "over the three tubes' flow";
  EXPECT_LT(w.heat_balance, 0.5f) << "the heat transferred equals the heat condensed";
}

TEST_F(Condenser, CondensationSignAndZeroAtSaturation) {
  CondenserWords& w = bundle_words();
  ISWEEP = 1;
  LSWEEP = 10;
  fill(L0F(1), [](int) { return 7384.9f; });
  fill(L0F(kC1), [](int) { return 0.01f; });
  fill(L0F(kInun), [](int) { return 1.0f; });
  fill(L0F(kCool), [](int) { return 25.0f; });
  fill(L0F(kTemw), [](int) { return 30.0f; });
  fill(L0F(kTemc), [](int) { return 35.0f; });
  fill(L0F(kCond), [](int) { return -1.0E-3f; });
  for (float lmtd : {5.0f, 0.0f}) {
    fill(L0F(kLmtd), [=](int) { return lmtd; });
    cell_condensation(w);
    for (int i = 4; i <= 6; ++i) {
      float ts = at_cell(kTemv, i);
      const float hfg = latent_heat(ts);
      if (lmtd > 0.0f) {
        EXPECT_LT(at_cell(kCond, i), 0.0f);
        EXPECT_GT(at_cell(kAlov, i), 0.0f);
        EXPECT_NEAR(at_cell(kCond, i), -at_cell(kAlov, i) * lmtd / hfg, 1.0E-9);
      } else {
        EXPECT_NEAR(at_cell(kCond, i), 0.0f, 1.0E-12);
      }
      EXPECT_EQ(F[w.store.CONL + i], 50.0f * kDx * kDy * kDz * at_cell(kCond, i));
    }
    EXPECT_EQ(F[w.store.CONL + 1], 0.0f) << "outside the bundle";
  }
  EXPECT_TRUE(printed().empty()) << "no warnings before the last sweep";
}

TEST_F(Condenser, WarningsOnlyAtTheLastSweep) {
  CondenserWords& w = bundle_words();
  fill(L0F(1), [](int) { return 7384.9f; });
  fill(L0F(kC1), [](int i) { return i == 1 ? 1.0f : 0.01f; });  // cell 1 holds no vapour
  fill(L0F(kInun), [](int) { return 1.0f; });
  LSWEEP = 10;
  ISWEEP = 9;
  cell_condensation(w);
  ISWEEP = 10;
  cell_condensation(w);
  // One line, of the last sweep (the recorded unit is read once, at the end).
  std::vector<std::string> warnings;
  for (const std::string& line : printed())
    if (line.find("TRAPPED") != std::string::npos || line.find("trapped") != std::string::npos)
      warnings.push_back(line);
  EXPECT_EQ(warnings, std::vector<std::string>{" WARNING VAPOUR PRESSURE IS TRAPPED AT CELL:("
                                               "           1           1           2 )"});
}

TEST_F(Condenser, SetUpReadsObjectsAndStopsOnBadBundles) {
  struct Case {
    const char* item;
    const char* value;
    const char* stop;  // empty: the set-up goes through
  };
  const Case cases[] = {
      {"ITBRN", "1", ""},
      {"ITBRN", "2", "CONDGR: ITBRN = 2 of the tube bundle TBI1 lies outside 1..1"},
      {"ITBRN", "0", "CONDGR: ITBRN = 0 of the tube bundle TBI1 lies outside 1..1"},
      {"DIAM", "0", "CONDGR: DIAM = "},
      {"PITCHK", "-1", "CONDGR: PITCHK = "},
      {"AKWAL", "0", "CONDGR: AKWAL = "},
      {"THICK", "0.02", "CONDGR: THICK of the tube bundle TBI1 leaves no bore"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    for (const char* name : {"INL1", "TBI1", "TBC1", "VNT1", "INL2"})
      append_patch_record(name, 1, {1, kNx, 1, kNy, 1, kNz, 1, 100});
    add_named("^INL1", "P1FLOW", 'R', "2.0");
    add_named("^INL2", "P1FLOW", 'R', "3.0");
    add_named("^INL1", "AREAIN", 'R', "0.5");
    for (auto [item, value] : {std::pair{"GWAVEL", "2"}, {"GRCON", "461.5"}, {"GASCON", "287"},
                               {"GTCIN", "20"}})
      add_named("MUNDAX", item, 'R', value);
    // The case's item first: the first entry of an item is the one read.
    add_named("^TBI1", c.item, c.item[0] == 'I' ? 'I' : 'R', c.value);
    for (auto [item, value] : {std::pair{"ITBRN", "1"}, {"JTYPE", "1"}, {"PITCHJ", "0.04"},
                               {"PITCHK", "0.04"}, {"DIAM", "0.02"}, {"THICK", "0.001"},
                               {"TUBEL", "10"}, {"AKWAL", "16"}})
      add_named("^TBI1", item, item[0] == 'I' || item[0] == 'J' ? 'I' : 'R', value);
    IGR = 1;
    ISC = 1;
    IRUN = 1;
    const int code = stop_of(CONDGR);
    if (*c.stop == '\0') {
      EXPECT_EQ(code, -1) << c.item;
      // The inflow is the sum over the inlets, not the last inlet's item.
      const CondenserWords& w = condenser_words;
      EXPECT_EQ(w.tbi.size(), 1u);
      EXPECT_EQ(w.inl.size(), 2u);
      EXPECT_EQ(w.steam_in, 5.0f);
      EXPECT_EQ(w.inlet_area, 0.5f);
      EXPECT_NEAR(w.a_act, 0.0, 1.0E-9);  // no GNTBST, GNTBIL
      EXPECT_GT(w.u_c, 0.0f);
      continue;
    }
    EXPECT_EQ(code, 1) << c.item;
    bool found = false;
    for (const std::string& line : stop_lines_)
      found = found || line.find(c.stop) != std::string::npos;
    EXPECT_TRUE(found) << c.stop;
  }
}

TEST_F(Condenser, InputDataReportCharacterForCharacter) {
  CondenserWords& w = bundle_words();
  w.settings.GNTBST = 200.0f;
  w.settings.GNTBIL = 100.0f;
  w.n_il = 12.5f;
  w.n_st = 0.0f;
  input_data_report(w);
  const std::vector<std::string> lines = printed();
  // An empty record of the printed output reads back as one blank.
  const std::vector<std::string> title = {" ", " ", "         INPUT DATA TO CONDENSER MODEL",
                                          "         ===============================", " ", " ",
                                          " ",  "    A.   SHELL-SIDE PROPERTIES"};
  const std::vector<std::string> counts = {
      "    D.   ACTUAL AND MODELLED NUMBER OF TUBES",
      "         -----------------------------------",
      " ",
      "         ACTUAL NUMBER OF TUBES                         =   300",
      "         ACTUAL NUMBER OF IN-LINE TUBES                 =   100",
      "         ACTUAL NUMBER OF STAGGERED TUBES               =   200",
      " ",
      "         MODELLED NUMBER OF IN-LINE TUBES               = 1.25000E+01",
      "         MODELLED NUMBER OF STAGGERED TUBES             = 0.00000E+00"};
  auto holds = [&](const std::vector<std::string>& block) {
    return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
  };
  EXPECT_TRUE(holds(title));
  EXPECT_TRUE(holds(counts));
  EXPECT_TRUE(holds({"         COOLING-TUBE OUTER DIAMETER             = 2.00000E-02"}));
}

TEST_F(Condenser, GlobalValuesNeverInfiniteAndTextsVerbatim) {
  CondenserWords& w = bundle_words();
  w.sums.heat = 2.25E6f;
  w.percent_gas_error = -1.5E-3f;
  global_values_report(w);
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(testing_support::has_line(
      lines, "         G. TOTAL HEAT TRANSFERRED TO COOLANT          = 2.25000E+06"));
  EXPECT_TRUE(testing_support::has_line(
      lines, "         M. PERCENT CARRIER GAS CONTIUITY ERROR        =-1.50000E-03"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " ");
  EXPECT_EQ(lines.back(), " ");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
    EXPECT_EQ(line.find("Inf"), std::string::npos) << line;
  }
}

// With no inflow, no heat and no air-side totals, the sweep's end computes zeros, not Inf or NaN.
TEST_F(Condenser, EmptySweepEndsWithFiniteValues) {
  CondenserWords& w = bundle_words();
  WorkingDirectory dir;
  IGR = 19;
  ISC = 7;
  ISWEEP = LSWEEP = 3;
  FSWEEP = 1;
  CONDGR();
  for (float v : {w.mean_inlet_pressure, w.mean_rise, w.mean_lmtd, w.mean_coefficient,
                  w.heat_balance, w.percent_condensed})
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Condenser, StopJobTriggerSetsAndClearsTheSweepFlag) {
  WorkingDirectory dir;
  bundle_words();
  IGR = 19;
  ISC = 7;
  FSWEEP = 1;
  LSWEEP = 100;
  ISWEEP = 5;
  WorkingDirectory::write("STOPJOB", "");
  ENUFSW = false;
  CONDGR();
  EXPECT_TRUE(ENUFSW);
  EXPECT_FALSE(std::filesystem::exists("STOPJOB"));
  CONDGR();
  EXPECT_FALSE(ENUFSW) << "cleared when the file is absent";
  // From the last sweep but one the file is never examined.
  WorkingDirectory::write("STOPJOB", "");
  ISWEEP = 99;
  CONDGR();
  EXPECT_FALSE(ENUFSW);
  EXPECT_TRUE(std::filesystem::exists("STOPJOB"));
}

// Before the last sweep: the condensation of the TBC patches on the result unit, at most one per
// bundle (two here: TBC3 is left out), a patch without a mass-flow entry counting none.
TEST_F(Condenser, LastSweepButOneSumsTheCondensationPatchesThatExist) {
  CondenserWords& w = bundle_words();
  w.tbi.push_back(Text8("TBI2"));
  const int32_t ip = current_patch("TBC1");
  coval(ip, 9, 0.0f, 0.0f);  // the mass flow of P1 is kept under R1's entry
  F[next_coval_] = -0.25f;   // the fourth word: the patch's mass flow
  current_patch("TBC2");     // without an entry: no flow, not the table's marker -999
  w.tbc = {Text8("TBC1"), Text8("TBC2"), Text8("TBC3")};
  w.settings.INUONE = true;
  testing_support::RecordedUnit result(14);  // the result file's unit
  IGR = 19;
  ISC = 6;
  ISWEEP = 9;
  LSWEEP = 10;
  CONDGR();
  EXPECT_EQ(result.records(),
            std::vector<std::string>{"  GETSOR: mass condensation rate = -0.250000000      kg/s"});
}

// A TBI object whose mask marks no cell adds no tubes and stores nothing in the bundle tables.
TEST_F(Condenser, TubeCountsOfMarkedCellsOnly) {
  CondenserWords& w = bundle_words();
  const int32_t ip = current_patch("TBI1");
  INFPAT = kInfo;
  set_word_int(kInfo + ip, 7);
  add_named("IGESTYPE", "!TBI1", 'C', "BLOCKAGE");  // not a TUBE type: no porosities
  object_mask_location = kMask;
  for (int k = 1; k <= kNxny; ++k) set_word_int(kMask + k, 0);
  F[w.store.TUBN + 1] = -5.0f;
  IGR = 11;
  CONDGR();
  EXPECT_EQ(F[w.store.TUBN + 1], -5.0f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[w.store.TNO + i], 0.0f);
  w.last_bundle = 1;  // the last bundle completes the totals
  w.tube_length = 10.0f;
  // Marking column 2: each cell holds (1 - eps) dx dy / (pi D^2 / 4) tubes.
  for (int k = 4; k <= 6; ++k) set_word_int(kMask + k, 7);
  CONDGR();
  const double eps = 1.0 - 3.14159 * 4E-4 / (4.0 * 16E-4);
  const double tubes = (1.0 - eps) * kDx * kDy / (3.141593 * 4E-4 / 4.0);
  EXPECT_NEAR(F[w.store.TNO + 5], tubes, 1.0E-4 * tubes);
  EXPECT_NEAR(F[w.store.TUBN + 1], 3.0 * tubes, 1.0E-4 * tubes);
  EXPECT_NEAR(F[w.store.TUBS + 1], 3.0 * tubes, 1.0E-4 * tubes);
  EXPECT_NEAR(w.a_mod, 3.141593 * 0.02 * w.tube_length * 3.0 * tubes, 1.0E-3);
}

}  // namespace
}  // namespace braxo
