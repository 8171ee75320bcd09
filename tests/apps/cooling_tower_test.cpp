// The cooling-tower module on the 4 x 3 patch slab (three slabs, NFM apart): the moist-air
// relations against hand values, the water zone's transfer fields, the water march down a
// fabricated column against the hand march and the heat balance, the inlet distributions, the
// performance totals against the test's own sums, the zone coefficients and sources, the
// print-outs and the stops on bad settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/cooling_tower.hpp"
#include "apps/moist_air.hpp"
#include "control/run_state.hpp"
#include "models/patches/patch_slab.hpp"
#include "props/property_block.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
using testing_support::window_has;

// The hand march, the column heat balance and the WATCOOL check all use this water heat capacity
// in J/(kg K), so it has to equal the module's value to well within their tolerances of about
// 2E-5.
constexpr double kCpWater = 4179.0;

TEST(MoistAir, RelationsAtHandPoints) {
  // 2339 Pa is the known saturation pressure at 20 degrees, a check from outside the formula; the
  // looser 0.2 % allows for the fit. The 40-degree check repeats the formula itself and is
  // therefore held to 1E-5.
  EXPECT_NEAR(moist_air::saturation_pressure(20.0f), 2339.0, 0.002 * 2339.0);
  // At 40 degrees, p_s by hand from the formula; c_s, h and rho from it.
  const double tk = 313.0;
  // Kelvin is degrees plus 273 here, as in the 298 and 303 below. Since 0.003663004 is 1/273, the
  // exponent vanishes at 0 degrees and the pressure is 610 Pa there; at 40 degrees it is about
  // 7370 Pa.
  const double ps =
      610.0 * std::exp((56742388.0 * (0.003663004 - 1.0 / tk) - 42743.44 * std::log(tk / 273.0)) / 8314.0);
  EXPECT_NEAR(moist_air::saturation_pressure(40.0f), ps, 1E-5 * ps);
  // The partial pressures weighted by the molar masses give vapour per unit mass of moist air, not
  // per unit of dry air: about 0.047 at 40 degrees.
  const double cs = 18.02 * ps / ((101325.0 - ps) * 28.97 + 18.02 * ps);
  EXPECT_NEAR(moist_air::saturation_fraction(40.0f, 101325.0f), cs, 1E-5 * cs);
  // Enthalpy counts from 0 degrees with the latent heat on the vapour: 75039 + 1028.7 * 25, about
  // 100756 J/kg. The temperature check below feeds this back and must return the 25 degrees.
  const double h = 0.03 * 2501300.0 + (0.97 * 1004.832 + 0.03 * 1800.3) * 25.0;
  EXPECT_NEAR(moist_air::enthalpy(0.03f, 25.0f), h, 1E-5 * h);
  EXPECT_NEAR(moist_air::temperature(0.03f, static_cast<float>(h)), 25.0, 1E-4);
  // Mass fractions combine through the reciprocals of the molar masses: m is about 28.45, which
  // gives a density of about 1.164 kg/m3.
  const double m = 1.0 / (0.97 / 28.97 + 0.03 / 18.02);
  const double rho = 101325.0 * m / (298.0 * 8314.0);
  EXPECT_NEAR(moist_air::density(0.03f, 25.0f, 101325.0f), rho, 1E-5 * rho);

  const moist_air::AmbientState a = moist_air::ambient_state(101325.0f, 30.0f, 20.0f);
  EXPECT_NEAR(a.X, 0.010811, 2E-6);
  // X is vapour per mass of dry air while CAMB is per mass of mixture, so 0.010811 becomes
  // 0.010695. C1 is compared with CAMB, so mixing the two up would shift the vapour balance by
  // about 1 %.
  const double camb = a.X / (a.X + 1.0);
  EXPECT_NEAR(a.CAMB, camb, 1E-7);
  EXPECT_NEAR(a.HAMB, camb * 2501300.0 + ((1.0 - camb) * 1004.832 + camb * 1800.3) * 30.0, 0.05);
  const double mamb = 1.0 / ((1.0 - camb) / 28.97 + camb / 18.02);
  EXPECT_NEAR(a.DAMB, 101325.0 * mamb / (303.0 * 8314.0), 1E-6);
}

TEST(ZoneTransfer, PowerLawWithoutWaterIsNone) {
  // The law is |a * b * factor| to the power n, here (2 * 3 * 0.5) ** 0.7. The second argument is
  // the water: when it is zero the result is set to 0, because a negative exponent would otherwise
  // give infinity.
  EXPECT_NEAR(zone_transfer(2.0f, 3.0f, 0.5f, 0.7f), std::pow(3.0, 0.7), 1E-5);
  EXPECT_NEAR(zone_transfer(-2.0f, 3.0f, 0.5f, 2.0f), 9.0, 1E-5) << "the base is taken absolute";
  EXPECT_EQ(zone_transfer(2.0f, 0.0f, 0.5f, -0.6f), 0.0f) << "no water: no transfer, not Inf";
}

// Fixture for the module's entry point: SetUp lays out the fields, fills the settings and makes
// the set-up call. A test then writes fields with at(), sets the globals the section reads
// (ISWEEP, INDVAR, the patch, the slab) and enters through call(). Without go_to_slab the work is
// on slab 2.
class Tower : public testing_support::PatchSlab {
 protected:
  // Stored variables: the flow and the tower's own.
  enum : int32_t {
    // Consecutive variable numbers from 21 to 35. They index NAME as well, which the bad-settings
    // test uses to rename GQ.
    kDen = 21, kTair, kTwtr, kWflr, kAirf, kGcst, kGhst, kAcst, kAlfa, kGhfs, kBeta, kHtcf,
    kMtcf, kGq, kWevp
  };
  static constexpr int32_t kArea = 11900;  // AHIGH of the Cartesian grid

  void SetUp() override {
    PatchSlab::SetUp();
    // The order of the store() numbers must match slots_ below, since at() turns a position in
    // slots_ into a store number: GQ is the 20th entry of both. The flag marks the solved
    // variables; U1 being solved affects the air speed, the inlet loss and the factor 2 on the
    // totals.
    lay_out({{1, "P1", store(1), true},      {3, "U1", store(2), true},
             {5, "V1", store(3), true},      {7, "W1", store(4), true},
             {14, "H1", store(5), true},     {kC1, "C1", store(6), true},
             {kDen, "DEN1", store(7), false}, {kTair, "TAIR", store(8), false},
             {kTwtr, "TWTR", store(9), false}, {kWflr, "WFLR", store(10), false},
             {kAirf, "AIRF", store(11), false}, {kGcst, "GCST", store(12), false},
             {kGhst, "GHST", store(13), false}, {kAcst, "ACST", store(14), false},
             {kAlfa, "ALFA", store(15), false}, {kGhfs, "GHFS", store(16), false},
             {kBeta, "BETA", store(17), false}, {kHtcf, "HTCF", store(18), false},
             {kMtcf, "MTCF", store(19), false}, {kGq, "GQ", store(20), false},
             {kWevp, "WEVP", store(21), false}});
    slots_ = {1, 3, 5, 7, 14, kC1, kDen, kTair, kTwtr, kWflr, kAirf, kGcst, kGhst, kAcst,
              kAlfa, kGhfs, kBeta, kHtcf, kMtcf, kGq, kWevp};
    // DEN1 takes a variable number, whereas KXYAH takes an offset into F.
    DEN1 = kDen;
    KXYAH = kArea;
    // Areas differ from cell to cell (0.6 in cell 1, 1.7 in cell 12), so a forgotten area or a
    // wrong cell shows in the sums. area() repeats this formula and has to change with it.
    fill(kArea, [](int i) { return 0.5f + 0.1f * static_cast<float>(i); });
    // A zone of two slabs and two rows; ambient 30/20 degrees, water in at 40.
    IG[1] = 2;
    IG[2] = 2;
    RG[1] = 2.0f;
    RG[2] = 101325.0f;
    RG[3] = 30.0f;
    RG[4] = 20.0f;
    RG[18] = 40.0f;
    // A Lewis factor of 1 makes the effective surface enthalpy equal to that of saturated air;
    // tests of the general formula set another value.
    RG[30] = 1.0f;
    NULLPR = true;
    // Comes last because it derives the ambient state from the settings above and checks the zone
    // sizes and the stored names.
    call(1, 2);
  }
  // Cell c of slab iz of variable n.
  float& at(int32_t n, int32_t iz, int32_t c) {
    for (std::size_t k = 0; k < slots_.size(); ++k)
      if (slots_[k] == n) return F[store(static_cast<int>(k) + 1) + (iz - 1) * kNfm + c];
    // An unknown number fails the test but still returns a valid reference, so the caller can run
    // on to the report.
    ADD_FAILURE() << "variable " << n << " not laid out";
    return F[0];
  }
  // The module takes its group and section from globals, not arguments, so the rest of its input
  // must be in place before this is called.
  static void call(int32_t igr, int32_t isc) {
    IGR = igr;
    ISC = isc;
    NOFUGR();
  }
  static float area(int c) { return 0.5f + 0.1f * static_cast<float>(c); }
  std::vector<int32_t> slots_;
};

TEST_F(Tower, AmbientStateOnTheWindowAndInTheSettings) {
  const moist_air::AmbientState& a = cooling_tower_words().ambient;
  EXPECT_NEAR(a.X, 0.010811f, 2E-6);
  EXPECT_FLOAT_EQ(BUOYD, a.DAMB);
  EXPECT_FLOAT_EQ(BFCA, a.DAMB);
  for (auto [name, value] : {std::pair{"CAMB= ", a.CAMB}, {"HAMB= ", a.HAMB}, {"DAMB= ", a.DAMB}}) {
    char line[40];
    // The width of 10 adds one blank to the one in the name, hence the two blanks in the literal
    // below. That literal pins the value itself, while this loop compares the module's text with
    // its own numbers.
    std::snprintf(line, sizeof line, "%s%10.3E", name, static_cast<double>(value));
    EXPECT_TRUE(window_has(line)) << line;
  }
  EXPECT_TRUE(window_has("CAMB=  1.070E-02"));
}

TEST_F(Tower, ZoneFieldsAtTheWaterTemperature) {
  // Sweep 2 of the run, slab 2 (in the zone): TWTR 35 and, in one cell, 50 (limited to 40).
  ISWEEP = 2;
  for (int c = 1; c <= kNxny; ++c) {
    // Cells 4 and 5 both lie in the zone's rows, so the limit on TWTR and the limit on C1 are each
    // exercised where the module works.
    at(kTwtr, 2, c) = c == 4 ? 50.0f : 35.0f;
    at(kTair, 2, c) = 31.0f;
    at(kC1, 2, c) = c == 5 ? 0.9f : 0.02f;  // cell 5 above saturation
    at(kBeta, 2, c) = 0.3f;
    at(kDen, 2, c) = 1.1f;
    at(3, 2, c) = 1.0f;
    at(5, 2, c) = 2.0f;
    at(7, 2, c) = -2.0f;
    // A saturation fraction cannot be negative, so -5 surviving proves that a row was skipped.
    at(kGcst, 2, c) = -5.0f;
  }
  call(19, 3);
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= kNy; ++iy) {
      const int c = cell(ix, iy);
      if (iy > 2) {
        EXPECT_EQ(at(kGcst, 2, c), -5.0f) << "rows above the zone untouched, cell " << c;
        continue;
      }
      const float tw = c == 4 ? 40.0f : 35.0f;
      const float cs = moist_air::saturation_fraction(tw, 101325.0f);
      const float c1 = c == 5 ? cs : 0.02f;
      EXPECT_FLOAT_EQ(at(kGcst, 2, c), cs);
      // GHST is stored relative to HAMB, the same zero as H1, so the two can be subtracted
      // directly to find GQ.
      EXPECT_NEAR(at(kGhst, 2, c), moist_air::enthalpy(cs, tw) - cooling_tower_words().ambient.HAMB, 0.05);
      EXPECT_FLOAT_EQ(at(kAcst, 2, c), moist_air::saturation_fraction(31.0f, 101325.0f));
      EXPECT_FLOAT_EQ(at(kC1, 2, c), c1) << "C1 limited to saturation";
      // Le = 1: the effective enthalpy at the surface is that of saturated air.
      EXPECT_NEAR(at(kGhfs, 2, c), at(kGhst, 2, c), 1E-5 * std::fabs(at(kGhst, 2, c)) + 0.01);
      // ALFA takes its heat capacity from C1 as it stood before the limit, but 1 - C1 from the
      // limited value. For cell 5 the capacity is 0.1 * 1004.832 + 0.9 * 1800.3, about 1720.8;
      // limiting C1 earlier would change it.
      const double old = c == 5 ? 0.9 : 0.02;
      EXPECT_NEAR(at(kAlfa, 2, c), ((1 - old) * 1004.832 + old * 1800.3) * 0.3 / (1 - c1), 1E-3);
      // The dry-air flux is the dry fraction times density times speed, the speed being sqrt(1 + 4
      // + 4) = 3: 0.98 * 1.1 * 3 = 3.234 where C1 is 0.02.
      EXPECT_NEAR(at(kAirf, 2, c), (1 - c1) * 1.1 * 3.0, 1E-5) << "U1 solved: all three";
    }
  }
}

TEST_F(Tower, LewisFactorAboveOneMovesTheSurfaceEnthalpy) {
  ISWEEP = 2;
  // The factor is set to 0.9 here; any value other than 1 brings the vapour-enthalpy term into
  // play.
  RG[30] = 0.9f;
  for (int c = 1; c <= kNxny; ++c) {
    at(kTwtr, 2, c) = 36.0f;
    at(kC1, 2, c) = 0.015f;
  }
  call(19, 3);
  const double tw = 36.0, le = 0.9, c1 = 0.015;
  const double cs = at(kGcst, 2, 1), gh = at(kGhst, 2, 1);
  // d is the evaporation driving force. With le = 1 the second term of the expected value drops
  // out and d + 1 = (1 - c1)/(1 - cs), so the result falls back to GHST.
  const double d = (cs - c1) / (1 - cs);
  const double expected = (le * (1 - c1) * gh / (1 - cs) - (le - 1) * d * (1800.3 * tw + 2501300.0)) / (d + le);
  EXPECT_NEAR(at(kGhfs, 2, 1), expected, 1E-5 * std::fabs(expected));
}

TEST_F(Tower, FirstSweepStartFieldsAndDistributions) {
  ISWEEP = 1;
  // The section fills just the current slab, so the start fields need one call per slab.
  for (int iz = 1; iz <= 3; ++iz) {
    go_to_slab(iz);
    call(19, 3);
  }
  const moist_air::AmbientState& a = cooling_tower_words().ambient;
  EXPECT_FLOAT_EQ(at(kTwtr, 3, 1), 30.0f) << "above the zone: TAMB";
  EXPECT_FLOAT_EQ(at(kTwtr, 1, 1), 40.0f) << "in the zone: TINI";
  EXPECT_FLOAT_EQ(at(kDen, 3, 5), a.DAMB);
  EXPECT_FLOAT_EQ(at(kC1, 3, 5), a.CAMB);
  EXPECT_FLOAT_EQ(at(kMtcf, 3, 5), 0.001f);
  EXPECT_FLOAT_EQ(at(kWflr, 1, cell(2, 2)), 2.0f) << "uniform";
  EXPECT_FLOAT_EQ(at(kWflr, 1, cell(2, 3)), 0.0f) << "rows above the zone";

  // Non-uniform: radii of the row centres over TOPFR 8 (equal widths), or BTMFR 6 for the inner
  // row and the rest for the outer one (IG(5) 1).
  struct Case {
    bool equal, linear, power;
    double r1, r2;
  };
  // Equal widths are 8/2 = 4, with centres at 2 and 6. Otherwise the inner row spans 0 to 6 and
  // the outer 6 to 8, with centres at 3 and 7. The last case sets both laws and expects the power
  // law to win.
  const Case cases[] = {{true, true, false, 2.0, 6.0},
                        {false, true, false, 3.0, 7.0},
                        {false, true, true, 3.0, 7.0}};
  for (const Case& k : cases) {
    LG[3] = true;
    LG[4] = k.equal;
    LG[7] = k.linear;
    LG[8] = k.power;
    IG[5] = 1;
    RG[26] = 6.0f;
    RG[27] = 8.0f;
    // The loop above left slab 3 current, and the inlet distribution is checked in slab 1. ISWEEP
    // is still 1, so each call writes the distribution afresh.
    go_to_slab(1);
    call(19, 3);
    const double r[2] = {k.r1, k.r2};
    for (int iy = 1; iy <= 2; ++iy) {
      // The linear law gives 0.6 * 2 * (1 + 2/8) = 1.5 at radius 2 and 2.1 at radius 6. Its factor
      // 0.6 keeps the mean over a full disc at RG(1), because 1 + r/R averages 5/3 there.
      const double w = k.power ? 0.35252 * 2.0 * (1 + std::pow(r[iy - 1], 1.3) / 8.0)
                               : 0.6 * 2.0 * (1 + r[iy - 1] / 8.0);
      EXPECT_NEAR(at(kWflr, 1, cell(3, iy)), w, 1E-5) << "row " << iy << " equal " << k.equal;
    }
  }
  // Non-uniform without a law: the distribution is not written.
  LG[7] = LG[8] = false;
  at(kWflr, 1, 1) = -1.0f;
  call(19, 3);
  EXPECT_EQ(at(kWflr, 1, 1), -1.0f);
}

// The hand march down the zone (slab 2, then slab 1) of the same fields.
struct Column {
  // Indexed by slab and cell, both from 1; slab 0 and cell 0 stay unused.
  double twtr[3][13], wflr[3][13], wevp[3][13];
};

class TowerMarch : public Tower {
 protected:
  // The march overwrites TWTR, WFLR and WEVP, so call this again before each march. GCST, C1, BETA
  // and GQ vary by cell or slab to expose a wrong index; WEVP starts at -3 to show whether it was
  // written.
  void column() {
    for (int iz = 1; iz <= 3; ++iz) {
      for (int c = 1; c <= kNxny; ++c) {
        at(kGcst, iz, c) = 0.04f + 0.002f * static_cast<float>(iz);
        at(kC1, iz, c) = 0.012f + 0.0005f * static_cast<float>(c);
        at(kBeta, iz, c) = 0.2f + 0.01f * static_cast<float>(c);
        at(kGq, iz, c) = 3000.0f + 400.0f * static_cast<float>(c) + 100.0f * static_cast<float>(iz);
        at(kTwtr, iz, c) = 36.0f;
        at(kWflr, iz, c) = 2.0f;
        at(kWevp, iz, c) = -3.0f;
      }
    }
    // These two heats would move the water by hundreds of degrees, so the limits at 30 and 40 must
    // act.
    at(kGq, 1, cell(2, 1)) = 4.0E6f;   // cooled below TAMB
    at(kGq, 2, cell(3, 2)) = -4.0E6f;  // warmed above TINI
  }
  // Reads the fields as they stand before the march, so it has to run before call(19, 7).
  Column hand(bool no_evaporation) {
    Column h{};
    for (int c = 1; c <= kNxny; ++c) {
      double t_above = 40.0, w_above = 2.0;
      // Water falls from slab 2 to slab 1, each slab starting from the limited temperature and the
      // reduced flow of the one above.
      for (int iz = 2; iz >= 1; --iz) {
        const double a = area(c), g = at(kGcst, iz, c), c1 = at(kC1, iz, c), b = at(kBeta, iz, c);
        // Evaporation in kg/s. In cell 1 of slab 2: 0.6 * 0.0315 * (0.21/0.9875)/0.956 = 0.0042,
        // so the flow drops from 2 to 1.9958.
        double e = a * (g - c1) * (b / (1 - c1)) / (1 - g);
        double heat = at(kGq, iz, c) * a;
        // Evaporated water carries its own heat away at the old TWTR, and that part does not cool
        // what remains. In cell 1 of slab 2, 2160 W less 632 W leaves about 1528 W.
        if (no_evaporation) e = 0;
        else heat -= e * kCpWater * at(kTwtr, iz, c);
        // Divides by the cell's stored WFLR, not by w_above; the tolerance of 2E-5 degrees is fine
        // enough to tell them apart. For cell 1 of slab 2, 1528/(2 * 4179) = 0.183, giving 39.817
        // degrees.
        const double dt = heat / (at(kWflr, iz, c) * kCpWater);
        h.twtr[iz][c] = std::min(std::max(t_above - dt, 30.0), 40.0);
        h.wflr[iz][c] = w_above - e;
        h.wevp[iz][c] = no_evaporation ? -3.0 : e;
        t_above = h.twtr[iz][c];
        w_above = h.wflr[iz][c];
      }
    }
    return h;
  }
};

TEST_F(TowerMarch, WaterFallsDownTheColumnAsByHand) {
  for (bool no_evaporation : {false, true}) {
    SCOPED_TRACE(no_evaporation ? "LG(6)" : "evaporating");
    column();
    LG[6] = no_evaporation;
    const Column h = hand(no_evaporation);
    // Sweep 3 is neither the last sweep nor next to a print sweep, so the call marches without
    // print-outs.
    ISWEEP = 3;
    LSWEEP = 100;
    NPRINT = 1000;
    // One call marches the whole column, whichever slab is current.
    call(19, 7);
    for (int iz = 1; iz <= 2; ++iz) {
      for (int ix = 1; ix <= kNx; ++ix) {
        for (int iy = 1; iy <= kNy; ++iy) {
          const int c = cell(ix, iy);
          if (iy > 2) {
            EXPECT_EQ(at(kTwtr, iz, c), 36.0f) << "rows above the zone";
            continue;
          }
          EXPECT_NEAR(at(kTwtr, iz, c), h.twtr[iz][c], 2E-5) << "slab " << iz << " cell " << c;
          EXPECT_NEAR(at(kWflr, iz, c), h.wflr[iz][c], 1E-6) << "slab " << iz << " cell " << c;
          EXPECT_NEAR(at(kWevp, iz, c), h.wevp[iz][c], 1E-7) << "slab " << iz << " cell " << c;
        }
      }
    }
    // Exact equality holds because limiting assigns the bound itself.
    EXPECT_EQ(at(kTwtr, 1, cell(2, 1)), 30.0f) << "limited to TAMB";
    EXPECT_EQ(at(kTwtr, 2, cell(3, 2)), 40.0f) << "limited to TINI";
    EXPECT_EQ(at(kTwtr, 3, cell(1, 1)), 40.0f) << "the slab above the zone holds the inlet";
    EXPECT_EQ(at(kWflr, 3, cell(1, 1)), 2.0f);
  }
}

TEST_F(TowerMarch, WaterCooledIsTheHeatGivenToTheAir) {
  // No evaporation, a constant water flow and no limits reached: per column the water gives up
  // RG(1)*cp*(TINI - T_out) = the sum of GQ*A over its slabs.
  column();
  // Replaces the two extreme heats from column(): once a temperature is limited, the heat balance
  // no longer closes.
  at(kGq, 1, cell(2, 1)) = 3000.0f;
  at(kGq, 2, cell(3, 2)) = 3000.0f;
  LG[6] = true;
  ISWEEP = 3;
  LSWEEP = 100;
  NPRINT = 1000;
  call(19, 7);
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) {
      const int c = cell(ix, iy);
      // For cell 1, (3500 + 3600) * 0.6 = 4260 W, a drop of 0.51 degrees. The tolerance comes to
      // about 1E-5 degrees, only a few float steps at 40.
      const double to_air = (at(kGq, 1, c) + at(kGq, 2, c)) * area(c);
      const double cooled = 2.0 * kCpWater * (40.0 - at(kTwtr, 1, c));
      EXPECT_NEAR(cooled, to_air, 2E-5 * to_air) << "cell " << c;
      EXPECT_EQ(at(kWflr, 1, c), 2.0f);
    }
  }
}

TEST_F(TowerMarch, ZeroWaterFlowLeavesTheTemperatureFinite) {
  column();
  // The temperature drop divides by this flow, so zero needs its own branch. Slab 1 is checked
  // too, because it starts from the temperature passed down.
  at(kWflr, 2, 1) = 0.0f;
  ISWEEP = 3;
  LSWEEP = 100;
  NPRINT = 1000;
  call(19, 7);
  EXPECT_EQ(at(kTwtr, 2, 1), 40.0f) << "no water in the cell: the water above passes unchanged";
  EXPECT_TRUE(std::isfinite(at(kTwtr, 1, 1)));
}

TEST_F(Tower, PerformanceTotalsAreTheSumsOfTheFields) {
  ISWEEP = 2;
  for (int iz = 1; iz <= 2; ++iz) {
    for (int c = 1; c <= kNxny; ++c) {
      at(kTwtr, iz, c) = 31.0f + 0.5f * static_cast<float>(c);
      at(kWflr, iz, c) = 1.5f + 0.01f * static_cast<float>(c);
      at(kDen, iz, c) = 1.1f;
      at(7, iz, c) = 0.5f + 0.05f * static_cast<float>(c);
      at(14, iz, c) = 1000.0f * static_cast<float>(c);
      at(kC1, iz, c) = 0.02f;
    }
  }
  // The zone's bottom slab supplies the leaving water and its top slab the leaving air, so the
  // section must run on both before the totals are complete.
  go_to_slab(1);
  call(19, 6);
  go_to_slab(2);
  call(19, 6);
  double area = 0, heat = 0, water = 0, mass = 0, h = 0, vapour = 0, dry = 0;
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) {
      const int c = cell(ix, iy);
      area += this->area(c);
      // The outlet temperature is weighted by area, not by water flow.
      heat += at(kTwtr, 1, c) * this->area(c);
      water += at(kWflr, 1, c) * this->area(c);
      const double m = at(kDen, 2, c) * at(7, 2, c) * this->area(c);
      mass += m;
      h += m * at(14, 2, c);
      vapour += m * at(kC1, 2, c);
      dry += (1 - at(kC1, 2, c)) * m;
    }
  }
  const TowerTotals& s = cooling_tower_words().totals;
  // Applies to the flows and the area; TOUTLET is a mean and WATEVAPR a ratio, so neither carries
  // it.
  const double f = 2.0;  // U1 solved
  const double camb = cooling_tower_words().ambient.CAMB;
  EXPECT_NEAR(s.TOUTLET, heat / area, 1E-5);
  EXPECT_NEAR(s.outgoing, water * f, 1E-5);
  EXPECT_NEAR(s.AREA, area * f, 1E-5);
  EXPECT_NEAR(s.AIRMSFLX, mass * f, 1E-5);
  EXPECT_NEAR(s.AIRWRMUP, h * f, 1E-6 * h * f);
  EXPECT_NEAR(s.DRYAIRMF, dry * f, 1E-5);
  // Vapour leaving minus what the same mass of moist air would hold at CAMB, that is, the water
  // picked up in the tower.
  EXPECT_NEAR(s.CONLOSS, vapour * f - camb * mass * f, 1E-5);
  EXPECT_NEAR(s.WATCOOL, 2.0 * kCpWater * area * f * (40.0 - heat / area), 1E-5 * s.WATCOOL);
  EXPECT_NEAR(s.WATEVAPR, 100.0 * s.CONLOSS / s.outgoing, 1E-4);
  // GQ of the zone's rows from the surface enthalpy.
  EXPECT_FLOAT_EQ(at(kGq, 2, 1), (at(kGhfs, 2, 1) - at(14, 2, 1)) * at(kHtcf, 2, 1));
}

TEST_F(Tower, PrintOutsLineByLine) {
  // The input tables when the next sweep is a print sweep, the performance at the last.
  RG[5] = 10.0f;
  RG[21] = 1.5f;
  LG[1] = LG[2] = true;
  LSWEEP = 10;
  NPRINT = 5;
  // Sweep 5 is the next multiple of NPRINT, so sweep 4 prints the input tables; sweep 10 equals
  // LSWEEP and prints the performance.
  ISWEEP = 4;
  call(19, 7);
  ISWEEP = 10;
  cooling_tower_words().totals.TOUTLET = 32.0f;
  // Water in is RG(1) * AREA = 2 * 4 = 8, and 8 - 6 gives the loss of 2. The dry-air flow stays
  // zero, for which L/GDRY must print as 0 and not as infinity.
  cooling_tower_words().totals.AREA = 4.0f;
  cooling_tower_words().totals.outgoing = 6.0f;
  call(19, 7);
  const std::vector<std::string> lines = printed();
  for (const char* text :
       {"PRINT-OUT OF INITIAL DATA INPUT", "     WFLR= 2.000000E+00     PAMB= 1.013250E+05",
        "     TINI= 4.000000E+01     WAMB= 1.000000E+01", "WATER DISTRIBUTION SET TO UNIFORM",
        "PRINT-OUT OF INPUT GEOMETRY DATA", "    FILLH= 1.500000E+00    ELIMH= 0.000000E+00",
        "PRINT-OUT OF MAIN TOWER-PERFORMANCE DATA",
        "  TOUTLET= 3.200000E+01   TINLET= 4.000000E+01",
        "  WATLOSS= 2.000000E+00   L/GDRY= 0.000000E+00",
        " WTRFLRIN= 8.000000E+00 WTRFLROU= 6.000000E+00", " DRYAIRMF= 0.000000E+00"})
    EXPECT_TRUE(has_line(lines, text)) << text;
}

TEST_F(Tower, ZoneCoefficientsAndSources) {
  // The current slab 2: WFLR 2, dry-air flux 4 (r = 0.5), C1 0.02, GCST 0.05, density 1.2, W1 3.
  for (int c = 1; c <= kNxny; ++c) {
    at(kWflr, 2, c) = 2.0f;
    at(kAirf, 2, c) = 4.0f;
    at(kC1, 2, c) = 0.02f;
    at(kGcst, 2, c) = 0.05f;
    at(kDen, 2, c) = 1.2f;
    // Negative on purpose: the drag coefficients below expect the magnitude 3, since a coefficient
    // must not turn negative when the flow reverses.
    at(7, 2, c) = -3.0f;
    at(3, 2, c) = 1.5f;
    at(kGhfs, 2, c) = 7.0f;
  }
  at(kAirf, 2, 2) = 0.0f;  // still air
  RG[14] = 1.5f, RG[15] = 0.6f;  // HRLDA, HRN
  RG[12] = 2.0f, RG[13] = 0.4f;  // VPLDA, VPN
  RG[21] = 1.6f;                 // FILLH
  RG[19] = 3.0f;                 // VELIM
  RG[20] = 0.5f;                 // VSTRT
  RG[30] = 1.1f;
  // The group is HRLDA times WFLR times the water-to-air ratio 2/4, so beta = 1.5 ** 0.6, about
  // 1.275. With Le 1.1 the heat coefficient is then about 1.473.
  const double beta = std::pow(1.5 * 2.0 * 0.5, 0.6);
  const double htcf = beta * ((0.05 - 0.02) / 0.95 + 1.1) / 0.98;

  current_patch("RAIN1");
  call(13, 2);
  EXPECT_NEAR(co(1), htcf, 1E-5);
  EXPECT_NEAR(at(kHtcf, 2, 1), htcf, 1E-5);
  EXPECT_TRUE(std::isfinite(co(2))) << "still air";
  // This call stores MTCF, about 1.342, which the vapour source of section 16 reads further down,
  // so it must come first.
  call(13, 3);
  EXPECT_NEAR(co(1), beta / 0.95, 1E-5);
  EXPECT_NEAR(at(kMtcf, 2, 1), beta / 0.95, 1E-5);

  current_patch("FILL");
  INDVAR = 7;
  call(13, 4);
  // Half the speed times density times (VPLDA * ratio + VPN), spread over the fill height: 1.5 *
  // 1.4 * 1.2/1.6 = 1.575.
  EXPECT_NEAR(co(1), 0.5 * 3.0 * (2.0 * 0.5 + 0.4) * 1.2 / 1.6, 1E-5);
  current_patch("ELIM");
  call(13, 8);
  EXPECT_NEAR(co(1), 0.5 * 3.0 * 1.2 * 3.0, 1E-5);

  // The inlet loss: U1 solved, so any patch and U1 or V1; W1 gets nothing.
  current_patch("SIDE");
  INDVAR = 3;
  call(13, 7);
  EXPECT_NEAR(co(1), 0.5 * 0.5 * 1.2 * 1.5, 1E-6);
  // Clears the 0.45 left by the U1 call, so a section that writes nothing cannot pass.
  fill(kCo, [](int) { return -88.0f; });
  INDVAR = 7;
  call(13, 7);
  EXPECT_EQ(co(1), 0.0f) << "no loss applies: 0, not the handed-over marker made positive";

  current_patch("MASRC");
  INDVAR = kC1;
  call(13, 16);
  // The evaporating flux, 0.03 * 1.342/0.98, about 0.041. The sections after it give fixed values
  // instead: saturation, the ambient vapour and the surface enthalpy.
  EXPECT_NEAR(val(1), (0.05 - 0.02) * at(kMtcf, 2, 1) / 0.98, 1E-6);
  call(13, 19);
  EXPECT_FLOAT_EQ(val(1), 0.05f);
  call(13, 15);
  EXPECT_FLOAT_EQ(val(1), cooling_tower_words().ambient.CAMB);
  INDVAR = 14;
  call(13, 18);
  EXPECT_FLOAT_EQ(val(1), 7.0f);
}

TEST_F(Tower, StillAirKeepsTheCoefficientsFinite) {
  for (int c = 1; c <= kNxny; ++c) {
    at(kWflr, 2, c) = 2.0f;
    at(kAirf, 2, c) = 0.0f;  // a start from rest
    at(kGcst, 2, c) = 0.05f;
    at(kDen, 2, c) = 1.2f;
  }
  RG[6] = 1.0f, RG[7] = 0.8f;   // HSLDA, HSN
  RG[8] = 0.2f, RG[9] = 1.0f;   // VSN, VSLDA
  current_patch("SPRAY");
  INDVAR = 3;
  call(13, 11);
  // The zero air flux is replaced by STILL_AIR_FLUX in the ratio. C1 is 0 and Le 1, which leaves
  // 0.05/0.95 + 1 as the last factor; the tolerance is relative because the value is large.
  EXPECT_NEAR(co(1), std::pow(2.0 * 2.0 / STILL_AIR_FLUX, 0.8) * (0.05 / 0.95 + 1.0), 1E-3 * co(1));
  call(13, 1);
  EXPECT_EQ(co(1), 0.0f) << "no air speed, no drag";
}

TEST_F(Tower, DensityAndViscosity) {
  // The property sections write at the offset KPROP, so this makes val() read their result.
  KPROP = kVal;
  for (int c = 1; c <= kNxny; ++c) {
    at(kC1, 2, c) = 0.02f;
    at(14, 2, c) = 1000.0f * static_cast<float>(c) - 6000.0f;
  }
  at(14, 2, 12) = 1.0E6f;  // far above TINI
  call(9, DENST1);
  const moist_air::AmbientState& a = cooling_tower_words().ambient;
  for (int c = 1; c <= kNxny; ++c) {
    // At C1 0.02 the latent part, 50026, takes most of HAMB, about 57150. Cells 1 to 11 therefore
    // come out at roughly 2 to 12 degrees and are raised to 30, while cell 12 is cut to 40.
    const float t = std::min(std::max(moist_air::temperature(0.02f, a.HAMB + at(14, 2, c)), 30.0f), 40.0f);
    EXPECT_FLOAT_EQ(at(kTair, 2, c), t) << c;
    EXPECT_FLOAT_EQ(val(c), std::min(moist_air::density(0.02f, t, 101325.0f), a.DAMB)) << c;
  }
  EXPECT_EQ(at(kTair, 2, 12), 40.0f);

  // Viscosity: the zone's rows RG(35), above them the layer's RG(36) while the slab lies in it.
  RG[35] = 0.5f;
  RG[36] = 3.0f;
  RG[40] = 100.0f;
  IG[6] = 3;
  KZZG = 11950;
  // The height of slab 2. At 20 it lies below the layer top RG(40) = 100 and row 3 gets RG(36); at
  // 200 it lies above and gets 1.0E-5.
  F[KZZG + 2] = 20.0f;
  call(9, VISCLM);
  EXPECT_EQ(val(cell(2, 2)), 0.5f);
  EXPECT_EQ(val(cell(2, 3)), 3.0f);
  F[KZZG + 2] = 200.0f;
  call(9, VISCLM);
  EXPECT_EQ(val(cell(2, 3)), 1.0E-5f);
  IG[6] = 2;  // from slab 2 on: by the density
  // The densities lie on either side of DAMB, about 1.16. Cell 1 is in the zone's rows yet gets
  // 1.0E-5, so from slab IG(6) on the density decides and not the row.
  for (int c = 1; c <= kNxny; ++c) at(kDen, 2, c) = c == 1 ? 2.0f : 0.5f;
  call(9, VISCLM);
  EXPECT_EQ(val(1), 1.0E-5f);
  EXPECT_EQ(val(2), 0.5f);
}

TEST_F(Tower, BadSettingsStopNamingThem) {
  struct Case {
    const char* what;
    // The grid has three slabs and three rows, so 4 is one too many for either; a ring of 3 rows
    // fits the grid but not the two-row zone.
    int32_t ig1, ig2, ig5;
    bool rings;
    const char* gone;  // a variable left unstored
    int32_t section;
    const char* line;
  };
  const Case cases[] = {
      {"zone above the grid", 4, 2, 0, false, nullptr, 0, "IG(1) = 4, the slabs of the water zone"},
      {"rows beyond NY", 2, 4, 0, false, nullptr, 0, "IG(2) = 4, the rows of the water zone"},
      {"outer ring wider than the zone", 2, 2, 3, true, nullptr, 0, "IG(5) = 3, the rows of the outer ring"},
      {"a tower variable not stored", 2, 2, 0, false, "GQX", 0, "variable GQ is not stored"},
      {"a fill zone without height", 2, 2, 0, false, nullptr, 4, "patch FILL: the zone height FILLH (RG(21)) is zero"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Starts each case from a fresh fixture, so that one bad setting or renamed variable cannot
    // cause the next case's stop.
    TearDown();
    SetUp();
    IG[1] = k.ig1;
    IG[2] = k.ig2;
    IG[5] = k.ig5;
    LG[3] = k.rings;
    // The module looks its variables up by name, so renaming GQ has the same effect as not storing
    // it.
    if (k.gone != nullptr) NAME[kGq] = k.gone;
    if (k.section != 0) current_patch("FILL");
    // Section 0 stands for the set-up checks of group 1; the fill height is checked when its
    // coefficient is asked for, in group 13.
    EXPECT_EQ(stop_of([&] { call(k.section == 0 ? 1 : 13, k.section == 0 ? 2 : k.section); }), 1);
    EXPECT_TRUE(stopped_with(k.line)) << stop_text();
  }
}

}  // namespace
}  // namespace braxo
