// The condenser's heat and mass transfer: the saturation state of the cells, the condensation
// on the tubes, the inundation of lower tubes by the condensate of upper ones, the coolant's
// march along the tubes from slab to slab, and the density and viscosity of the steam-gas
// mixture.
#include <algorithm>
#include <cmath>

#include "apps/condenser.hpp"
#include "models/patches/patch_support.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::condenser {

namespace {

using patch_models::cell;

constexpr int32_t RESULT_UNIT = 14;  // the coolant residual

const float* field(int32_t n) { return n != 0 && LSTORD(n) ? F + L0F(n) : nullptr; }
// Unlike field(), this tests only the index, so a non-zero index must belong to a stored variable.
float* optional(int32_t n) { return n != 0 ? F + L0F(n) : nullptr; }

bool last_sweep() { return ISWEEP == LSWEEP; }

// The text has to end with an opening parenthesis; the cell's three indices and the closing one
// are added here.
void trapped(const char* text, int32_t ix, int32_t iy) {
  list_line_to_print_unit({text, ix, iy, IZSTEP, ")"});
}

// The saturation state of a cell: its pressure, the partial pressures of vapour and gas and the
// saturation temperature of the vapour's.
struct Saturation {
  float p = 0.0f, pv = 0.0f, pg = 0.0f, ts = 0.0f;
  bool p_bound = false, pv_bound = false;  // limited to GPMIN or GPMAX
};
// Turns the gas mass fraction into the vapour's mole fraction and applies it to the pressure. With
// c1 = 0.5 and molar masses of 18 and 29, the ratio is 0.621 and pv is p / 1.621, about 0.617 p.
// Pure vapour gives pv = p, and TINY guards the division at c1 = 1.
Saturation saturation(const CondenserWords& w, float p1, float c1) {
  const CondenserSettings& s = w.settings;
  Saturation r;
  r.p = cell_pressure(w, p1);
  r.p_bound = r.p <= s.GPMIN || r.p >= s.GPMAX;
  const float ratio = w.mg > 0.0f ? w.mv / w.mg : 1.0f;
  const float pv = r.p / (ratio / (TINY + (1.0f - c1)) + 1.0f - ratio);
  r.pv = std::min(std::max(pv, s.GPMIN), s.GPMAX);
  r.pv_bound = r.pv <= s.GPMIN || r.pv >= s.GPMAX;
  r.pg = r.p - r.pv;
  // saturation_temperature() may raise its argument, so it gets a copy and r.pv stays consistent
  // with r.pg.
  float p = r.pv;
  r.ts = saturation_temperature(p);
  return r;
}

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// Updates wall and condensate temperatures and then the condensation rate, each relaxed against
// its stored value. It uses COOL and LMTD, which coolant_temperatures() writes, and INUN from
// inundation(); both of those read CONL from here, so the coupling closes over repeated calls. The
// slab sums are added to, not reset.
void cell_condensation(CondenserWords& w) {
  const CondenserSettings& s = w.settings;
  const CondenserStores& st = w.store;
  const CondenserVariables& v = w.var;
  velocity_magnitude(w, st.VLR, 1, NX, 1, NY, false, true);
  const float* p1 = F + L0F(stdvar::P1);
  const float* c1 = field(IVARNM("C1"));
  float* temw = F + L0F(v.TEMW);
  float* temc = F + L0F(v.TEMC);
  float* temv = F + L0F(v.TEMV);
  const float* cool = F + L0F(v.COOL);
  float* cond = F + L0F(v.COND);
  const float* inun = F + L0F(v.INUN);
  float* lmtd = F + L0F(v.LMTD);
  float* alov = optional(v.ALOV);
  float* qdot = optional(v.QDOT);
  float* pgas = optional(v.PGAS);
  const float* vol = F + IVOL;
  const float* rho = F + L0F(DEN1);
  const float* nu = F + L0F(VISL);
  const float* vlr = F + st.VLR;
  const GasSide gas{w.tube.d, s.GCONS1, s.GRCON};
  const bool last = last_sweep();
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      const Saturation sat = saturation(w, p1[i], c1 ? c1[i] : 0.0f);
      if (last && sat.p_bound) trapped("Warning Pressure is trapped at cell : (", ix, iy);
      if (last && sat.pv_bound) trapped("WARNING VAPOUR PRESSURE IS TRAPPED AT CELL:(", ix, iy);
      if (pgas) pgas[i] = sat.pg;
      float ts = sat.ts;
      // The saturation temperature is stored for cells outside the bundles too, so this must stay
      // ahead of the skip below.
      F[at(st.YV, i)] = temv[i] = ts;
      const int32_t nb = bundle_of(w, i);
      if (nb == 0) continue;
      const float aw = w.modification(arrangement_of(w, nb)) * F[at(st.AWET, nb)];
      // After sweep 20, a wall at or above saturation has no driving difference left. Zeroing LMTD
      // before dt1 is formed brings the heat flux down to GTINY.
      if (ISWEEP > 20 && temw[i] >= ts) lmtd[i] = 0.0f;
      const float hfg = latent_heat(ts);
      float tf = (ts - temc[i]) / 4.0f + temw[i];
      const float tc = cool[i];
      const float dt1 = ts - lmtd[i];
      // The property fits limit their argument in place; the copy keeps tc unchanged for the
      // bounds below.
      float t = tc;
      w.u_c = coolant_conductance(t, w.tube, s.GWAVEL);
      const float uc = w.u_c;
      const float k = gas_side_conductance(ts, temc[i], sat.p, sat.pg, vlr[i], nu[i], rho[i], gas);
      // Condensation is negative in COND. Holding it at or below -TINY keeps the heat flux q
      // positive.
      cond[i] = std::min(cond[i], -TINY);
      float q = std::max(-hfg * cond[i], GTINY);
      // GRLX1 is the weight of the old value: at 0.7, an old 30 and a new 34 give 31.2. The
      // coolant temperature is the lower bound.
      temw[i] = std::max(tc, s.GRLX1 * temw[i] + (1.0f - s.GRLX1) * (q / uc + dt1));
      temc[i] = std::max(tc, s.GRLX2 * temc[i] + (1.0f - s.GRLX2) * (ts - q / k));
      // The exact comparison works because std::max returns tc itself when the bound applies.
      if (last && (temw[i] == tc || temc[i] == tc))
        trapped("Warning Condensate Temp is Trapped At Cell:(", ix, iy);
      const float dtc = std::max(temc[i] - temw[i], GTINY);
      const float h = film_coefficient(tf, ts, dtc, w.tube.d);
      const float corr = film_correction(tf, ts, dtc);
      const float shear = vapour_shear_factor(tf, h, vlr[i], nu[i], w.tube.d);
      // Gas layer, film and coolant side act as resistances in series, and inundation weakens the
      // film alone. Resistances of 1E-4, 1E-4 and 3E-4 give u = 2000.
      const float u = 1.0f / (1.0f / k + 1.0f / (corr * h * shear * inun[i]) + 1.0f / uc);
      if (alov) alov[i] = u;
      q = std::max(u * lmtd[i], GTINY);
      // Moves COND by the share GRLXC towards -q / hfg; a share of 1 replaces it outright.
      cond[i] += s.GRLXC * (-q / hfg - cond[i]);
      const float surface = aw * vol[i] * F[at(st.TFAC, i)];
      F[at(st.CONL, i)] = surface * cond[i];
      F[at(st.Q, i)] = q;
      if (qdot) qdot[i] = q;
      w.slab_sums.condensation += F[at(st.CONL, i)];
      // CONL is negative, so subtracting makes the heat sum positive. It equals the transfer sum
      // once COND has settled at -q / hfg.
      w.slab_sums.heat -= hfg * F[at(st.CONL, i)];
      w.slab_sums.transfer += surface * q;
    }
  }
}

// Finds the factor, above 0 and at most 1, by which condensate from the cells before weakens the
// film coefficient. It also leaves the water flow in WATR for two_phase_multipliers(). It marches
// in rising iy and needs CONL and FROD beforehand.
void inundation(const CondenserWords& w) {
  const CondenserSettings& s = w.settings;
  const CondenserStores& st = w.store;
  float* inun = F + L0F(w.var.INUN);
  const float* npor = field(NPOR);
  const VentBoxes vents(w);
  std::fill(F + st.SP + 1, F + st.SP + 1 + NX * NY, 0.0f);
  float* sp = F + st.SP;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    float running = 0.0f, collected = 0.0f;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      const int64_t below = iy > 1 ? cell(ix, iy - 1) : 0;
      // Condensate runs down the column until a blockage collects it.
      if (iy == 1 || (npor && npor[below] == 0.0f)) {
        // The section's total moves to collected, which still counts in WATR further on. SP is
        // then cleared, so the tubes behind the blockage start without inundation.
        if (iy > 1) collected += sp[below];
        if (iy > 1) sp[below] = 0.0f;
        running = 0.0f;
      }
      const float tno = F[at(st.TNO, i)];
      if (s.INUONE || tno < GTINY) {
        inun[i] = 1.0f;
        F[at(st.WATR, i)] = 0.0f;
        continue;
      }
      float& frod = F[at(st.FROD, i)];
      // The cap is written back to the store. At 1E6 the exponential is already about 2E-6, so e
      // is practically 1.
      frod = std::min(frod, 1.0E6f);
      const float e = 1.0f - std::exp(-0.0130701f * std::sqrt(frod));
      const float m = std::max(-F[at(st.CONL, i)], TINY);
      const int32_t nb = bundle_region(w, i);
      // With hardly any condensate the formula has no useful r, so the factor of the cell before
      // is taken; the first cell keeps its stored one.
      if (m <= GTINY) {
        if (iy > 1) inun[i] = inun[below];
      } else {
        const float pj = nb != 0 ? F[at(st.PJ, nb)] : 0.0f;
        const float n = ((iy > 1 ? sp[below] : 0.0f) + m / 2.0f) * pj / F[KXYDX + i];
        const float r = m / tno;
        // With e = 0, n = 9 r and GINUNN = 0.25, the factor is 10 to the power -0.25, about 0.56.
        inun[i] = std::pow(((1.0f - e) * n + r) / r, -s.GINUNN);
      }
      if (iy > 1 && vents.holds(ix, iy)) inun[i] = inun[below];
      // The negated test also turns a NaN into 1.
      if (inun[i] > 1.0f || !(inun[i] > 0.0f)) inun[i] = 1.0f;
      sp[i] = m + running;
      running = sp[i];
      F[at(st.WATR, i)] = collected + sp[i];
    }
  }
}

// Marches the coolant one slab per call, so slabs must be taken in rising order: each one starts
// from the temperature stored for the slab before. The residual is reset on the first slab and
// summed over all of them.
void coolant_temperatures(CondenserWords& w) {
  const CondenserSettings& s = w.settings;
  const CondenserStores& st = w.store;
  const CondenserVariables& v = w.var;
  if (IZSTEP == 1) w.coolant_residual = 0.0f;
  const float* p1 = F + L0F(stdvar::P1);
  const float* c1 = field(IVARNM("C1"));
  float* cool = F + L0F(v.COOL);
  const float* cool_before = IZSTEP > 1 ? F + L0F(LNEGL(v.COOL)) : nullptr;
  float* lmtd = F + L0F(v.LMTD);
  float* rise = optional(v.RISE);
  const bool last = last_sweep();
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      float ts = saturation(w, p1[i], c1 ? c1[i] : 0.0f).ts;
      F[at(st.YV, i)] = ts;
      if (bundle_of(w, i) == 0) continue;
      const float hfg = latent_heat(ts);
      // The coolant enters the slab at the temperature it left the slab before with.
      const float tin = cool_before ? std::max(s.GTCIN, cool_before[i]) : s.GTCIN;
      // The margin of 0.1 keeps outlet and inlet apart, so the logarithm below does not vanish.
      float told = std::max(cool[i], tin + 0.1f);
      if (last && told <= tin + 0.1f) trapped("THIGH TEMP IS TRAPPED AT CELL:(", ix, iy);
      // The fit limits told to its range in place, and the balance and LMTD below use that limited
      // value.
      const float cp = water_specific_heat(told);
      const float m = F[at(st.MDT, i)];
      const float mp = std::max(m, 0.0f), mm = std::max(-m, 0.0f);
      const float a = s.GRL * m;
      const float heat = hfg * F[at(st.CONL, i)];
      // CONL is negative, so the heat term warms the coolant. With tin = 20, m = 100, heat =
      // -4.2E6 and cp = 4200, b / m is 20 + 10 = 30. A negative m brings in told instead of tin.
      const float b = tin * mp + told * mm - heat / cp;
      // The imbalance is measured with the old temperature, so this has to come before the update.
      w.coolant_residual += std::abs(b - (TINY + mp + mm) * cool[i]);
      cool[i] = (a * cool[i] + b) / (TINY + mp + mm + a);
      if (rise) rise[i] = mp + mm > 0.0f ? -heat / (cp * (mp + mm)) : 0.0f;
      // For ts = 40, tin = 20 and told = 30 the ratio is 2, and LMTD is 10 / ln 2, about 14.4.
      const float log_ratio = std::log(std::abs((ts - tin) / (ts - told + GTINY)));
      lmtd[i] = std::max(finite_or_zero((told - tin) / (log_ratio + GTINY)), 0.0f);
    }
  }
  if (IZSTEP == NZ && ISWEEP % 10 == 0)
    recio::write_list(RESULT_UNIT, {"Residuals for Tcool (DegC Kg/sec) =", w.coolant_residual});
}

// Here the saturation temperature follows from the whole cell pressure, not from the vapour's
// share as in saturation(). It is left in YV, where mixture_viscosity() reads it.
void mixture_density(const CondenserWords& w) {
  const CondenserSettings& s = w.settings;
  const float* p1 = F + L0F(stdvar::P1);
  const float* c1 = field(IVARNM("C1"));
  float* den = F + L0F(DEN1);
  for (int32_t i = 1; i <= NX * NY; ++i) {
    if (solid(i)) {
      den[i] = 1.0E-10f;
      continue;
    }
    // Not const, because saturation_temperature() may raise it; the density then uses the raised
    // pressure.
    float p = cell_pressure(w, p1[i]);
    const float ts = saturation_temperature(p);
    F[at(w.store.YV, i)] = ts;
    den[i] = condenser::mixture_density(p, ts, c1 ? c1[i] : 0.0f, s.GRCON, s.GASCON);
  }
}

// Stores the kinematic viscosity, so the densities must be current before this runs.
void mixture_viscosity(const CondenserWords& w) {
  const CondenserStores& st = w.store;
  const float* c1 = field(IVARNM("C1"));
  const float* den = F + L0F(DEN1);
  float* visl = F + L0F(VISL);
  for (int32_t i = 1; i <= NX * NY; ++i) {
    // A reference into YV: the gas fits limit the stored temperature itself, in solid cells as
    // well.
    float& t = F[at(st.YV, i)];
    const float mu_g = F[at(st.VISA, i)] = carrier_gas_viscosity(t);
    const float mu_v = F[at(st.VISV, i)] = vapour_viscosity(t);
    if (solid(i)) {
      visl[i] = 1.0E-10f;
      continue;
    }
    const float c = c1 ? c1[i] : 0.0f;
    if (c > 0.05f) visl[i] = condenser::mixture_viscosity(c, mu_g, mu_v, w.mv, w.mg) / den[i];
    else visl[i] = mu_v / (den[i] + 1.0E-10f);
  }
}

}  // namespace braxo::condenser
