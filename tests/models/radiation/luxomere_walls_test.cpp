// The radiative walls of the LUXOMERE model (LXMWAL, GETLXW, LXMWBL, GASENT) on a fabricated
// wall patch: the wall coefficient against the formula, the wall temperatures against the roots of
// the wall balances found by bisection, and the attribute rows, good and bad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assembly/patch_source_entry.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "luxomere_fixture.hpp"
#include "models/radiation/luxomere_walls.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/named_data.hpp"

namespace braxo::testing_support {
namespace {

// The EWALL patch "IMWALL" on the last column (IX 4, IY 1..3) of slab 2: cells 10, 11, 12, patch
// cells K = 1, 2, 3. Its wall temperatures (IPVTW) for slabs 1..3, its COVAL of T3.
class LuxomereWall : public LuxomereSlab {
 protected:
  static constexpr int32_t kPatches = 11000, kPwvTable = 11200, kWallBlock = 11300;
  static constexpr int32_t kCovals = 11100, kCoef = 2000 + 200 * 21, kValue = 2000 + 200 * 22;
  static constexpr int32_t kRho = 2000 + 200 * 23, kInfo = 11400;
  static constexpr int32_t kH1 = 14;

  void SetUp() override {
    LuxomereSlab::SetUp();
    NUMPAT = IR2 = 1;
    I0PAT = kPatches;
    NPATCV = 200;
    INFPAT = kInfo;
    NAMPAT[1] = "IMWALL";
    const float record[] = {1, 17, 4, 4, 1, 3, 1, 3, 1, 1};
    for (int k = 1; k <= 10; ++k) patch_word(1, k) = record[k - 1];
    IREG = 1;
    ITYPE = 17;
    IXF = IXL = 4;
    IYF = 1;
    IYL = 3;
    // Patch-wise wall temperatures: the wall group is patch 1 alone.
    pwv_h0 = pwv_h1 = 0;
    pwv_h2 = 1;
    L0PWV[IPVTW] = kPwvTable;
    set_word_int(kPwvTable + 1, kWallBlock);
    for (int32_t k = 1; k <= 9; ++k) F[kWallBlock + k] = stored(650.0 + 10.0 * k);
    // The COVAL of T3 at the patch (coefficient TLPX4, value 900 K).
    I0PHCV[kT3] = kCovals;
    I0PHCL[kT3] = 4;
    F[kCovals + 1] = 1.0f;
    F[kCovals + 2] = TLPXN(4);
    F[kCovals + 3] = stored(900.0);
    CO = -kCoef;
    VAL = -kValue;
    fill(kCoef, [](int32_t) { return 5.0f; });
    fill(kValue, [](int32_t) { return kSentinel; });
    fill(kRho, [](int32_t i) { return 1.0f + 0.1f * i; });
    source_entry = PatchSourceEntry{};
    source_entry.rho = kRho;
    fill_slab(kT3, 2, [](int32_t i) { return stored(1000.0 + 20.0 * i); });
    fill_slab(kTem1, 2, [](int32_t i) { return stored(950.0 - 5.0 * i); });
    fill_slab(kWgap, 2, [](int32_t i) { return 0.3f + 0.05f * i; });
    fill(KEMISS, [](int32_t i) { return 0.2f * i; });
    fill(KSCATT, [](int32_t i) { return 0.1f * i; });
    fill(KXYDX, [](int32_t i) { return 0.04f + 0.002f * i; });
    ITEM1 = 0;  // T3 alone unless a test adds an energy variable
    NSPDAT = 0;
    runs_left();
  }

  static void attribute(const char* keyword, const char* name, const char* value) {
    std::string e = keyword;
    e.resize(10, ' ');
    e += name;
    e.resize(25, ' ');
    SPEDAT[++NSPDAT] = e + "R" + value;
  }
  static float* tw() { return &F[kWallBlock + 3]; }  // slab 2's block: TW(1..3) at tw()[1..3]
  static double absolute(int32_t n, int32_t i) { return F[slab_of(n, 2) + i] + double{kTemp0}; }
  // The wall conductance C of patch cell i by hand.
  static double conductance(int32_t i, double eps) {
    const double w = F[slab_of(kWgap, 2) + i];
    const double x = 0.5 * F[KXYDX + i] * (1.0 / w + 0.75 * (F[KEMISS + i] + F[KSCATT + i]));
    return kSigma * eps / (1.0 - eps + eps * x);
  }
  // A root of f between lo and hi by bisection.
  static double root(const std::function<double(double)>& f, double lo, double hi) {
    for (int k = 0; k < 200; ++k) {
      const double m = 0.5 * (lo + hi);
      ((f(lo) < 0.0) == (f(m) < 0.0) ? lo : hi) = m;
    }
    return 0.5 * (lo + hi);
  }
  static void section(int32_t variable, int32_t isc) {
    INDVAR = variable;
    ISC = isc;
    LXMWAL();
  }
  static int32_t wall_cell(int32_t k) { return 9 + k; }
};

// A fixed wall value of T3: the coefficient C P / density with P = (TG + TW)(TG^2 + TW^2); without
// attribute rows eps = 1, C = SIGMA / X. The wall temperatures stay as they were; a solid cell of
// the patch keeps its coefficient.
TEST_F(LuxomereWall, FixedWallValueOfT3) {
  for (double eps : {1.0, 0.6, 0.0}) {
    SCOPED_TRACE(eps);
    fresh();
    if (eps != 1.0) attribute("EMISSIVITY", "IMWALL", eps == 0.6 ? "0.6" : "0.0");
    source_entry.vphi = stored(700.0);
    mark(2, 11, {kSolid});
    section(kT3, 5);
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t i = wall_cell(k);
      if (i == 11) {
        EXPECT_EQ(F[kCoef + i], 5.0f);
        continue;
      }
      const double tg = absolute(kT3, i), twa = 700.0;
      const double e = conductance(i, eps) * (tg + twa) * (tg * tg + twa * twa) / F[kRho + i];
      EXPECT_TRUE(near(F[kCoef + i], e, 1.0e-5)) << i << ": " << F[kCoef + i] << " " << e;
      EXPECT_EQ(tw()[k], stored(650.0 + 10.0 * (k + 3)));
    }
    EXPECT_EQ(F[kCoef + 9], 5.0f);  // outside the patch
  }
}

// A closed gap (WGAP 0) has no radiative path: the coefficient is 0, not a NaN.
TEST_F(LuxomereWall, ClosedGapGivesNoCoefficient) {
  fill_slab(kWgap, 2, [](int32_t) { return 0.0f; });
  source_entry.vphi = stored(700.0);
  for (double eps : {1.0, 0.0}) {
    NSPDAT = 0;
    if (eps == 0.0) attribute("EMISSIVITY", "IMWALL", "0");
    section(kT3, 5);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(F[kCoef + wall_cell(k)], 0.0f) << eps;
  }
}

// With the value TLPX5 and no energy equation the wall temperatures come from the radiative
// balance C (TG^4 - TW^4) + CO1 (TE^4 - TW^4) + CO2 (TE - TW) + QEXT = 0 (the root by hand), and
// section 17 hands them to T3 as its wall values. A wall with no path at all keeps its
// temperature.
TEST_F(LuxomereWall, RadiativeBalanceOfT3Alone) {
  attribute("EMISSIVITY", "IMWALL", "0.7");
  attribute("EXTRN_TEMP", "IMWALL", "27.0");  // relative: 300 K
  attribute("EXTRN_CO1", "IMWALL", "2.0E-8");
  attribute("EXTRN_CO2", "IMWALL", "15.0");
  attribute("EXTRN_QEXT", "IMWALL", "500.0");
  source_entry.vphi = TLPXN(5);
  section(kT3, 5);
  const double te = 300.0;
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t i = wall_cell(k);
    const double c = conductance(i, 0.7), tg = absolute(kT3, i);
    const double t = root(
        [&](double w) {
          return c * (std::pow(tg, 4) - std::pow(w, 4)) + 2.0E-8 * (std::pow(te, 4) - std::pow(w, 4)) +
                 15.0 * (te - w) + 500.0;
        },
        300.0, 2000.0);
    EXPECT_NEAR(tw()[k] + kTemp0, t, 2.0e-4 * t) << "cell " << k;
    const double twa = tw()[k] + double{kTemp0};
    EXPECT_TRUE(near(F[kCoef + i], c * (tg + twa) * (tg * tg + twa * twa) / F[kRho + i], 1.0e-5));
  }
  section(kT3, 17);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(F[kValue + wall_cell(k)], tw()[k]);

  fresh();
  attribute("EMISSIVITY", "IMWALL", "0");
  attribute("EXTRN_QEXT", "IMWALL", "500.0");
  source_entry.vphi = TLPXN(5);
  section(kT3, 5);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(tw()[k], stored(650.0 + 10.0 * (k + 3)));
}

// The energy equation's wall (TEM1, section 17): the wall temperature from the full balance, the
// convective coefficient that the cell's COVAL coefficient gives, the external power law with
// n = 2 acting towards the outside temperature (the wall, hotter than outside, is cooled); the
// root by hand. A solid cell gets the value TINY.
TEST_F(LuxomereWall, FullWallBalanceOfTheEnergyEquation) {
  ITEM1 = kTem1;
  attribute("EMISSIVITY", "IMWALL", "0.9");
  attribute("EXTRN_CO2", "IMWALL", "0.05");
  attribute("EXTRN_PWR", "IMWALL", "2");
  attribute("EXTRN_QEXT", "IMWALL", "-100.0");
  mark(2, 12, {kSolid});
  section(kTem1, 17);
  const double te = 300.0 + kTemp0, h = 5.0;  // the default outside temperature, 300 relative
  for (int32_t k = 1; k <= 2; ++k) {
    const int32_t i = wall_cell(k);
    const double c = conductance(i, 0.9), tg = absolute(kT3, i), tgas = absolute(kTem1, i);
    const double t = root(
        [&](double w) {
          return c * (std::pow(tg, 4) - std::pow(w, 4)) + 0.05 * std::fabs(te - w) * (te - w) -
                 100.0 + h * (tgas - w);
        },
        300.0, 2000.0);
    EXPECT_NEAR(tw()[k] + kTemp0, t, 1.0e-5 * t) << "cell " << k;
    EXPECT_EQ(F[kValue + i], tw()[k]);
  }
  EXPECT_EQ(F[kValue + 12], TINY);
}

// H1: section 16 gives the wall the enthalpy Cp T + H0 of T3's COVAL value; section 17 the
// enthalpy of the balanced wall temperature, whose convective part is h (H - h(TW)) with the
// cell's H1. Without a COVAL of T3 at the patch section 16 stops the run, naming the patch.
TEST_F(LuxomereWall, EnthalpyWall) {
  NAME[kH1] = "H1";
  KCP1 = store(24);
  KH01 = store(25);
  fill(KCP1, [](int32_t i) { return 1000.0f + 10.0f * i; });
  fill(KH01, [](int32_t i) { return 50.0f * i; });
  ITERMS[kH1] = 11;  // a first-phase variable
  section(kH1, 16);
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t i = wall_cell(k);
    EXPECT_TRUE(near(F[kValue + i], F[KCP1 + i] * stored(900.0) + F[KH01 + i])) << k;
  }
  I0PHCL[kT3] = 0;
  I0PHCV[kT3] = I0PAT + NPATCV;
  EXPECT_THROW(section(kH1, 16), RunStop);
  EXPECT_TRUE(has_line(printed(), "The H1 wall value of patch IMWALL"));
}

TEST_F(LuxomereWall, EnthalpyWallBalance) {
  NAME[kH1] = "H1";
  KCP1 = store(24);
  KH01 = store(25);
  fill(KCP1, [](int32_t) { return 1000.0f; });
  fill(KH01, [](int32_t) { return 2000.0f; });
  ITERMS[kH1] = 11;
  // The stored TMP1 of the cells is the gas temperature; H1 their enthalpy.
  TEMP1 = kTem1;
  const int32_t h1 = store(26);
  M0F[kH1] = h1;
  F[L0IST + kH1] = 6.0f;
  fill(h1, [](int32_t i) { return 1000.0f * stored(900.0 + i) + 2000.0f; });
  fill(kCoef, [](int32_t) { return 0.01f; });  // h / cp
  section(kH1, 17);
  for (int32_t k = 1; k <= 3; ++k) {
    const int32_t i = wall_cell(k);
    const double c = conductance(i, 1.0), tg = absolute(kT3, i);
    const double hcell = F[h1 + i];
    const double t = root(
        [&](double w) {
          return c * (std::pow(tg, 4) - std::pow(w, 4)) +
                 0.01 * (hcell - (1000.0 * (w - kTemp0) + 2000.0));
        },
        300.0, 2000.0);
    EXPECT_NEAR(tw()[k] + kTemp0, t, 1.0e-5 * t) << "cell " << k;
    EXPECT_TRUE(near(F[kValue + i], 1000.0 * tw()[k] + 2000.0, 1.0e-6)) << k;
  }
}

// The wall temperatures must be held for the patch: a patch without them stops the run with a
// line naming it.
TEST_F(LuxomereWall, WallTemperaturesNotHeld) {
  set_word_int(kPwvTable + 1, 0);
  source_entry.vphi = TLPXN(5);
  EXPECT_THROW(section(kT3, 5), RunStop);
  EXPECT_TRUE(has_line(printed(), "for patch IMWALL"));
}

// GETLXW: the defaults, the rows of the patch's name (a later one wins), "EXTRN_PWR " rounded to
// the nearest integer; rows of other names are not its.
TEST_F(LuxomereWall, AttributeRows) {
  float emsw = 0, te = 0, co1 = 0, co2 = 0, qext = 0;
  int32_t n = 0;
  GETLXW("IMWALL", 6, emsw, te, co1, co2, n, qext);
  EXPECT_EQ(emsw, 1.0f);
  EXPECT_EQ(te, 300.0f);
  EXPECT_EQ(co1, 0.0f);
  EXPECT_EQ(co2, 0.0f);
  EXPECT_EQ(qext, 0.0f);
  EXPECT_EQ(n, 1);
  attribute("EMISSIVITY", "IMWALL", "0.3");
  attribute("EMISSIVITY", "OTHER", "0.1");
  attribute("EXTRN_PWR", "IMWALL", "2.6");
  attribute("EMISSIVITY", "IMWALL", "0.45");
  attribute("EXTRN_TEMP", "IMWALL", "350, 1");
  attribute("EXTRN_CO1", "IMWALL", "1E-9");
  attribute("EXTRN_CO2", "IMWALL", "7");
  attribute("EXTRN_QEXT", "IMWALL", "-3.5");
  attribute("EXTRN_QEXT", "IMWALLX", "99");
  GETLXW("IMWALL", 6, emsw, te, co1, co2, n, qext);
  EXPECT_EQ(emsw, 0.45f);
  EXPECT_EQ(te, 350.0f);
  EXPECT_EQ(co1, 1.0E-9f);
  EXPECT_EQ(co2, 7.0f);
  EXPECT_EQ(qext, -3.5f);
  EXPECT_EQ(n, 3);
}

// A row the attributes cannot take names its keyword, the patch and the row, and stops the run.
TEST_F(LuxomereWall, BadAttributeRowsStopTheRun) {
  struct Case {
    const char* keyword;
    const char* value;
    const char* line;
  };
  const Case cases[] = {
      {"EMISSIVITY", "", "has no number as its value."},
      {"EXTRN_CO1", "abc", "has no number as its value."},
      {"EMISSIVITY", "1.5", "must lie within 0 and 1."},
      {"EMISSIVITY", "-0.1", "must lie within 0 and 1."},
      {"EXTRN_PWR", "-1", "must not be negative."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
    fresh();
    attribute("EXTRN_TEMP", "IMWALL", "20");
    attribute(c.keyword, "IMWALL", c.value);
    float emsw = 0, te = 0, co1 = 0, co2 = 0, qext = 0;
    int32_t n = 0;
    EXPECT_THROW(GETLXW("IMWALL", 6, emsw, te, co1, co2, n, qext), RunStop);
    const std::vector<std::string> lines = printed();
    EXPECT_TRUE(has_line(lines, std::string("Wall attribute ") + c.keyword +
                                    " of IMWALL, named-data row 2,"));
    EXPECT_TRUE(has_line(lines, c.line));
  }
}

// LXMWBL with n = 2: the power law cools a wall hotter than outside (the sign of TE - TW), and the
// derivative is that of CO2 |D| D.
TEST_F(LuxomereWall, PowerLawFollowsTheTemperatureDifference) {
  WallBalanceCell& c = wall_balance_cell;
  c = WallBalanceCell{};
  c.te = 300.0f;
  c.co2 = 2.0f;
  c.npwr = 2;
  float func = 0, deriv = 0;
  LXMWBL(1, 400.0f, false, func, deriv);
  EXPECT_FLOAT_EQ(func, -2.0f * 100.0f * 100.0f);
  EXPECT_FLOAT_EQ(deriv, -2.0f * 2.0f * 100.0f);
  LXMWBL(1, 200.0f, false, func, deriv);
  EXPECT_FLOAT_EQ(func, 2.0f * 100.0f * 100.0f);
}

// GASENT: Cp T + H0 of the slab the selector names, of the phase of INDVAR.
TEST_F(LuxomereWall, LinearisedEnthalpyBySlabAndPhase) {
  const int32_t stores[] = {KCP1 = store(24), KCP1H = store(25), KCP1l = store(26),
                            KH01 = store(27), KH01H = store(28), KH01L = store(29),
                            KCP2 = store(30), KH02 = store(31)};
  for (int32_t k = 0; k < 8; ++k) fill(stores[k], [k](int32_t i) { return 10.0f * (k + 1) + i; });
  ITERMS[kTem1] = 11;
  INDVAR = kTem1;
  struct Case {
    int32_t isel, cp, h0;
  };
  for (const Case c : {Case{-1, KCP1H, KH01H}, {0, KCP1, KH01}, {5, KCP1, KH01}, {6, KCP1l, KH01L}})
    EXPECT_EQ(GASENT(c.isel, 4, 2.0f), 2.0f * F[c.cp + 4] + F[c.h0 + 4]) << c.isel;
  ITERMS[kTem1] = 1;  // a second-phase variable
  EXPECT_EQ(GASENT(3, 4, 2.0f), 2.0f * F[KCP2 + 4] + F[KH02 + 4]);
}

}  // namespace
}  // namespace braxo::testing_support
