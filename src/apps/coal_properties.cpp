// The coal-combustion module's properties and interphase friction: the gas density from the
// composition, the dispersion Prandtl number of the phase fractions, the gas and particle
// temperatures from the enthalpies (group 9), and the drag of the particles (group 10). Each is
// made only where its run setting asks for it with the special value TLPX.
#include <algorithm>
#include <cmath>
#include <string>

#include "apps/coal_combustion.hpp"
#include "apps/coal_properties.hpp"
#include "models/turbulence/model_stops.hpp"
#include "props/property_block.hpp"
#include "props/relative_speed.hpp"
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


// A value of the setting when it is 0 or more, else the field of storage n; into store l0.
void choice(int32_t l0, float setting, int32_t n) {
  float* out = F + l0;
  // A negative setting means "use the field". If there is no field number either, the clamp stores
  // 0 instead of the negative marker. Storage of n is not tested here, so the caller must know
  // that it exists.
  if (setting >= 0.0f || n == 0) {
    std::fill(out + 1, out + NXNY + 1, std::max(setting, 0.0f));
    return;
  }
  const float* field = F + L0F(n);
  std::copy(field + 1, field + NXNY + 1, out + 1);
}

}  // namespace

// The pointer is to the location before the first word, so cells run from 1 to NXNY. It belongs to
// the current slab and must be fetched again for the next.
const float* stored_slab(int32_t n) { return n != 0 && LSTORD(n) ? F + L0F(n) : nullptr; }

// Callers unpack the result by position, so the order here, in the struct and in their bindings
// must agree; a swap of two species would compile unnoticed.
GasSpecies gas_species(const CoalVariables& v) {
  return {stored_slab(v.YCHX), stored_slab(v.YO2), stored_slab(v.YN2),
          stored_slab(v.YCO),  stored_slab(v.YCO2), stored_slab(v.YH2O)};
}

// These stores are shared scratch: fraction_prandtl_number also writes RSP3, so call this again in
// a pass that needs them instead of relying on an earlier fill.
void coal_slab_choices(const CoalWords& w) {
  const int32_t nxny = NXNY;
  float* d = F + w.RSP1;
  if (const float* diam = stored_slab(w.var.DIAM)) std::copy(diam + 1, diam + nxny + 1, d + 1);
  else std::fill(d + 1, d + nxny + 1, w.settings.SMDIAM);
  choice(w.RSP2, RHO1, DEN1);
  choice(w.RSP3, ENUL, VISL);
}

// Fills RSP1 to RSP3 first, because the Reynolds number needs d and nu. A slip of 1 with d = 5E-5
// and nu = 2.5E-5 gives Re = 2. When SLIP or REYN is not stored, the result lies in RSP4 or RSP5
// and lasts until the next pass that uses them.
SlipAndReynolds coal_slip_reynolds(const CoalWords& w) {
  coal_slab_choices(w);
  SlipAndReynolds r;
  r.slip = w.var.SLIP != 0 ? L0F(w.var.SLIP) : w.RSP4;
  r.reyn = w.var.REYN != 0 ? L0F(w.var.REYN) : w.RSP5;
  FNVLSP(1, r.slip, 0.0f);
  const float* slip = F + r.slip;
  const float* d = F + w.RSP1;
  const float* nu = F + w.RSP3;
  float* reyn = F + r.reyn;
  // nu is the kinematic viscosity: Re = SLIP d / nu.
  for (int32_t i = 1; i <= NXNY; ++i) reyn[i] = slip[i] * d[i] / (nu[i] + TINY);
  return r;
}

namespace {

// ---- Group 9 ------------------------------------------------------------------------------------

void gas_density(const CoalWords& w) {
  const CoalVariables& v = w.var;
  const auto [ychx, yo2, yn2, yco, yco2, yh2o] = gas_species(v);
  const SlabTemperature t1 = coal_temperature(1);
  float* rho = F + KPROP;
  const bool limited = DEN1 > 0 && DEN1 <= MAX_NPHI && LSTORD(DEN1);
  // Ideal gas law at the reference pressure, with 8313 J/(kmol K). P1 does not enter, so the
  // density follows composition and temperature alone.
  const float p = PRESS0 / 8313.0f;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (LZSLD(i)) continue;
    const float s = molar_sum(ychx ? ychx[i] : 0.0f, yo2 ? yo2[i] : 0.0f, yn2 ? yn2[i] : 0.0f,
                              yco ? yco[i] : 0.0f, yco2 ? yco2[i] : 0.0f,
                              yh2o ? yh2o[i] : 0.0f);
    // A cell without gas species has no molar mass: its density stays as it was.
    if (!(s > 0.0f)) continue;
    // The 1.0 keeps the division finite at T = 0. Pure nitrogen, s = 1/28, at PRESS0 = 1E5 and t1
    // = 299 gives 12.03 x 28 / 300 = 1.12.
    float r = p / s / (t1[i] + 1.0f);
    if (limited) r = std::min(std::max(r, VARMIN[DEN1]), VARMAX[DEN1]);
    rho[i] = r;
  }
}

// The setting of R2 governs both phase fractions, so R1 is handled by the same test.
void fraction_prandtl_number(const CoalWords& w) {
  if (INDVAR != stdvar::R1 && INDVAR != stdvar::R2) return;
  if (PRNDTL[stdvar::R2] != TLPX) return;
  float* l = F + KPROP;
  // KPROP is used three times over: the slip speed, then the turbulent factor, then the final
  // number. The copies to SLIP and PRT2 must therefore stand between those steps.
  FNVLSP(1, KPROP, 0.0f);
  if (stored_slab(w.var.SLIP))
    std::copy(l + 1, l + NXNY + 1, F + L0F(w.var.SLIP) + 1);
  const float* ke = stored_slab(stdvar::KE);
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float k = ke ? ke[i] : 0.0f;
    // Slip carries particles out of the eddies and so lowers their dispersion: CBETA = 1, slip = 1
    // and k = 1.5 give sqrt(2) = 1.41. The fabs keeps the root real for a negative CBETA.
    l[i] = std::sqrt(std::fabs(1.0f + 1.5f * w.settings.CBETA * l[i] * l[i] / (k + TINY)));
  }
  if (stored_slab(w.var.PRT2)) std::copy(l + 1, l + NXNY + 1, F + L0F(w.var.PRT2) + 1);
  // RSP4 is also the fallback slip store of coal_slip_reynolds, whose contents are lost here.
  choice(w.RSP3, ENUL, VISL);
  choice(w.RSP4, ENUT, VIST);
  const float* nu = F + w.RSP3;
  const float* nut = F + w.RSP4;
  // A laminar Prandtl number is wanted, so the factor is scaled by nu/nut; nu divided by the
  // result is then nut over the factor, the turbulent diffusivity.
  for (int32_t i = 1; i <= NXNY; ++i) l[i] = l[i] * nu[i] / (nut[i] + TINY);
}

void gas_temperature(CoalWords& w) {
  const CoalSettings& s = w.settings;
  const bool composition = s.RG56 == TLPX;
  const bool function = s.RG56 == TLPX1;
  // RG57 divides the quadratic coefficient in heat_coefficients, so it must not be 0 there; the
  // TFUN mode makes no use of it.
  if (!function && s.RG57 == 0.0f)
    model_stop("C5GR: RG57 is zero", "set RG57, the second coefficient of the gas specific heat");
  const CoalVariables& v = w.var;
  const float* yn2 = stored_slab(v.YN2);
  const float* yco2 = stored_slab(v.YCO2);
  const float* yco = stored_slab(v.YCO);
  const float* yh2o = stored_slab(v.YH2O);
  const float* yo2 = stored_slab(v.YO2);
  const float* ychx = stored_slab(v.YCHX);
  const float* h1 = F + L0F(stdvar::H1);
  float* t1 = F + KPROP;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (LZSLD(i)) {
      // A solid cell gets a fixed 300 and takes no part in highest_temperature.
      t1[i] = 300.0f;
      continue;
    }
    const float h = h1[i] / s.RG42;
    if (function) {
      t1[i] = TFUN(h, 1);
      continue;
    }
    float a = s.RG56, b = s.RG57;
    if (composition) {
      const HeatCoefficients c =
          heat_coefficients(yn2 ? yn2[i] : 0.0f, yco2 ? yco2[i] : 0.0f, yco ? yco[i] : 0.0f,
                            yh2o ? yh2o[i] : 0.0f, yo2 ? yo2[i] : 0.0f, ychx ? ychx[i] : 0.0f,
                            s.RG57);
      a = c.a;
      b = c.b;
      // start_of_slab raises the flag, so the first gas temperature of a slab stores its
      // coefficients and later ones in that slab leave them alone.
      if (w.record_heat_coefficients) {
        F[w.KEPA + i] = a;
        F[w.KEPB + i] = b;
      }
    }
    t1[i] = temperature_of_enthalpy(a, b, h);
    w.highest_temperature = std::max(w.highest_temperature, t1[i]);
  }
  w.record_heat_coefficients = false;
}

// ---- Group 10 -----------------------------------------------------------------------------------

void interphase_friction(const CoalWords& w) {
  // Must come first: it fills the diameter, density, slip and Reynolds stores that the loop reads.
  const SlipAndReynolds sr = coal_slip_reynolds(w);
  const float* slip = F + sr.slip;
  const float* d = F + w.RSP1;
  const float* rho = F + w.RSP2;
  const float* reyn = F + sr.reyn;
  float* cd = w.var.CD != 0 ? F + L0F(w.var.CD) : nullptr;
  const float* vol = F + KXYVOL;
  const float* r2 = F + L0F(stdvar::R2);
  float* friction = F + L0F(INTFRC);
  for (int32_t i = 1; i <= NXNY; ++i) {
    // The drag is per particle diameter: a diameter of 0 has no meaning here.
    if (d[i] == 0.0f)
      model_stop("C5GR: the particle diameter is zero in cell " + std::to_string(i) +
                     " of slab " + std::to_string(IZ),
                 "set SMDIAM or the DIAM field");
    const float c = drag_coefficient(reyn[i]);
    if (cd) cd[i] = c;
    // At small slip the drag coefficient goes as 1/slip, so the product stays finite and tends to
    // 18 vol r2 rho nu/d^2.
    friction[i] = 0.75f * vol[i] * r2[i] * rho[i] * c * slip[i] / d[i];
  }
}

}  // namespace

float TFUN(float, int32_t) { return 0.0f; }

// Its reciprocal is the molar mass: 0.232 O2 and 0.768 N2 give 0.03468, or 28.84 kg/kmol. The
// hydrocarbon counts as 16 here, whereas mixture_weight takes 12 + x; the two agree at x = 4.
float molar_sum(float ychx, float yo2, float yn2, float yco, float yco2, float yh2o) {
  return ychx / 16.0f + yo2 / 32.0f + yn2 / 28.0f + yco / 28.0f + yco2 / 44.0f + yh2o / 18.0f;
}

// The 1000 turns kJ into J. Pure nitrogen with rg57 = 1 gives a = 970.35 and b = 0.1493.
HeatCoefficients heat_coefficients(float yn2, float yco2, float yco, float yh2o, float yo2,
                                   float ychx, float rg57) {
  HeatCoefficients c;
  c.a = 1000.0f * (0.97035f * yn2 + 0.9823f * yco2 + 0.9869f * yco + 1.9088f * yh2o +
                   1.0802f * yo2 + 1.1949f * ychx);
  c.b = 1000.0f *
        (1.493E-4f * yn2 + 2.603E-4f * yco2 + 1.7943E-4f * yco + 3.4833E-5f * yh2o +
         3.2656E-5f * yo2 + 3.004E-3f * ychx) /
        rg57;
  return c;
}

float temperature_of_enthalpy(float a, float b, float h) {
  // Without a quadratic term the law is linear; an enthalpy below the parabola's vertex has no
  // real root, and the vertex is the nearest temperature.
  if (b == 0.0f) return a != 0.0f ? h / a : 0.0f;
  // The positive root is the one that gives T = 0 at h = 0 when a is positive. With a = 970.35, b
  // = 0.1493 and h = 1119650 the square root is 1268.95 and T = 298.6/0.2986 = 1000.
  const float root = std::max(a * a + 4.0f * b * h, 0.0f);
  return (std::sqrt(root) - a) / (2.0f * b);
}

// Stokes drag with a correction for inertia: Re = 1 gives 24 x 1.15 = 27.6.
float drag_coefficient(float re) {
  if (re == 0.0f) return 0.0f;
  return 24.0f * (1.0f + 0.15f * std::pow(re, 0.687f)) / re;
}

void coal_properties() {
  CoalWords& w = coal_words;
  if (IGR == GROUP_PROPERTIES) {
    if (ISC == PROPERTY_DENSITY_1 && RHO1 == TLPX) gas_density(w);
    else if (ISC == PROPERTY_LAMINAR_PRANDTL) fraction_prandtl_number(w);
    else if (ISC == PROPERTY_TEMPERATURE_1 && TMP1 == TLPX) gas_temperature(w);
    else if (ISC == PROPERTY_TEMPERATURE_2 && TMP2 == TLPX) {
      float* t2 = F + KPROP;
      const float* h2 = stored_slab(stdvar::H2);
      for (int32_t i = 1; i <= NXNY; ++i) t2[i] = TFUN(h2 ? h2[i] / w.settings.RG42 : 0.0f, 2);
    }
  } else if (IGR == GROUP_INTERPHASE &&
             (ISC < INTERPHASE_MASS_TRANSFER || ISC > INTERPHASE_TRANSFER_2) && CFIPS == TLPX) {
    // The sections from INTERPHASE_MASS_TRANSFER to INTERPHASE_TRANSFER_2 are passed over, so the
    // friction is not rebuilt when they ask for other quantities.
    interphase_friction(w);
  }
}

}  // namespace braxo
