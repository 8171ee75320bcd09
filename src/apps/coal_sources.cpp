// The coal-combustion module's source and boundary values (group 13): the patches of fixed
// names whose COVAL coefficient or value is a special value TLPXn receive, over the current patch
// range, the coefficient field CO (sections 1 to 11) or the value field VAL (sections 12 on)
// made from the stored rates. Names are compared on their leading characters.
#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/coal_combustion.hpp"
#include "apps/coal_properties.hpp"
#include "apps/coal_rates.hpp"
#include "models/patches/patch_support.hpp"
#include "objects/object_classes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

namespace {

using patch_models::over_range;

float at(const float* field, int64_t c) { return field ? field[c] : 0.0f; }

bool named(std::string_view lead) { return CURPAT.view().starts_with(lead); }

// out(c) := formula(c) over the patch range; out is CO or VAL.
template <class Formula>
void fill(int32_t out, Formula&& formula) {
  float* field = F + L0F(out);
  over_range([&](int64_t c) { field[c] = formula(c); });
}
template <class Formula>
void coefficient(Formula&& formula) { fill(CO, formula); }
template <class Formula>
void value(Formula&& formula) { fill(VAL, formula); }

bool is_any(int32_t v, std::initializer_list<int32_t> list) {
  return v != 0 && std::find(list.begin(), list.end(), v) != list.end();
}

// The gas density of the cells: the DEN1 field (a stored variable or the density store), or
// RHO1 where there is none.
float gas_density(const float* den1, int64_t c) { return den1 ? den1[c] : RHO1; }
// The slab before the current one of variable v, and of the density.
int32_t previous_slab(int32_t v) { return L0F(LNEGL(v)); }
const float* previous_density() {
  if (DEN1 > 0) return F + previous_slab(DEN1);
  const int32_t l = KRHO1L > 0 ? KRHO1L : KRHO1;
  return l > 0 ? F + l : nullptr;
}

// The particle-to-gas heat-transfer coefficient per unit volume, Nu 6 GASCON R2 / d^2, with
// the Nusselt number of the slab's Reynolds numbers (REYN, or the work store of the rates).
template <class Use>
void heat_transfer_coefficient(const CoalWords& w, Use&& use) {
  coal_slab_choices(w);
  const float pr = coal_prandtl_power();
  const float* reyn = F + (w.var.REYN != 0 ? L0F(w.var.REYN) : w.RSP5);
  const float* d = F + w.RSP1;
  const float* r2 = F + L0F(stdvar::R2);
  const float gascon = w.settings.GASCON;
  over_range([&](int64_t c) {
    const float nu = particle_nusselt(pr, reyn[c]);
    use(c, nu * 6.0f * gascon * r2[c] / (d[c] * d[c] + TINY));
  });
}

// ---- Coefficients ------------------------------------------------------------------------------

// Section 1, patch TURMODUL: the damping of the gas turbulence by the particles,
// 2 rho2 R1 R2 (1 - te/(tp + te))/tp with the particle response time tp and the eddy time te.
void turbulence_modulation(const CoalWords& w) {
  coal_slab_choices(w);
  const float* d = F + w.RSP1;
  const float* rho1 = F + w.RSP2;
  const float* nu = F + w.RSP3;
  const float* den2 = RHO2 >= 0.0f ? nullptr : stored_slab(DEN2);
  const float* r1 = F + L0F(stdvar::R1);
  const float* r2 = F + L0F(stdvar::R2);
  const float* ke = F + L0F(stdvar::KE);
  const float* ep = F + L0F(stdvar::EP);
  coefficient([&](int64_t c) {
    const float rho2 = den2 ? den2[c] : std::max(RHO2, 0.0f);
    // A zero diameter or dissipation would make the times 0 or infinite: TINY keeps them finite.
    const float tp = rho2 * d[c] * d[c] / (18.0f * nu[c] * rho1[c] + TINY);
    const float te = 0.35f * ke[c] / (ep[c] + TINY);
    return 2.0f * rho2 * r1[c] * r2[c] * (1.0f - te / (tp + te + TINY)) / (tp + TINY);
  });
}

void coefficient_section(CoalWords& w) {
  const CoalVariables& v = w.var;
  const CoalSettings& s = w.settings;
  const float* vrat = stored_slab(v.VRAT);
  switch (ISC) {
    case SOURCE_COEFFICIENT:
      if (INDVAR == stdvar::P2) {
        const float* den1 = gas_density_slab();
        coefficient([&](int64_t c) { return RHO2 / (gas_density(den1, c) + TINY); });
      } else if (named("TURMODUL") && (INDVAR == stdvar::KE || INDVAR == stdvar::EP)) {
        turbulence_modulation(w);
      }
      break;
    case source_coefficient_section(1):
      if (!named("DEVOLAT")) break;
      if (INDVAR == v.COL2) {
        const float* col2 = F + L0F(v.COL2);
        coefficient([&](int64_t c) { return at(vrat, c) / (col2[c] + TINY); });
      } else if (INDVAR == v.CHA2) {
        coefficient([&](int64_t c) { return at(vrat, c); });
      } else if (INDVAR == stdvar::H1) {
        coefficient([&](int64_t c) { return s.YVOL * at(vrat, c); });
      }
      break;
    case source_coefficient_section(3):
      if (!named("LHEATRA")) break;
      if (INDVAR == stdvar::H2) {
        float* co = F + L0F(CO);
        const float scale = s.RG42 * TMP2B;
        heat_transfer_coefficient(w, [&](int64_t c, float h) { co[c] = h * scale; });
      } else if (INDVAR == stdvar::H1) {
        float* co = F + L0F(CO);
        if (s.RG56 != TLPX) {
          // The coefficient is per unit of enthalpy: the specific heat's first coefficient.
          if (s.RG56 == 0.0f)
            model_stop("C5GR: RG56 is zero at patch " + CURPAT.str(),
                       "set RG56, the first coefficient of the gas specific heat");
          heat_transfer_coefficient(w, [&](int64_t c, float h) { co[c] = h / s.RG56; });
        } else {
          const float* kepa = F + w.KEPA;
          heat_transfer_coefficient(w, [&](int64_t c, float h) { co[c] = h / (kepa[c] + TINY); });
        }
      }
      break;
    case source_coefficient_section(9):
      if (named("DEVOLAT5")) {
        coefficient([&](int64_t c) { return s.YVOL * at(vrat, c); });
      } else if (named("BURNOUT5")) {
        const float* bout = stored_slab(v.BOUT);
        coefficient([&](int64_t c) { return at(bout, c); });
      } else if (named("VAPORIS5")) {
        const float* vapo = stored_slab(v.VAPO);
        coefficient([&](int64_t c) { return at(vapo, c) / w.latent_heat; });
      } else if (named("BURNOUT2") && is_any(INDVAR, {v.YCO, v.YCO2})) {
        const float* bout = stored_slab(v.BOUT);
        const float oc = w.constants.oxide_char;
        coefficient([&](int64_t c) { return oc * at(bout, c); });
      }
      break;
    default: break;
  }
}

// ---- Values ------------------------------------------------------------------------------------

// Section 12: the gas enthalpy at a PLATE object scaled to the object's wall temperature TWALL.
void plate_value() {
  if (INDVAR != stdvar::H1 || !LPBIT1(IREG)) return;
  if (!COBJTP(IREG).view().starts_with("PLATE")) return;
  float twall = 0.0f;
  SPDGTR("^" + CURPAT.str().substr(0, 7), "TWALL", twall);
  const float* h1 = F + L0F(stdvar::H1);
  const SlabTemperature t1 = coal_temperature(1);
  // A cell without a gas temperature cannot be scaled: it keeps its enthalpy.
  value([&](int64_t c) { return t1[c] > 0.0f ? h1[c] * twall / t1[c] : h1[c]; });
}

// Section 13: devolatilisation and the char-burnout enthalpy.
void devolatilisation_value(const CoalWords& w) {
  const CoalVariables& v = w.var;
  const float yvol = w.settings.YVOL;
  const float* vrat = stored_slab(v.VRAT);
  const float* h2 = stored_slab(stdvar::H2);
  if (named("BURNOUT0")) {
    if (INDVAR == stdvar::H1) value([&](int64_t c) { return at(h2, c); });
    return;
  }
  if (!named("DEVOLAT")) return;
  if (INDVAR == stdvar::P1) value([&](int64_t c) { return yvol * at(vrat, c); });
  else if (is_any(INDVAR, {stdvar::P2, v.PHIS})) value([&](int64_t c) { return -yvol * at(vrat, c); });
  else if (INDVAR == stdvar::H1) value([&](int64_t c) { return at(h2, c); });
  else if (INDVAR == v.CHA2) value([&](int64_t c) { return (1.0f - yvol) * at(vrat, c); });
  else if (INDVAR == v.COL2) value([&](int64_t c) { return -at(vrat, c); });
  else if (INDVAR == v.YO2) value([&](int64_t) { return w.constants.yo2vol; });
  else if (INDVAR == v.YCHX) value([&](int64_t) { return w.constants.ychxvol; });
}

// Section 14: homogeneous combustion of the volatiles (COMBUSTA to CO, COMBUSTC to CO2) and of
// CO (COMBUSTB).
void combustion_value(const CoalWords& w) {
  const CoalVariables& v = w.var;
  const CoalConstants& k = w.constants;
  const float carbon = 12.0f / (k.x + 12.0f);  // the carbon share of CHx
  const bool to_co = named("COMBUSTA"), to_co2 = named("COMBUSTC");
  if (to_co || to_co2) {
    const float* com1 = stored_slab(v.COM1);
    const int32_t oxide = to_co ? v.YCO : v.YCO2;
    float factor = 0.0f;
    if (INDVAR == v.YCHX) factor = -1.0f;
    else if (INDVAR == v.YO2) factor = -(k.ychxvol * k.o2_volatiles);
    else if (INDVAR == oxide) factor = k.oxide_volatiles;
    else if (INDVAR == v.YH2O) factor = k.water_volatiles;
    else if (INDVAR == stdvar::H1) factor = (to_co ? k.heat_vol_co : k.heat_vol_co2) * carbon;
    else return;
    value([&](int64_t c) { return factor * at(com1, c); });
  } else if (named("COMBUSTB")) {
    const float* com2 = stored_slab(v.COM2);
    float factor = 0.0f;
    if (INDVAR == v.YO2) factor = -0.57f;
    else if (INDVAR == v.YCO) factor = -1.0f;
    else if (INDVAR == v.YCO2) factor = 1.57f;
    else if (INDVAR == stdvar::H1) factor = HEAT_CO_TO_CO2 * 12.0f / 28.0f;
    else return;
    value([&](int64_t c) { return factor * at(com2, c); });
  }
}

// Section 15, patch LHEATRA: the values the heat-transfer coefficients of section 4 drive the
// enthalpies towards: the gas temperature for the particles, the particle temperature for the
// gas.
void heat_transfer_value(CoalWords& w) {
  if (!named("LHEATRA")) return;
  const CoalSettings& s = w.settings;
  const SlabTemperature t1 = coal_temperature(1);
  if (INDVAR == stdvar::H2) {
    if (TMP2B == 0.0f)
      model_stop("C5GR: TMP2B is zero at patch " + CURPAT.str(),
                 "set TMP2B, the particle temperature per unit of enthalpy");
    value([&](int64_t c) { return t1[c] / TMP2B; });
  } else if (INDVAR == stdvar::H1) {
    const SlabTemperature t2 = coal_temperature(2);
    if (s.RG56 != TLPX) {
      value([&](int64_t c) { return s.RG42 * (s.RG56 * t2[c] + s.RG57 * t1[c] * t1[c]); });
      return;
    }
    std::copy(F + w.KEPA + 1, F + w.KEPA + NXNY + 1, F + w.RSP2 + 1);
    std::copy(F + w.KEPB + 1, F + w.KEPB + NXNY + 1, F + w.RSP1 + 1);
    const float* a1 = F + w.RSP2;
    const float* b1 = F + w.RSP1;
    value([&](int64_t c) { return s.RG42 * (a1[c] * t2[c] + b1[c] * t1[c] * t1[c]); });
  }
}

// Section 16: the inflow of mass through an inlet face, -rho W R, from the slab before the patch
// (GRAD0, GRAD1) or from the next column (SALIDA). At the first slab and in the last column
// there is none: the cell's own slab or column stands in for it.
void mass_flux_value() {
  const bool grad0 = named("GRAD0"), grad1 = named("GRAD1"), salida = named("SALIDA");
  if (!grad0 && !grad1 && !salida) return;
  const bool gas = INDVAR == stdvar::P1;
  if (!gas && !(INDVAR == stdvar::P2 && !grad1)) return;
  const bool before = !salida && IZSTEP > 1;
  const int32_t wv = gas ? stdvar::W1 : stdvar::W2, rv = gas ? stdvar::R1 : stdvar::R2;
  const float* w = F + (before ? previous_slab(wv) : L0F(wv));
  const float* r = F + (before ? previous_slab(rv) : L0F(rv));
  const float* den1 = before ? previous_density() : gas_density_slab();
  const int64_t next = salida ? NY : 0;
  float* val = F + L0F(VAL);
  over_range([&](int64_t c) {
    const int64_t n = c + next <= int64_t{NX} * NY ? c + next : c;
    if (grad1) val[c] = -RHO1 * w[n];
    else if (gas) val[c] = -w[n] * gas_density(den1, n) * r[n];
    else val[c] = -RHO2 * w[n] * r[n];
  });
}

// Section 17: char burnout and drying.
void burnout_and_drying_value(const CoalWords& w) {
  const CoalVariables& v = w.var;
  const CoalConstants& k = w.constants;
  if (named("BURNOUT")) {
    const float* bout = stored_slab(v.BOUT);
    float factor = 0.0f;
    if (is_any(INDVAR, {stdvar::P2, v.PHIS, v.CHA2})) factor = -1.0f;
    else if (INDVAR == stdvar::P1) factor = 1.0f;
    else if (INDVAR == stdvar::H1 && v.YO2 == 0) factor = w.settings.HEATH;
    else if (INDVAR == stdvar::H1 && w.ig14 == 1) factor = HEAT_C_TO_CO;
    else if (INDVAR == stdvar::H1 && w.ig14 == 2) factor = HEAT_C_TO_CO2;
    else if (INDVAR == v.YO2) factor = -(k.o2_char / k.a);
    else if (is_any(INDVAR, {v.YCO, v.YCO2})) {
      value([&](int64_t) { return 1.0f / k.a; });
      return;
    } else {
      return;
    }
    value([&](int64_t c) { return factor * at(bout, c); });
  } else if (named("VAPORIS")) {
    const float* vapo = stored_slab(v.VAPO);
    const float l = w.latent_heat;
    if (INDVAR == stdvar::P1) value([&](int64_t c) { return at(vapo, c) / l; });
    else if (is_any(INDVAR, {stdvar::P2, v.PHIS, stdvar::H2, v.WAT2}))
      value([&](int64_t c) { return -at(vapo, c) / l; });
    else if (INDVAR == stdvar::H1) {
      const float* h2 = stored_slab(stdvar::H2);
      value([&](int64_t c) { return at(h2, c); });
    }
  }
}

// Section 18: the enthalpies of the gas at the temperature of the interpolated (643 K) and the
// primary (343 K) streams.
void stream_enthalpy_value(const CoalWords& w) {
  const bool interpo = named("INTERPO");
  if (!interpo && !named("PRIMARY")) return;
  if (INDVAR != stdvar::H1 && INDVAR != stdvar::H2) return;
  const float h = w.settings.RG42 * coal_enthalpy(interpo ? 643.0f : 343.0f);
  value([&](int64_t) { return h; });
}

// Section 19, patch SIZECHAN: the change of the particle size by turbulence, slip and
// devolatilisation.
void size_change_value(const CoalWords& w) {
  if (!named("SIZECHAN")) return;
  const CoalVariables& v = w.var;
  const CoalSettings& s = w.settings;
  const float* ke = stored_slab(stdvar::KE);
  const float* slip = F + (v.SLIP != 0 ? L0F(v.SLIP) : w.RSP4);
  const float* vrat = stored_slab(v.VRAT);
  const float* phis = stored_slab(v.PHIS);
  const float d3 = s.SMDIAM * s.SMDIAM * s.SMDIAM / (s.RG100 * s.RG100 * s.RG100 + TINY);
  value([&](int64_t c) {
    // A turbulence energy a little below 0 has no root: it counts as none.
    const float growth = (s.RG103 * std::sqrt(std::max(at(ke, c), 0.0f) + TINY) +
                          s.RG102 * slip[c]) * RHO2 + s.RG101 * at(vrat, c);
    return growth / (at(phis, c) - d3 + TINY) + s.RG104 * at(vrat, c);
  });
}

// Section 21: the variable's own value, twice it at the patches of ending 5.
void own_value() {
  float factor = 0.0f;
  if (named("DEVOLAT5") || named("BURNOUT5") || named("VAPORIS5")) factor = 2.0f;
  else if (named("DEVOLAT0") || named("BURNOUT0") || named("VAPORIS0")) factor = 1.0f;
  else return;
  const float* own = F + L0F(INDVAR);
  value([&](int64_t c) { return factor * own[c]; });
}

void value_section(CoalWords& w) {
  switch (ISC) {
    case SOURCE_VALUE: plate_value(); break;
    case source_value_section(1): devolatilisation_value(w); break;
    case source_value_section(2): combustion_value(w); break;
    case source_value_section(3): heat_transfer_value(w); break;
    case source_value_section(4): mass_flux_value(); break;
    case source_value_section(5): burnout_and_drying_value(w); break;
    case source_value_section(6): stream_enthalpy_value(w); break;
    case source_value_section(7): size_change_value(w); break;
    case source_value_section(9): own_value(); break;
    default: break;
  }
}

}  // namespace

float coal_enthalpy(float) { return 0.0f; }

void coal_patch_values() {
  CoalWords& w = coal_words;
  if (ISC < SOURCE_VALUE) coefficient_section(w);
  else value_section(w);
}

}  // namespace braxo
