// The NOx post-processor of the coal-combustion application on a fabricated slab: each patch
// rule against its formula evaluated by hand in double precision, at gas temperatures of 1800
// and 2000 K with the Zeldovich and the global thermal-NO rates, the char threshold of the
// heterogeneous NO and the conversion to parts per million at the end of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "apps/coal_combustion.hpp"
#include "apps/coal_nox.hpp"
#include "control/main_loop_words.hpp"
#include "models/patches/patch_slab.hpp"

namespace braxo {
namespace {

// Each test sets the module's words by hand, lets NOXGR compute, and compares the result with a
// formula built from the slab's own cell functions (oxid, c3, fuel, c1, prod). The names below map
// the module's variables to slab stores, so a formula must use the function that fills that store:
// fuel(i) for HCN1, wall_distance(i) for VRAT.
class CoalNox : public testing_support::PatchSlab {
 protected:
  // NO1 and HCN1 with the cell values c1 and fuel, O2 and N2 with oxid and c3, char prod.
  static constexpr int32_t kNo = kC1, kHcn = kC2, kO2 = kOxid, kN2 = kC3, kChar = kProd,
                           kBurnout = kC4, kVrat = kWdis;
  void SetUp() override {
    PatchSlab::SetUp();
    ONEPHS = false;
    fill_variable(kHcn, fuel);
    fill_variable(kWdis, wall_distance);
    coal_nox_words = CoalNoxWords{};
    coal_words = CoalWords{};
    NAME[kNo] = "NO1";
    NAME[kHcn] = "HCN1";
    CoalNoxWords& x = coal_nox_words;
    x.var = {.NO1 = kNo, .HCN1 = kHcn, .CHA2 = kChar, .VRAT = kVrat, .BOUT = kBurnout,
             .YO2 = kO2, .YN2 = kN2};
    // The expected values repeat these settings as literals (0.015, 0.8, and further down 1E5 and
    // 1200), so a change here must be carried into the formulas of the tests.
    x.yn = 0.015f;
    x.yc = 0.8f;
    x.RSP1 = 14000;
    coal_words.var.YO2 = kO2;
    coal_words.var.YN2 = kN2;
    coal_words.settings.YVOL = 0.4f;
    DEN1 = -1;  // the density store
    TEMP1 = kTem1;
    PRESS0 = 1.0E5f;
    RHO2 = 1200.0f;
  }
  // LG lies outside the two word structures, so its switches are cleared separately; left set,
  // they would carry the global rate or the ppm conversion into a later test.
  void TearDown() override {
    coal_nox_words = CoalNoxWords{};
    coal_words = CoalWords{};
    LG[3] = LG[5] = false;
    PatchSlab::TearDown();
  }
  // Molar mass of the gas from O2 and N2 alone; NO and HCN are left out of the sum.
  static double weight(int i) { return 1.0 / (oxid(i) / 32.0 + c3(i) / 28.0); }
  // Section 12 gives the value of a patch rule and section 1 its coefficient; the tests check the
  // two separately.
  static float written(int32_t section, const char* patch, int32_t v, int i) {
    return group13(NOXGR, section, patch, v, i);
  }
};

// The Zeldovich terms of the cell by hand.
struct Zeldovich {
  double k2, a, b, c;
};
// The term c is proportional to no and the caller divides by it, so no must not be zero.
Zeldovich zeldovich(double t, double yo2, double yn2, double no, double w) {
  const double k1 = 1.82E11 * std::exp(-38370 / t);
  const double k2 = 237 * std::pow(t, -0.3) * std::exp(-22030 / t);
  const double k = 3600 / std::sqrt(8314.3 * t) * std::exp(-31090 / t);
  const double a = 2 * k1 * std::sqrt(yn2 * 101000 * w / 28) * k;
  const double b = std::sqrt(yo2 / 32);
  return {k2, a, b, a / (k2 * b) * no / 30};
}

TEST_F(CoalNox, ThermalNoAtTwoTemperatures) {
  for (const float t : {1800.0f, 2000.0f}) {
    fill(M0F[kTem1], [t](int) { return t; });
    for (const bool global : {false, true}) {
      LG[5] = global;
      coal_nox_words.global_rate = global;
      for (int i : {2, 9}) {
        const double rho = density(i), yo2 = oxid(i), yn2 = c3(i), no = c1(i), w = weight(i);
        double value = 0.0, coefficient = 0.0;
        if (!global) {
          const Zeldovich z = zeldovich(t, yo2, yn2, no, w);
          const double r15 = std::pow(rho, 1.5);
          // Both r15 and z.a cancel: the value reduces to 900 k2 (yo2 / 32) (yn2 / 28) / no.
          value = r15 * (yn2 * z.a / 28) * z.b * 30 / (z.c * r15);
          // This equals r15 times z.c, so coefficient times value is r15 (yn2 z.a / 28) z.b 30, a
          // formation rate that does not depend on the NO already in the cell.
          coefficient = r15 * (z.a / (z.b * z.k2)) * no / 30;
        } else {
          const double tp = 1.988995 * t;
          value = (yo2 / 32) * 1.36E14 * std::exp(-75400 / tp) * (yn2 / 28) /
                  ((no / 900) * 3.1E13 * std::exp(-334 / tp));
          const double a = 0.0009474 / t * std::exp(-119800 / tp);
          const double b = 6.43E9 * t * std::exp(-6250 / tp);
          const double c = 3.1E13 * std::exp(-334 / tp);
          const double e = 1.55E9 * t * std::exp(-38640 / tp);
          // NO stands above and below the fraction bar, so the coefficient grows with NO at first
          // and then levels off, once no c / 30 outweighs the oxygen term.
          coefficient = std::sqrt(rho * rho * rho * (yo2 / 32) * a * 0.001) * 0.06666667 * c * e *
                        no / (no * c / 30 + yo2 * b / 32);
        }
        EXPECT_NEAR(written(12, "THERMLNO", kNo, i), value, 2E-4 * value)
            << t << " K, global " << global << ", cell " << i;
        EXPECT_NEAR(written(1, "THERMLNO", kNo, i), coefficient, 2E-4 * coefficient)
            << t << " K, global " << global << ", cell " << i;
      }
      EXPECT_EQ(written(12, "THERMLNO", kHcn, 3), -99.0f) << "HCN1 has no thermal rule";
    }
  }
}

TEST_F(CoalNox, FuelNitrogenRules) {
  const float t = 1800.0f;
  fill(M0F[kTem1], [t](int) { return t; });
  // The nitrogen-to-carbon ratio from SetUp's yn and yc: 0.015 / 0.8 = 0.01875.
  const double ratio = 0.015 / 0.8, r1 = 0.6;
  const int solid = cell(2, 2);
  // Bit 13 of the cell's word marks it as blocked. FUELFORM must then give zero for its value and
  // its HCN1 coefficient, while the other rules in the table keep their formulas in that cell.
  set_word_int(L0FACZ + solid, 1 << 13);
  struct Case {
    int32_t section;
    const char* patch;
    int32_t v;
    // Each lambda has a type of its own; std::function lets them share one table. They capture
    // locals by reference, so the table must not outlive the test body.
    std::function<double(int)> expected;
  };
  // The 0.1 added to the temperature matters: at 1800 K, leaving it out shifts the exponent by
  // 33716 x 0.1 / (1800 x 1800.1) = 0.00104, a change of 0.1 per cent against a tolerance of 0.02.
  const auto form = [&](int i) { return r1 * density(i) * std::exp(-33716 / (t + 0.1)); };
  const auto reduce = [&](int i) { return r1 * density(i) * std::exp(-30194 / (t + 0.1)); };
  const Case cases[] = {
      {12, "HCNFORM", kHcn, [&](int i) { return ratio * 1.928571 * wall_distance(i); }},
      {12, "HCN2FORM", kHcn, [&](int i) { return ratio * 0.4 * 1.928571 * wall_distance(i); }},
      {12, "FUELFORM", kNo, [&](int i) { return i == solid ? 0.0 : 1E10 * fuel(i) * 30 / 27 * form(i); }},
      {12, "FUELFORM", kHcn, [&](int i) { return i == solid ? 0.0 : 1E10 * fuel(i) * 30 / 27 * form(i); }},
      {12, "FUELRHOM", kNo, [&](int i) { return -3E12 / 27 * fuel(i) * c1(i) * weight(i) * reduce(i); }},
      {12, "FUELRHOM", kHcn, [&](int i) { return -3E12 / 30 * fuel(i) * c1(i) * weight(i) * reduce(i); }},
      // The heterogeneous reduction is all in the coefficient: NO is drawn to zero.
      {12, "FUELRHET", kNo, [](int) { return 0.0; }},
      {1, "FUELFORM", kHcn, [&](int i) { return i == solid ? 0.0 : 1E10 * form(i); }},
      {1, "FUELFORM", kNo, [](int) { return -88.0; }},
      {1, "FUELRHOM", kHcn, [&](int i) { return 6.6666672E10 * c1(i) * weight(i) * reduce(i); }},
      {1, "FUELRHOM", kNo, [&](int i) { return 1.1111111E11 * fuel(i) * weight(i) * reduce(i); }},
  };
  for (const Case& c : cases)
    for (int i = 1; i <= kNxny; ++i) {
      const double e = c.expected(i);
      // The FUELRHOM values are negative, so the tolerance takes the magnitude; a negative
      // tolerance could not be met. The small absolute term leaves room where the expected value
      // is zero.
      EXPECT_NEAR(written(c.section, c.patch, c.v, i), e, 2E-4 * std::fabs(e) + 1E-12)
          << c.patch << " section " << c.section << " variable " << c.v << " cell " << i;
    }
  // Heterogeneous reduction on char, over the whole slab.
  TEMP2 = kTem1;
  coal_nox_words.settings.TSAPAR = 50.0f;
  for (int i : {1, 6}) {
    // The factors 50 and 1200 are TSAPAR and RHO2, and 1E5 is PRESS0, which turns the stored
    // pressure into an absolute one.
    const double e = (pressure(i) + 1E5) / 101000 * std::exp(-17445.953 / (t + 0.001)) * 50 * 230 *
                     (weight(i) / 28) * 30 * 0.001 * 0.4 * 1200 * 1000 * prod(i);
    EXPECT_NEAR(written(1, "FUELRHET", kNo, i), e, 2E-4 * e) << i;
  }
}

TEST_F(CoalNox, HeterogeneousNoNeedsChar) {
  coal_nox_words.settings.RENDNH = 0.3f;
  coal_nox_words.settings.CHAMIN = 0.2f;
  IXF = IXL = 1;  // the rule fills the whole slab, whatever the patch range
  for (int i = 1; i <= kNxny; ++i) {
    // Only char strictly below CHAMIN suppresses the rule; a cell exactly at the limit still forms
    // NO. Above it the value is 0.01875 x 2.142857 x 0.3 = 0.012054 times c3(i).
    const double e = prod(i) < 0.2 ? 0.0 : 0.015 / 0.8 * 2.142857 * 0.3 * c3(i);
    EXPECT_NEAR(written(12, "HETNOFOR", kNo, i), e, 1E-6) << "cell " << i << " char " << prod(i);
  }
}

TEST_F(CoalNox, PartsPerMillionAtTheLastSweep) {
  IGR = 19;
  ISC = 6;
  LSWEEP = 10;
  // The sweep condition is already met here, so only LG(3) holds the conversion back. The next
  // call reverses the roles, and the third meets both conditions.
  ISWSTP = 10;
  NOXGR();
  EXPECT_FLOAT_EQ(F[L0F(kNo) + 5], c1(5)) << "LG(3) not set: mass fractions stay";
  LG[3] = true;
  ISWSTP = 9;
  NOXGR();
  EXPECT_FLOAT_EQ(F[L0F(kNo) + 5], c1(5)) << "not the last sweep";
  ISWSTP = 10;
  NOXGR();
  for (int i : {1, 5, kNxny}) {
    // The conversion overwrites the store, so the expected value comes from c1(i) and not from the
    // field. A mass fraction of 1E-4 in gas of molar mass 29 gives 1E-4 x 1E6 x 29 / 30 = 96.7
    // ppm.
    EXPECT_NEAR(F[L0F(kNo) + i], c1(i) * 1E6 * weight(i) / 30, 1E-4 * c1(i) * 1E6 * weight(i) / 30);
    EXPECT_NEAR(F[L0F(kHcn) + i], fuel(i) * 1E6 * weight(i) / 27, 1 + 1E-4 * fuel(i) * 1E6 * weight(i) / 27);
  }
}

// The coal's nitrogen and carbon: the dry-basis analysis when YO2 is stored, else YNCOAL and
// INCOAL.
TEST_F(CoalNox, NitrogenAndCarbonOfTheCoal) {
  using testing_support::add_named;
  // The explicit std::pair fixes the element type for the bare braces after it.
  for (const auto& [item, value] : {std::pair{"YNCOAL", "0.02"}, {"INCOAL", "0.7"},
                                    {"YNDRY", "0.015"}, {"YCDRY", "0.8"}})
    add_named("ZEPLAN", item, 'R', value);
  NAME[kN2] = "YO2";
  NULLPR = true;
  IGR = 1;
  ISC = 3;
  NOXGR();
  EXPECT_EQ(coal_nox_words.yn, 0.015f);
  EXPECT_EQ(coal_nox_words.yc, 0.8f);
  // With the name YO2 gone, the same four items must now yield the other pair, so the second call
  // has to replace the 0.015 and 0.8 held from the first.
  NAME[kN2] = "C3";
  NOXGR();
  EXPECT_EQ(coal_nox_words.yn, 0.02f);
  EXPECT_EQ(coal_nox_words.yc, 0.7f);
}

// NOXCAL switched on without the species the module solves for stops, naming them.
TEST_F(CoalNox, WithoutItsVariablesStopsNamingThem) {
  struct Case {
    const char* no1;
    const char* hcn1;
    const char* line;
  };
  const Case cases[] = {
      {"C1", "C2", "the NOx variable NO1 and HCN1 are not stored"},
      {"NO1", "C2", "the NOx variable HCN1 is not stored"},
      {"C1", "HCN1", "the NOx variable NO1 is not stored"},
  };
  for (const Case& c : cases) {
    // The framework calls SetUp once per test, so each case rebuilds the fixture by hand; SetUp
    // restores both names before the case replaces them.
    TearDown();
    SetUp();
    NAME[kNo] = c.no1;
    NAME[kHcn] = c.hcn1;
    IGR = 1;
    ISC = 1;
    EXPECT_EQ(stop_of([] { NOXGR(); }), 1) << c.line;
    EXPECT_TRUE(stopped_with(c.line)) << c.line;
  }
}

}  // namespace
}  // namespace braxo
