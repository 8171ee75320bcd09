// SRFRAT: the built-in rate laws of the surface reactions in one wall cell.
#include "models/cvd/surface_rate_laws.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "models/cvd/deposition_module.hpp"
#include "models/cvd/gas_mixture.hpp"
#include "models/cvd/gas_rates.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::cvd {

namespace {

constexpr float TWO_PI = 6.28319f;

// x**e for the exponents of a rate law: 1 for 0, products for 1 and 2, else the power function.
float law_power(float x, float e) {
  // A zero exponent removes the species from a product whatever its pressure, even zero.
  if (e == 0.0f) return 1.0f;
  if (e == 1.0f) return x;
  if (e == 2.0f) return x * x;
  return std::pow(x, e);
}

// This does not return, so the laws can use a looked-up index straight after their test for 0.
[[noreturn]] void missing(std::string_view text, int32_t j) {
  module_stop({text, recio::format_text("('in surface reaction',I4)", {j})});
}

// The state of the wall cell that the laws read.
struct WallCell {
  // The pointers refer to arrays of SRFRAT and its caller, so a cell must not outlive the call
  // that builds it.
  int32_t j;
  float t, rt;
  const float* pp;  // partial pressures, 1-based
  const float* w;
  // The form equals P / sqrt(2 pi W R T). With W = 0.032, rt = 8314 and P = 1 the root is about
  // 203 and the flux about 0.0245 mol/m2/s.
  float z(int32_t k) const { return std::sqrt(rt / (TWO_PI * w[k])) * pp[k] / rt; }
};

int32_t named(std::string_view name, int32_t ngas, std::span<const SpeciesName> spname) {
  return SPCIDX(name, ngas, spname);
}

float langmuir_hinshelwood(const WallCell& c, int32_t law, int32_t ngas, const float* rate,
                           const float* par) {
  const float kf = rate[1] * law_power(c.t, rate[2]) * std::exp(-rate[3] / c.rt);
  float product = 1.0f, sum = 0.0f;
  for (int32_t k = 1; k <= ngas; ++k) {
    // Each species owns three consecutive values: k = 1 reads par[1..3], k = 2 reads par[4..6].
    // The carrier, k = 1, takes part like the others.
    const float pk = law == 2 ? c.pp[k] / c.rt : c.pp[k];
    product *= law_power(pk, par[3 * k - 2]);
    // Testing K first matters when a pressure is zero and n negative: the power would be infinite,
    // and zero times it NaN.
    if (par[3 * k - 1] != 0.0f) sum += par[3 * k - 1] * law_power(pk, par[3 * k]);
  }
  return kf * product / (1.0f + sum);
}

}  // namespace

float SRFRAT(int32_t j, float t, float p, float ne, int32_t ngas, const float* y, const float* w,
             const ReactionTables& surface, std::span<const SpeciesName> spname) {
  // Out-of-range counts give a zero rate without a message; the limits also protect the fixed-size
  // arrays below.
  if (j < 1 || j > MAXREA || ngas < 1 || ngas > MAXSPC) return 0.0f;
  // The mole fractions with the carrier completed by difference, on a copy of the cell's values.
  float yc[MAXLST + 1] = {}, x[MAXLST + 1] = {}, pp[MAXLST + 1] = {};
  for (int32_t k = 2; k <= ngas; ++k) yc[k] = y[k];
  MOLFRC(ngas, yc, w, x);
  for (int32_t k = 1; k <= ngas; ++k) pp[k] = x[k] * p;
  const float rt = RGAS * t;
  const WallCell c{j, t, rt, pp, w};

  const int32_t type = surface.ITYP[j];
  // The hundreds are dropped and the sign kept: 501 gives law 1, -402 gives law -2, and both 400
  // and -400 give law 0.
  const int32_t law = type < 0 ? -(std::abs(type) % 100) : type % 100;
  const float* rate = surface.RATE[j];
  const float* par = surface.APAR[j];
  const int32_t k0 = surface.KREAC[j];
  // The remaining laws accept KREAC = 0, since they never index with k0.
  const bool reads_key = law == 0 || law == -1 || law == -2 || law == -3 || law == -5;
  if (reads_key && (k0 < 1 || k0 > ngas)) missing("No key species for surface reaction", j);

  switch (law) {
    case 0: {
      float k = 1.0f;
      // A = 0 means a sticking probability of 1, not a zero rate; b and E are then ignored.
      if (rate[1] != 0.0f) {
        k = rate[1];
        if (rate[2] != 0.0f) k *= std::pow(t, rate[2]);
        if (rate[3] != 0.0f) k *= std::exp(-rate[3] / rt);
      }
      return k * c.z(k0);
    }
    case 1:
    case 2: return langmuir_hinshelwood(c, law, ngas, rate, par);
    case -1: {
      const int32_t h2 = named("H2", ngas, spname);
      if (h2 == 0) missing("Hydrogen not available", j);
      // Energies enter with a plus sign here and in law -2, so a thermally activated step needs a
      // negative parameter. Laws -4 and -6 to -8 use a minus sign.
      const float k1 = par[1] * std::exp(par[2] / rt);
      const float k2 = par[3] * std::exp(par[4] / rt);
      const float k3 = par[5] * std::exp(par[6] / rt);
      const float z0 = c.z(k0);
      // For positive constants the rate levels off at k3 as the key flux grows, while hydrogen
      // lowers it through the square root.
      return k1 * k3 * z0 / (k1 * z0 + (1.0f + std::sqrt(par[7] * c.z(h2))) * (k2 + k3));
    }
    case -2: {
      const float c1 = par[1], c2 = par[2];
      const float k = par[3] * std::exp(par[4] / rt);
      const float z0 = c.z(k0);
      return c1 * k * z0 / (c1 * z0 + k + c2);
    }
    case -3: {
      const int32_t h2 = named("H2", ngas, spname);
      if (h2 == 0) missing("Hydrogen not available", j);
      // The constants are fixed in the code and par is not read. The 18500 is divided by t alone,
      // so it is in kelvin.
      return 16400.0f * std::exp(-18500.0f / t) * pp[k0] /
             (1.0f + 0.1897f * std::sqrt(pp[h2]) + 0.7f * pp[k0]);
    }
    case -4: {
      const int32_t h2 = named("H2", ngas, spname);
      if (h2 == 0) missing("Hydrogen not vailable", j);
      return par[1] * std::sqrt(pp[h2]) * std::exp(-par[2] / rt);
    }
    // With ne = 0 the rate is zero.
    case -5: return (par[1] + par[2] * t) * par[3] * ne * pp[k0] / rt;
    case -6:
    case -7:
    case -8: {
      const int32_t n = named("NH3", ngas, spname);
      if (n == 0) missing("Ammonia not available", j);
      // Law -7 must return before the next lookup, or a run without SICL2H2 would be stopped.
      if (law == -7) return par[1] * std::exp(-par[2] / rt) * pp[n];
      const int32_t s = named("SICL2H2", ngas, spname);
      if (s == 0) missing("Dichlorosilane not available", j);
      if (law == -6) {
        const float k1 = par[1] * std::exp(-par[2] / rt);
        const float k2 = par[3] * std::exp(-par[4] / rt);
        const float k3 = par[5] * std::exp(-par[6] / rt);
        return k1 * pp[s] * pp[n] / (1.0f + k2 * pp[s] + k3 * pp[n]);
      }
      // Dividing by 1000 R T turns pascals into mol per litre: 100 Pa at rt = 8314 gives about
      // 1.2e-5. The fitted exponents par[3] and par[4] apply to these values.
      const float per_litre = 1000.0f * rt;
      return par[1] * std::exp(-par[2] / rt) * std::pow(pp[s] / per_litre, par[3]) *
             std::pow(pp[n] / per_litre, par[4]);
    }
    default: return 0.0f;
  }
}

}  // namespace braxo::cvd
