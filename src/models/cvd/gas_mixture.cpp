// The gas-mixture properties of the deposition module: density, viscosity, conductivity, specific
// heat of the carrier or the mixture, and mole fractions.
#include "models/cvd/gas_mixture.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "models/cvd/collision_integrals.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo::cvd {

namespace {

// Evaluates the carrier or mixture properties of a gas that a GasData describes, with the option
// code choosing which. A caller takes the GasData from module_gas, forms the composition and
// passes both to a property function; density, viscosity and conductivity read mole fractions, the
// specific heat mass fractions. The single-species viscosity is the base of the rest: the mixture
// viscosity and the species conductivity both start from it. Options outside 1 to 3 give 0, and
// compositions are read only under option 3.
constexpr int32_t DIAGNOSTIC_UNIT = 14;   // the printed results
constexpr float CP_REFERENCE_T = 250.0f;  // the enthalpy of the specific heat counts from here
constexpr float LIGHT_GAS_W = 0.005f;     // kg/mol: the light species of the conductivity rule

// A 1-based store of F as a pointer whose entry 1 is the store's first word.
const float* store(int32_t l0) { return l0 > 0 ? &F[l0] : nullptr; }

float carrier_viscosity(const GasData& g, float t) {
  const int32_t c = g.icar;
  return VISPUR(g.w[c], g.sigma[c], g.eps[c], t);
}

float species_conductivity(const GasData& g, int32_t i, float t) {
  return CONPUR(g.w[i], g.sigma[i], g.eps[i], g.coefa[i], g.coefb[i], g.tlow[i], g.tmid[i],
                g.thigh[i], t);
}

// Taking a difference cancels any constant offset in H0. At t = 250 both terms are equal, so CPMIX
// returns 0 there.
float enthalpy_rise(const GasData& g, int32_t i, float t) {
  return H0(g.coefa[i], g.coefb[i], g.tlow[i], g.tmid[i], g.thigh[i], t) -
         H0(g.coefa[i], g.coefb[i], g.tlow[i], g.tmid[i], g.thigh[i], CP_REFERENCE_T);
}

float wilke_viscosity(const GasData& g, float t, const float* x) {
  // The clamp keeps the loops inside mu, whose entry 0 stays unused.
  const int32_t n = std::min(g.n, MAXLST);
  float mu[MAXLST + 1];
  for (int32_t i = 1; i <= n; ++i) mu[i] = VISPUR(g.w[i], g.sigma[i], g.eps[i], t);
  float mix = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    // The j == i term of Wilke's sum is exactly x[i]: root is 1 + 1 = 2, and 4 / sqrt(8 * 2) = 1.
    // Starting from it lets the inner loop skip i.
    float phi = x[i];
    for (int32_t j = 1; j <= n; ++j) {
      if (j == i) continue;
      // The nested roots give the viscosity ratio the power 1/2 and the weight ratio the power
      // 1/4.
      const float root = 1.0f + std::sqrt((mu[i] / mu[j]) * std::sqrt(g.w[j] / g.w[i]));
      phi += x[j] * root * root / std::sqrt(8.0f * (1.0f + g.w[i] / g.w[j]));
    }
    mix += x[i] * mu[i] / phi;
  }
  return mix;
}

float light_gas_conductivity(const GasData& g, float t, const float* x) {
  float s1 = 0.0f, s2 = 0.0f, light = 1.0E-20f;
  for (int32_t i = 1; i <= g.n; ++i) {
    const float k = species_conductivity(g, i, t);
    s1 += x[i] * k;
    s2 += x[i] / k;
    if (g.w[i] <= LIGHT_GAS_W) light += x[i];
  }
  // The weight f of the arithmetic mean s1 against the harmonic mean 1/s2 grows from 0.312 without
  // light species to 0.795 when light is 1. For a single species at x = 1 both means equal its
  // conductivity, so f has no effect.
  const float f = ((0.469f * light - 0.311f) * light + 0.325f) * light + 0.312f;
  return f * s1 + (1.0f - f) / s2;
}

}  // namespace

// The result points into F at the offsets held now, so it must be built again if they change. An
// offset of 0 or less leaves a null pointer, which the property functions don't test;
// require_gas_species checks the offsets first.
GasData module_gas() {
  GasData g;
  g.n = NGAS;
  g.icar = ICAR;
  g.w = store(L0MOLW);
  g.sigma = store(L0STGB);
  g.eps = store(L0EPSK);
  return g;
}

float RHOMIX(float p, float t, float tref, int32_t iopt, const GasData& gas, const float* x) {
  switch (iopt) {
    case 1: return p * gas.w[gas.icar] / (RGAS * tref);
    case 2: return p * gas.w[gas.icar] / (RGAS * t);
    case 3: {
      float wmix = 0.0f;
      for (int32_t i = 1; i <= gas.n; ++i) wmix += x[i] * gas.w[i];
      return p * wmix / (RGAS * t);
    }
    default: return 0.0f;
  }
}

float VISPUR(float w, float sig, float eps, float t) {
  return 8.4411E-5f * std::sqrt(w * t) / (sig * sig * OM22(t / eps));
}

float VISMIX(float t, float tref, int32_t iopt, const GasData& gas, const float* x) {
  switch (iopt) {
    case 1: return carrier_viscosity(gas, tref);
    case 2: return carrier_viscosity(gas, t);
    case 3: {
      const float mix = wilke_viscosity(gas, t, x);
      // The caller point_property repeats this sign test to avoid a second print, so the two must
      // stay in step. A NaN compares false and isn't printed here.
      if (mix < 0.0f) print_mixture_state(t, tref, iopt, gas, x);
      return mix;
    }
    default: return 0.0f;
  }
}

float CONPUR(float w, float sig, float eps, const FitSet& a, const FitSet& b, float tlow,
             float tmid, float thigh, float t) {
  const float mu = VISPUR(w, sig, eps, t);
  const float cp = CPFIT(a, b, tlow, tmid, thigh, t);
  // At cp/R = 2.5, the value of a monatomic gas, the first term vanishes and 3.75 mu R/W remains;
  // a larger cp adds the share of internal energy.
  return (mu * RGAS / w) * (1.32f * (cp / RGAS - 2.5f) + 3.75f);
}

float CONMIX(float t, float tref, int32_t iopt, const GasData& gas, const float* x) {
  switch (iopt) {
    case 1: return species_conductivity(gas, gas.icar, tref);
    case 2: return species_conductivity(gas, gas.icar, t);
    case 3: return light_gas_conductivity(gas, t, x);
    default: return 0.0f;
  }
}

// With a constant molar heat c, the result at 500 K is c * 250 / (W * 500), half of c/W.
float CPMIX(float t, float tref, int32_t iopt, const GasData& gas, const float* y) {
  const int32_t c = gas.icar;
  switch (iopt) {
    case 1: return enthalpy_rise(gas, c, tref) / (gas.w[c] * tref);
    case 2: return enthalpy_rise(gas, c, t) / (gas.w[c] * t);
    case 3: {
      float cp = 0.0f;
      for (int32_t i = 1; i <= gas.n; ++i) cp += y[i] * enthalpy_rise(gas, i, t) / (gas.w[i] * t);
      return cp;
    }
    default: return 0.0f;
  }
}

// The incoming y[1] is overwritten, and species 1 takes the remainder whatever the carrier's
// position is. With y[2] = 0.125 and weights 0.028 and 0.004, y[1] becomes 0.875, both quotients
// are 31.25 and each x is 0.5. If the others exceed 1 they aren't scaled down in y, but x is still
// normalised by sum.
void MOLFRC(int32_t n, float* y, const float* w, float* x) {
  float others = 0.0f;
  for (int32_t i = 2; i <= n; ++i) others += y[i];
  y[1] = others < 1.0f ? 1.0f - others : 0.0f;
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) sum += y[i] / w[i];
  for (int32_t i = 1; i <= n; ++i) x[i] = (y[i] / w[i]) / sum;
}

void print_mixture_state(float t, float tref, int32_t iopt, const GasData& gas, const float* x) {
  const auto list = [&](const float* v) {
    // Skips the unused entry 0; the max keeps a negative count from turning into a huge size.
    return std::span<const float>(v + 1, static_cast<std::size_t>(std::max(gas.n, 0)));
  };
  recio::write_list(DIAGNOSTIC_UNIT, {"TEMP,TREF,ICAR,NSPEC,NMAX,IOPT"});
  recio::write_list(DIAGNOSTIC_UNIT, {t, tref, gas.icar, gas.n, MAXSPC, iopt});
  recio::write_list(DIAGNOSTIC_UNIT, {"M"});
  recio::write_list(DIAGNOSTIC_UNIT, {list(gas.w)});
  recio::write_list(DIAGNOSTIC_UNIT, {"SGM"});
  recio::write_list(DIAGNOSTIC_UNIT, {list(gas.sigma)});
  recio::write_list(DIAGNOSTIC_UNIT, {"EPSK"});
  recio::write_list(DIAGNOSTIC_UNIT, {list(gas.eps)});
  recio::write_list(DIAGNOSTIC_UNIT, {"GF"});
  recio::write_list(DIAGNOSTIC_UNIT, {list(x)});
}

}  // namespace braxo::cvd
