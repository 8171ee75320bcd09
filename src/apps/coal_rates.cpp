// The coal-combustion module's rates at the start of a slab (devolatilisation, heat transfer,
// drying, homogeneous combustion, char burnout), each relaxed against its stored value, and the
// closing of the composition at the end of the slab.
#include "apps/coal_rates.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/coal_combustion.hpp"
#include "apps/coal_relaxation.hpp"
#include "apps/coal_properties.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

float at(const float* field, int32_t i) { return field ? field[i] : 0.0f; }

// The new rate of variable v relaxed against its stored value old.
float relaxed(int32_t v, float fresh, float old) {
  // The rate variables reuse standard per-variable settings as relaxation controls: PRT, PRNDTL,
  // RESREF, ENDIT and DTFALS of v go to C5RLX. The result starts out as the fresh rate.
  float out = fresh, x1 = PRT[v], x2 = PRNDTL[v], y1 = RESREF[v], y2 = ENDIT[v], t = DTFALS[v];
  C5RLX(fresh, old, x1, x2, y1, y2, t, out);
  return out;
}

// Each cell's new rate, relaxed into the rate field; a cell whose reactant is exhausted keeps
// FACMIN times its old rate.
template <class NewRate, class Exhausted>
void update_rate(const CoalWords& w, int32_t v, NewRate&& fresh, Exhausted&& exhausted) {
  // The old rate is read before it is overwritten, because both outcomes depend on it. For an
  // exhausted cell the fresh rate is computed but dropped: with FACMIN = 0.1 an old rate of 10
  // becomes 1, then 0.1 at the next pass, so the source dies away instead of jumping to 0.
  float* rate = F + L0F(v);
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float old = rate[i];
    const float r = relaxed(v, fresh(i), old);
    rate[i] = exhausted(i) ? w.settings.FACMIN * old : r;
  }
}

// A reactant that is not stored never counts as exhausted, and the null test comes first so that
// VARMIN is not read for it.
bool at_or_below_minimum(int32_t n, const float* field, int32_t i) {
  return field && field[i] <= VARMIN[n];
}

void devolatilisation(const CoalWords& w, SlabTemperature t2) {
  const CoalVariables& v = w.var;
  const CoalSettings& s = w.settings;
  // Leaving here keeps VRAT as it was. ADEVOL = 0 is the switch that turns the model off.
  if (s.ADEVOL == 0.0f || v.VRAT == 0 || v.COL2 == 0 || !LSOLVD(v.COL2)) return;
  const float* col2 = F + L0F(v.COL2);
  const float* r2 = F + L0F(stdvar::R2);
  update_rate(
      w, v.VRAT,
      [&](int32_t i) {
        // A solid cell is relaxed towards 0. The exhausted test below excludes it so that FACMIN
        // does not take over.
        if (LZSLD(i)) return 0.0f;
        // Coal mass per volume, RHO2 r2 COL2, times the volatile yield and an Arrhenius factor.
        // The 1.0 keeps the exponent finite at T2 = 0; EDEVOL = 8900 at T2 = 999 gives exp(-8.9),
        // about 1.4E-4.
        return RHO2 * s.ADEVOL * s.YVOL * col2[i] * r2[i] * std::exp(-s.EDEVOL / (t2[i] + 1.0f));
      },
      [&](int32_t i) { return !LZSLD(i) && at_or_below_minimum(v.COL2, col2, i); });
}

void heat_transfer(const CoalWords& w, float* reyn, SlabTemperature t1, SlabTemperature t2) {
  const CoalVariables& v = w.var;
  const CoalSettings& s = w.settings;
  const float* d = F + w.RSP1;
  const float* r2 = F + L0F(stdvar::R2);
  float* qdot = F + L0F(v.QDOT);
  const float pr = coal_prandtl_power();
  for (int32_t i = 1; i <= NXNY; ++i) {
    // The floor is written back to the Reynolds store, so REYN, if stored, shows it too.
    reyn[i] = std::max(reyn[i], 1.0E-10f);
    const float nu = particle_nusselt(pr, reyn[i]);
    const float dt = t1[i] - t2[i];
    // Surface per volume 6 r2/d times the coefficient nu GASCON/d gives the d squared; RG42 turns
    // J into the units of the enthalpy fields. With nu = 2, GASCON = 0.05, r2 = 1E-3 and d = 1E-4
    // the factor before RG42 and dt is 6E4, TINY ignored.
    const float fresh = s.RG42 * nu * 6.0f * s.GASCON * r2[i] / (d[i] * d[i] + TINY) * dt;
    qdot[i] = relaxed(v.QDOT, fresh, qdot[i]);
    // Relaxation can leave the old direction of heat flow after the temperature difference has
    // changed sign, and heat would run from cold to hot. A part of the fresh rate, which has the
    // right sign, replaces it.
    if (dt * qdot[i] < 0.0f) qdot[i] = s.FACMIN * fresh;
  }
}

void drying(const CoalWords& w) {
  const CoalVariables& v = w.var;
  const float* qdot = stored_slab(v.QDOT);
  const float* wat2 = stored_slab(v.WAT2);
  // VAPO is a heat rate: the positive part of QDOT, with no latent heat divided out here.
  // Particles that lose heat do not dry.
  update_rate(
      w, v.VAPO, [&](int32_t i) { return std::max(at(qdot, i), 0.0f); },
      [&](int32_t i) { return at_or_below_minimum(v.WAT2, wat2, i); });
}

// The rate of a combustion model code (LITER of the rate variable).
float combustion_rate(int32_t code, float kin, float ebu) {
  // The default serves code 4, since homogeneous_combustion has rejected codes outside 1 to 4. It
  // adds the two resistances, so the slower process dominates: 1 and 3 give 0.75, where code 3
  // would give 1.
  switch (code) {
    case 1: return ebu;
    case 2: return kin;
    case 3: return std::min(kin, ebu);
    default: return 1.0f / (1.0f / (TINY + kin) + 1.0f / (TINY + ebu));
  }
}

void homogeneous_combustion(const CoalWords& w, SlabTemperature t1) {
  const CoalVariables& v = w.var;
  const CoalSettings& s = w.settings;
  for (int32_t n : {v.COM1, v.COM2})
    if (LITER[n] < 1 || LITER[n] > 4)
      model_stop("C5GR: LITER(" + std::string(n == v.COM1 ? "COM1" : "COM2") +
                     ") = " + std::to_string(LITER[n]) + " is no combustion model",
                 "set it to 1 (eddy break-up), 2 (kinetic), 3 (the smaller) or 4 (both)");
  // DEN1 and the two rates are taken without a storage test, so a run with combustion must store
  // the gas density as a field; the species may be absent and then count as 0.
  const float* rho = F + L0F(DEN1);
  const float* ychx = stored_slab(v.YCHX);
  const float* yo2 = stored_slab(v.YO2);
  const float* yco = stored_slab(v.YCO);
  const float* yco2 = stored_slab(v.YCO2);
  const float* yh2o = stored_slab(v.YH2O);
  const float* ke = stored_slab(stdvar::KE);
  const float* ep = stored_slab(stdvar::EP);
  float* com1 = F + L0F(v.COM1);
  float* com2 = F + L0F(v.COM2);
  for (int32_t i = 1; i <= NXNY; ++i) {
    // A solid cell keeps its stored rates here, unlike in devolatilisation.
    if (LZSLD(i)) continue;
    const CombustionRates r =
        combustion_rates(s, rho[i], t1[i], at(ychx, i), at(yo2, i), at(yco, i), at(yco2, i),
                         at(yh2o, i), at(ke, i), at(ep, i));
    const float n1 = relaxed(v.COM1, combustion_rate(LITER[v.COM1], r.kin1, r.ebu1), com1[i]);
    const float n2 = relaxed(v.COM2, combustion_rate(LITER[v.COM2], r.kin2, r.ebu2), com2[i]);
    // Oxygen is shared, so its exhaustion cuts back both reactions, while a lack of CHx or CO
    // affects just the reaction that burns it.
    const bool o2_out = at_or_below_minimum(v.YO2, yo2, i);
    com1[i] = o2_out || at_or_below_minimum(v.YCHX, ychx, i) ? s.FACMIN * com1[i] : n1;
    com2[i] = o2_out || at_or_below_minimum(v.YCO, yco, i) ? s.FACMIN * com2[i] : n2;
  }
}

void char_burnout(const CoalWords& w, SlabTemperature t1, SlabTemperature t2) {
  const CoalVariables& v = w.var;
  if (v.CHA2 == 0 || !LSOLVD(v.CHA2)) return;
  const float* d = F + w.RSP1;
  const float* r2 = F + L0F(stdvar::R2);
  const float* p1 = stored_slab(stdvar::P1);
  const GasSpecies y = gas_species(v);
  const float* cha2 = F + L0F(v.CHA2);
  const float x = w.constants.x;
  update_rate(
      w, v.BOUT,
      [&](int32_t i) {
        const float mw = mixture_weight(x, at(y.ychx, i), at(y.yo2, i), at(y.yn2, i),
                                        at(y.yco, i), at(y.yco2, i), at(y.yh2o, i));
        // The partial pressure of oxygen: total pressure times mole fraction. YO2 = 0.232 with mw
        // = 28.84 is a mole fraction of 0.209, or about 20900 Pa at 1E5 Pa.
        const float po2 = (PRESS0 + at(p1, i)) * at(y.yo2, i) * mw / 32.0f;
        return w.settings.RG55 * char_rate(w, t1[i], t2[i], d[i], r2[i], po2);
      },
      [&](int32_t i) { return at_or_below_minimum(v.CHA2, cha2, i); });
}

void start_of_slab(CoalWords& w) {
  const CoalVariables& v = w.var;
  // Lets the next gas temperature of this slab refill KEPA and KEPB; gas_temperature clears the
  // flag when it is done.
  w.record_heat_coefficients = true;
  if (v.SIZE != 0) {
    float* size = F + L0F(v.SIZE);
    const float* phis = stored_slab(v.PHIS);
    // The size goes as the inverse cube root of PHIS: a value of 8 halves SMDIAM. TINY keeps the
    // power finite where PHIS is 0.
    for (int32_t i = 1; i <= NXNY; ++i)
      size[i] = w.settings.SMDIAM * std::pow(at(phis, i) + TINY, -1.0f / 3.0f);
  }
  SlipAndReynolds sr;
  if (CFIPS == TLPX) {
    sr = coal_slip_reynolds(w);
  } else {
    // The diameter is needed by heat transfer and burnout even when the friction is not computed
    // here. The Reynolds number is not recomputed on this path: what its store holds is used, and
    // a 0 there is floored in heat_transfer, giving a Nusselt number of about 2.
    coal_slab_choices(w);
    sr.reyn = v.REYN != 0 ? L0F(v.REYN) : w.RSP5;
  }
  // The temperatures are read only by the rates that need them: a run that only devolatilises
  // its coal needs no gas temperature.
  const bool combustion = v.COM1 != 0 && v.COM2 != 0;
  const SlabTemperature t1 =
      v.QDOT != 0 || combustion || v.BOUT != 0 ? coal_temperature(1) : SlabTemperature{};
  const SlabTemperature t2 =
      v.VRAT != 0 || v.QDOT != 0 || v.BOUT != 0 ? coal_temperature(2) : SlabTemperature{};
  if (v.VRAT != 0) devolatilisation(w, t2);
  // Heat transfer must precede drying, which takes its rate from the QDOT just written.
  if (v.QDOT != 0) heat_transfer(w, F + sr.reyn, t1, t2);
  if (v.VAPO != 0) drying(w);
  if (combustion) homogeneous_combustion(w, t1);
  if (v.BOUT != 0) char_burnout(w, t1, t2);
}

void end_of_slab(const CoalWords& w) {
  const CoalVariables& v = w.var;
  if (v.YN2 != 0) {
    float* yn2 = F + L0F(v.YN2);
    const float* ychx = stored_slab(v.YCHX);
    const float* yo2 = stored_slab(v.YO2);
    const float* yco = stored_slab(v.YCO);
    const float* yco2 = stored_slab(v.YCO2);
    const float* yh2o = stored_slab(v.YH2O);
    for (int32_t i = 1; i <= NXNY; ++i) {
      // Nitrogen closes the gas to a sum of 1: 0.02, 0.10, 0.05, 0.15 and 0.08 leave 0.60. Where a
      // limit of YN2 acts, the sum departs from 1.
      const float y = 1.0f - at(ychx, i) - at(yo2, i) - at(yco, i) - at(yco2, i) - at(yh2o, i);
      yn2[i] = std::min(std::max(y, VARMIN[v.YN2]), VARMAX[v.YN2]);
    }
  }
  if (v.ASH2 != 0 && v.COL2 != 0 && v.CHA2 != 0) {
    float* ash = F + L0F(v.ASH2);
    const float* col2 = F + L0F(v.COL2);
    const float* cha2 = F + L0F(v.CHA2);
    const float* wat2 = stored_slab(v.WAT2);
    // Ash is the remainder of the particle mass, with an unstored WAT2 counted as 0; no limits are
    // applied to it.
    for (int32_t i = 1; i <= NXNY; ++i) ash[i] = 1.0f - col2[i] - cha2[i] - at(wat2, i);
  }
  // The difference is written in the sweep before the last.
  if (v.TDIF != 0 && ISWEEP == LSWEEP - 1) {
    float* tdif = F + L0F(v.TDIF);
    const SlabTemperature t1 = coal_temperature(1), t2 = coal_temperature(2);
    for (int32_t i = 1; i <= NXNY; ++i) tdif[i] = t1[i] - t2[i];
  }
}

// A fraction that has gone slightly negative is taken as 0 in the powers of the kinetic rates.
float positive(float y) { return std::max(y, 0.0f) + TINY; }

}  // namespace

CombustionRates combustion_rates(const CoalSettings& s, float rho, float t1, float ychx,
                                 float yo2, float yco, float yco2, float yh2o, float ke,
                                 float ep) {
  CombustionRates r;
  // The CHx exponent is negative, so this rate rises as the fuel runs out; the TINY in positive()
  // keeps it finite, and the exhausted test in homogeneous_combustion ends it.
  r.kin1 = 1.15E9f * rho * std::exp(-24444.0f / (t1 + TINY)) * std::pow(positive(ychx), -0.3f) *
           std::pow(positive(yo2), 1.3f);
  r.kin2 = 5.42E9f * rho * std::exp(-15152.0f / (t1 + TINY)) * yco *
           std::pow(positive(yo2), 0.25f) * std::pow(positive(yh2o), 0.5f);
  // The scarcer reactant controls. Oxygen is divided by the mass burnt per mass of fuel, 3 for CHx
  // and 0.57 for CO: with CHx = 0.1 and O2 = 0.15 the limit is 0.05, set by oxygen.
  float e1 = std::min(s.C1EBU * ychx, s.C1EBU * yo2 / 3.0f);
  float e2 = std::min(s.C1EBU * yco, s.C1EBU * yo2 / 0.57f);
  if (s.C2EBU != 0.0f) {
    // The product limit stands for hot gas that keeps the flame alight. With C2EBU set and no
    // product in the cell, the eddy break-up rate is 0.
    e1 = std::min(e1, s.C2EBU * yco / 1.75f);
    e2 = std::min(e2, s.C2EBU * yco2 / 1.57f);
  }
  // Without stored turbulence both ke and ep arrive as 0, the turnover is 0, and so are the eddy
  // break-up rates.
  const float turnover = ep / (ke + TINY);
  r.ebu1 = e1 * turnover;
  r.ebu2 = e2 * turnover;
  return r;
}

// Any modhet outside 1 to 6 takes the default law. tp must not be 0; char_rate ensures this for
// ordinary temperatures by adding 0.001.
float char_kinetic_coefficient(int32_t modhet, float tp) {
  switch (modhet) {
    case 1: return 0.00206f * std::exp(-9553.7f / tp);
    case 2: return 0.98f * tp * std::exp(-7217.6f / tp);
    case 3: return 0.005428f * std::exp(-20100.0f / tp);
    case 4: return 0.002903f * std::exp(-10300.0f / tp);
    case 5: return 0.1309f * std::exp(-26850.0f / tp);
    case 6: return 3.7f * std::exp(-14546.0f / tp);
    default: return 0.000918f * std::exp(-8200.0f / tp);
  }
}

float char_rate(const CoalWords& w, float t1, float t2, float d, float r2, float po2) {
  const float tg = t1 + 0.001f, tp = t2 + 0.001f;
  // Diffusion of oxygen to the particle, faster for small ones: at 1500 K and d = 1E-4 it is about
  // 3.4E-7. It is compared and combined with kc below, so a new kinetic law must use the same
  // units.
  const float kd = 5.138939E-8f / (tg * d);
  const float kc = char_kinetic_coefficient(w.modhet, tp);
  if (w.iorder == 1) {
    // Either the smaller coefficient or the two resistances in series; the series form is below
    // both, and half of either when they are equal.
    const float k = w.settings.IKDMEA == 1 ? std::min(kd, kc)
                                           : 1.0f / (1.0f / (TINY + kc) + 1.0f / (TINY + kd));
    return (6.0f / d) * r2 * k * po2;
  }
  // Half-order kinetics. The surface pressure ps is eliminated from q = kc sqrt(ps) = kd (po2 -
  // ps), which leaves a quadratic in q. Check with kc = 3, kd = 1, po2 = 4: (3/2)(5 - 3) = 3,
  // which is ps = 1 in both laws. The factor 6 r2/d is the surface per volume.
  return (6.0f * r2 * kc / (2.0f * d * kd)) * (std::sqrt(kc * kc + 4.0f * kd * kd * po2) - kc);
}

// The reciprocal of the moles per mass, with x hydrogen atoms per carbon in the fuel. TINY keeps a
// cell without gas species from dividing by 0. The NOx rates use it as well, so a change here
// reaches both modules.
float mixture_weight(float x, float ychx, float yo2, float yn2, float yco, float yco2,
                     float yh2o) {
  return 1.0f / (ychx / (x + 12.0f) + TINY + yo2 / 32.0f + yn2 / 28.0f + yco2 / 44.0f +
                 yco / 28.0f + yh2o / 18.0f);
}

float coal_prandtl_power() {
  // The Nusselt number takes a power of the gas Prandtl number.
  if (!(PRNDTL[stdvar::H1] > 0.0f))
    model_stop("C5GR: PRNDTL(H1) = " + std::to_string(PRNDTL[stdvar::H1]) +
                   " is not positive; the particle heat transfer needs it",
               "set a positive laminar Prandtl number of H1");
  // Taken once per slab and handed to particle_nusselt, which spares a power in each cell.
  return std::pow(PRNDTL[stdvar::H1], 0.333f);
}

float particle_nusselt(float pr_power, float reyn) {
  return 2.0f + 0.65f * pr_power * std::sqrt(std::max(reyn, 1.0E-10f));
}

void coal_rates() {
  // The rates are set before the slab is solved and the composition is closed after it, so the
  // closure sees the newly solved fractions; other stages do nothing.
  if (ISC == STAGE_SLAB_START) start_of_slab(coal_words);
  else if (ISC == STAGE_SLAB_END) end_of_slab(coal_words);
}

}  // namespace braxo
