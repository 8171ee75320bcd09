// NOXGR: nitric oxide (NO1) and hydrogen cyanide (HCN1) on the flow of the coal-combustion
// application: thermal NO, fuel nitrogen released as HCN with the volatiles, NO from the char
// nitrogen as the char burns, and the homogeneous and heterogeneous conversion and reduction
// reactions. The sources reach NO1 and HCN1 through patches of fixed names whose COVAL
// coefficient or value is TLPX (group 13 sections 1 and 12).
#include "apps/coal_nox.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/coal_combustion.hpp"
#include "control/main_loop_words.hpp"
#include "apps/coal_properties.hpp"
#include "apps/coal_rates.hpp"
#include "control/storage_requests.hpp"
#include "models/patches/patch_support.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

using patch_models::over_range;

constexpr std::string_view SET = "ZEPLAN";

// A slab that is not stored reads as 0, so the formulas run on when an optional species is left
// out.
float at(const float* field, int64_t c) { return field ? field[c] : 0.0f; }
bool named(std::string_view lead) { return CURPAT.view().starts_with(lead); }
// A fraction a little below 0 counts as none under a root.
float root(float x) { return std::sqrt(std::max(x, 0.0f)); }

// Gives 0 both for an unknown name and for a known one without storage, so later tests against 0
// cover the two cases.
int32_t stored(std::string_view name) {
  const int32_t n = IVARNM(name);
  return n != 0 && LSTORD(n) ? n : 0;
}

// The names must be looked up before the constants are chosen, because the choice between the two
// pairs of nitrogen and carbon items depends on whether YO2 is stored.
void start_of_run(CoalNoxWords& x, bool first_section) {
  CoalNoxVariables& v = x.var;
  const std::pair<const char*, int32_t*> names[] = {
      {"NO1", &v.NO1},   {"HCN1", &v.HCN1}, {"N21", &v.N21},   {"OXI1", &v.OXI1},
      {"PRO1", &v.PRO1}, {"CHA2", &v.CHA2}, {"VRAT", &v.VRAT}, {"VOL1", &v.VOL1},
      {"BOUT", &v.BOUT}, {"YO2", &v.YO2},   {"YN2", &v.YN2}};
  for (auto [name, word] : names) *word = stored(name);
  // The two species the module solves for; without them it would run and print nothing.
  if (v.NO1 == 0 || v.HCN1 == 0) {
    const std::string missing = v.NO1 == 0 && v.HCN1 == 0 ? "NO1 and HCN1 are"
                                : v.NO1 == 0              ? "NO1 is"
                                                          : "HCN1 is";
    model_stop("NOXGR: NOXCAL is set, but the NOx variable " + missing + " not stored",
               "store and solve NO1 and HCN1, or leave NOXCAL out");
  }
  CoalNoxSettings& s = x.settings;
  const std::pair<const char*, float*> reals[] = {
      {"YNCOAL", &s.YNCOAL}, {"INCOAL", &s.INCOAL}, {"RENDNH", &s.RENDNH},
      {"TSAPAR", &s.TSAPAR}, {"CHAMIN", &s.CHAMIN}, {"YNDRY", &s.YNDRY},
      {"YCDRY", &s.YCDRY}};
  for (auto [item, word] : reals) SPDGTR(SET, item, *word);
  // With the coal analysis the dry-basis fractions give the coal's nitrogen and carbon.
  x.yn = v.YO2 != 0 ? s.YNDRY : s.YNCOAL;
  x.yc = v.YO2 != 0 ? s.YCDRY : s.INCOAL;
  // The work store is requested at the START_STORAGE section alone; a later entry in group 1 reads
  // names and settings again but keeps the store it already has.
  if (first_section) GXMAKE(x.RSP1, NX * NY, "RSP1");
  x.global_rate = LG[5];
}

// The mixture molecular weight of each cell of the slab into the work store.
const float* mixture_weights(const CoalNoxWords& x) {
  // The species numbers and the H/C ratio belong to coal_words, not to x, so C5GR must have done
  // its own group 1 work before a rate is evaluated.
  const CoalVariables& v = coal_words.var;
  const auto [ychx, yo2, yn2, yco, yco2, yh2o] = gas_species(v);
  const float hc = coal_words.constants.x;
  // RSP1 is the location before the first word, hence the loop from 1. The store is refilled on
  // each call, so the returned pointer describes the slab of the latest call.
  float* mw = F + x.RSP1;
  for (int32_t i = 1; i <= NXNY; ++i)
    mw[i] = mixture_weight(hc, at(ychx, i), at(yo2, i), at(yn2, i), at(yco, i), at(yco2, i),
                           at(yh2o, i));
  return mw;
}

// The cell's state the rates read.
struct CoalNoxCell {
  // Filled by position in CoalNoxFields::cell: keep the order there and here the same, since all
  // members are floats and a swap would compile. The species are mass fractions.
  float t, rho, yo2, yn2, no, hcn, mw;
};

struct CoalNoxFields {
  SlabTemperature t1;
  const float *den1, *yo2, *yn2, *no, *hcn, *mw;
  CoalNoxCell cell(int64_t c) const {
    // Without a density slab the uniform setting RHO1 stands in; a species without a slab counts
    // as 0.
    return {t1[c],     den1 ? den1[c] : RHO1, at(yo2, c), at(yn2, c), at(no, c), at(hcn, c),
            mw[c]};
  }
};

// Besides collecting pointers this recomputes the molecular weight over the whole slab, so call it
// once per patch and outside the cell loop.
CoalNoxFields fields(const CoalNoxWords& x) {
  const CoalNoxVariables& v = x.var;
  return {coal_temperature(1), gas_density_slab(),  stored_slab(v.YO2), stored_slab(v.YN2),
          stored_slab(v.NO1), stored_slab(v.HCN1), mixture_weights(x)};
}

// The rate of oxidation of the fuel nitrogen (FUELFORM) and of its reduction by NO (FUELRHOM):
// R1 rho exp(E/(T + 0.1)).
constexpr float FUELFORM_EXPONENT = -33716.0f, FUELRHOM_EXPONENT = -30194.0f;
float fuel_factor(const CoalNoxCell& s, float r1, float exponent) {
  return r1 * s.rho * std::exp(exponent / (s.t + 0.1f));
}

// The value towards which the coefficient draws NO. In the Zeldovich form, with TINY negligible,
// rho and A cancel and leave 900 k2 (YN2/28)(YO2/32)/NO. Multiplied by thermal_no_coefficient it
// gives rho^1.5 A B 30 YN2/28, a formation rate free of NO, so the two functions must be changed
// together.
float thermal_no_value(const CoalNoxCell& s, bool global_rate) {
  if (!(s.t > 0.0f)) return 0.0f;  // no temperature, no thermal NO
  if (global_rate) {
    const float tp = 1.988995f * s.t + TINY;
    // The 900 is 30 squared, from NO in moles. At T = 2000, YO2 = 0.05, YN2 = 0.7 and NO = 1E-4
    // the value is about 9.8E-6, below NO, so NO is destroyed; value and NO meet near 3.1E-5.
    return (s.yo2 / 32.0f) * 1.36E14f * std::exp(-75400.0f / tp) * (s.yn2 / 28.0f) /
           ((s.no / 900.0f) * 3.1E13f * std::exp(-334.0f / tp) + TINY);
  }
  const ThermalNo z = thermal_no(s.t, s.yo2, s.yn2, s.no, s.mw);
  const float rho15 = std::pow(s.rho, 1.5f);
  return rho15 * (s.yn2 * z.a / 28.0f) * z.b * 30.0f / (TINY + z.c * rho15);
}

float thermal_no_coefficient(const CoalNoxCell& s, bool global_rate) {
  // Same guard as in the value. The negated comparison also catches a NaN temperature, and it
  // keeps 0 out of the divisions by t.
  if (!(s.t > 0.0f)) return 0.0f;
  if (global_rate) {
    const float tp = 1.988995f * s.t + TINY;
    const float a = 0.0009474f / (TINY + s.t) * std::exp(-119800.0f / tp);
    const float b = 6.43E9f * s.t * std::exp(-6250.0f / tp);
    const float c = 3.1E13f * std::exp(-334.0f / tp);
    const float e = 1.55E9f * s.t * std::exp(-38640.0f / tp);
    // NO and O2 compete in the last divisor; TINY keeps it from 0 in a cell that has neither.
    return root(s.rho * s.rho * s.rho * (s.yo2 / 32.0f) * a * 0.001f) * 0.06666667f * c * e *
           s.no / (s.no * c / 30.0f + s.yo2 * b / 32.0f + TINY);
  }
  const ThermalNo z = thermal_no(s.t, s.yo2, s.yn2, s.no, s.mw);
  // Proportional to NO, so coefficient times NO, the destruction, grows as NO squared.
  return std::pow(s.rho, 1.5f) * (z.a / (z.b * z.k2)) * s.no / 30.0f;
}

// The patch name selects the formula and INDVAR the species. A patch of another name, or one met
// while another variable is solved, leaves VAL untouched. The tests against 0 stop an INDVAR of 0
// from matching a variable that is not stored.
void values(CoalNoxWords& x) {
  const CoalNoxVariables& v = x.var;
  const bool no = INDVAR == v.NO1 && v.NO1 != 0, hcn = INDVAR == v.HCN1 && v.HCN1 != 0;
  if (!no && !hcn) return;
  float* val = F + L0F(VAL);
  // Nitrogen released per unit of carbon. A coal with no carbon given releases none, instead of
  // dividing by 0.
  const float ratio = x.yc != 0.0f ? x.yn / x.yc : 0.0f;
  const float* vrat = stored_slab(v.VRAT);
  if (named("THERMLNO")) {
    if (!no) return;
    const CoalNoxFields f = fields(x);
    over_range([&](int64_t c) { val[c] = thermal_no_value(f.cell(c), x.global_rate); });
  } else if (named("HCN2FORM")) {
    if (!hcn) return;
    const float yvol = coal_words.settings.YVOL;
    // 1.928571 is 27/14, the mass of HCN per mass of nitrogen. With N/C = 0.02 and YVOL = 0.5 the
    // value is 0.0193 times VRAT.
    over_range([&](int64_t c) { val[c] = ratio * yvol * 1.928571f * at(vrat, c); });
  } else if (named("HCNFORM")) {
    if (!hcn) return;
    over_range([&](int64_t c) { val[c] = ratio * 1.928571f * at(vrat, c); });
  } else if (named("HETNOFOR")) {
    if (!no) return;
    const float* cha2 = stored_slab(v.CHA2);
    const float* bout = stored_slab(v.BOUT);
    // Below CHAMIN the char counts as burnt out and gives no NO; an unstored CHA2 reads as 0, so a
    // positive CHAMIN then shuts the source. 2.142857 is 30/14, NO per nitrogen, and RENDNH scales
    // the yield.
    for (int32_t i = 1; i <= NXNY; ++i)
      val[i] = at(cha2, i) < x.settings.CHAMIN
                   ? 0.0f
                   : ratio * 2.142857f * x.settings.RENDNH * at(bout, i);
  } else if (named("FUELFORM") || named("FUELRHOM")) {
    const bool form = named("FUELFORM");
    const CoalNoxFields f = fields(x);
    const float* r1 = F + L0F(stdvar::R1);
    over_range([&](int64_t c) {
      const CoalNoxCell s = f.cell(c);
      float rate = 0.0f;
      // A sink, hence the sign. The divisor is the partner's molar mass, 30 for HCN and 27 for NO,
      // because the solved species' own mass cancels: 27 (HCN/27)(NO/30) = HCN NO/30.
      if (!form) rate = -(3.0E12f / (hcn ? 30.0f : 27.0f)) * s.hcn * s.no * s.mw;
      else if (!LZSLD(static_cast<int32_t>(c))) rate = 1.0E10f * s.hcn * 30.0f / 27.0f;
      val[c] = rate * fuel_factor(s, r1[c], form ? FUELFORM_EXPONENT : FUELRHOM_EXPONENT);
    });
  } else if (named("FUELRHET")) {
    // The heterogeneous reduction on char is all in its coefficient: the value is 0, so that
    // the coefficient draws NO to zero.
    if (no) over_range([&](int64_t c) { val[c] = 0.0f; });
  }
}

// HCN2FORM, HCNFORM and HETNOFOR have no branch here, so their coefficients stay as they were; of
// these patches just the value is computed.
void coefficients(CoalNoxWords& x) {
  const CoalNoxVariables& v = x.var;
  const bool no = INDVAR == v.NO1 && v.NO1 != 0, hcn = INDVAR == v.HCN1 && v.HCN1 != 0;
  if (!no && !hcn) return;
  float* co = F + L0F(CO);
  if (named("THERMLNO")) {
    if (!no) return;
    const CoalNoxFields f = fields(x);
    over_range([&](int64_t c) { co[c] = thermal_no_coefficient(f.cell(c), x.global_rate); });
  } else if (named("FUELFORM")) {
    if (!hcn) return;
    const CoalNoxFields f = fields(x);
    const float* r1 = F + L0F(stdvar::R1);
    over_range([&](int64_t c) {
      const float k = LZSLD(static_cast<int32_t>(c)) ? 0.0f : 1.0E10f;
      co[c] = k * fuel_factor(f.cell(c), r1[c], FUELFORM_EXPONENT);
    });
  } else if (named("FUELRHOM")) {
    const CoalNoxFields f = fields(x);
    const float* r1 = F + L0F(stdvar::R1);
    over_range([&](int64_t c) {
      const CoalNoxCell s = f.cell(c);
      // The solved species is left out of its own coefficient: HCN gets one proportional to NO,
      // and NO one proportional to HCN.
      const float k = hcn ? 6.6666672E10f * s.no * s.mw : 1.1111111E11f * s.hcn * s.mw;
      co[c] = k * fuel_factor(s, r1[c], FUELRHOM_EXPONENT);
    });
  } else if (named("FUELRHET")) {
    if (!no) return;
    const float* mw = mixture_weights(x);
    const float* p1 = stored_slab(stdvar::P1);
    const SlabTemperature t2 = coal_temperature(2);
    const float* r2 = F + L0F(stdvar::R2);
    const float* cha2 = stored_slab(v.CHA2);
    // Evaluated at the particle temperature, since the reaction is on the char surface. An
    // unstored P1 leaves PRESS0 alone, and an unstored CHA2 makes the coefficient 0.
    for (int32_t i = 1; i <= NXNY; ++i)
      co[i] = (at(p1, i) + PRESS0) / 101000.0f * std::exp(-17445.953f / (t2[i] + 0.001f)) *
              x.settings.TSAPAR * 230.0f * (mw[i] / 28.0f) * 30.0f * 0.001f * r2[i] * RHO2 *
              1000.0f * at(cha2, i);
  }
}

// At the end of the run's last sweep: NO1 and HCN1 in parts per million by volume.
void parts_per_million(const CoalNoxWords& x) {
  const CoalNoxVariables& v = x.var;
  const float* mw = mixture_weights(x);
  float* hcn = v.HCN1 != 0 ? F + L0F(v.HCN1) : nullptr;
  float* no = v.NO1 != 0 ? F + L0F(v.NO1) : nullptr;
  for (int32_t i = 1; i <= NXNY; ++i) {
    // Mass fraction times mixture weight over the species' own molar mass is its mole fraction: NO
    // = 3E-4 with mw = 29 becomes 290 ppm.
    const float w = 1.0E6f * mw[i];
    if (hcn) hcn[i] = hcn[i] * w / 27.0f;
    if (no) no[i] = no[i] * w / 30.0f;
  }
}

}  // namespace

ThermalNo thermal_no(float t, float yo2, float yn2, float no, float mw) {
  ThermalNo z;
  const float k1 = 1.82E11f * std::exp(-38370.0f / t);
  z.k2 = 237.0f * std::pow(t, -0.3f) * std::exp(-22030.0f / t);
  const float k = 3600.0f / std::sqrt(8314.3f * t) * std::exp(-31090.0f / t);
  z.a = 2.0f * k1 * root(yn2 * 101000.0f * mw / 28.0f + TINY) * k;
  // TINY keeps B above 0 when O2 is absent, because B divides in C and in thermal_no_coefficient.
  // The caller must pass t above 0.
  z.b = root(yo2 / 32.0f + TINY);
  z.c = (z.a / (z.k2 * z.b)) * no / 30.0f;
  return z;
}

void NOXGR() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "NOXGR";
  CoalNoxWords& x = coal_nox_words;
  if (IGR == GROUP_START) {
    if (ISC == START_STORAGE && !NULLPR) write_file_stamp("NOXGR", "241197");
    if (ISC != START_AFTER_ECHO) start_of_run(x, ISC == START_STORAGE);
  } else if (IGR == GROUP_INITIAL_VALUES) {
    // Nitrogen is mixed from the two streams: OXI1 = 0.4 and PRO1 = 0.6 give 0.3072 + 0.438 =
    // 0.7452.
    if (named("N2INITIA") && INDVAR == x.var.N21 && x.var.N21 != 0) {
      const float* oxi = stored_slab(x.var.OXI1);
      const float* pro = stored_slab(x.var.PRO1);
      float* val = F + L0F(VAL);
      over_range([&](int64_t c) { val[c] = 0.768f * at(oxi, c) + 0.73f * at(pro, c); });
    }
  } else if (IGR == GROUP_SOURCES) {
    if (ISC == SOURCE_VALUE) values(x);
    else if (ISC == SOURCE_COEFFICIENT) coefficients(x);
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END && LG[3] && ISWSTP == LSWEEP) {
    // The conversion overwrites the mass fractions in place, so it must come once per slab and
    // after the last rate that reads NO1 or HCN1; a second pass would scale them again.
    parts_per_million(x);
  }
  // NAMSUB is in capitals while the pass runs and in small letters afterwards; an early return
  // added above would skip this.
  NAMSUB = "noxgr";
}

}  // namespace braxo
