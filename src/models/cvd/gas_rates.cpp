// The rate constants of the gas-phase reactions by their type codes, the reverse rates, and the
// look-up of a species by name.
#include "models/cvd/gas_rates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "models/cvd/thermo_fits.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t PLASMA_CLASS = 5;
constexpr int32_t ARRHENIUS_CLASS = 1;

int32_t reaction_class(int32_t type) { return std::abs(type) / 100; }
int32_t reaction_form(int32_t type) {
  const int32_t k = std::abs(type) % 100;
  return type < 0 ? -k : k;
}

// x**n for the small whole exponents of a change of molecule count.
float whole_power(float x, int32_t n) {
  float v = 1.0f;
  for (int32_t i = 0; i < std::abs(n); ++i) v *= x;
  return n < 0 ? 1.0f / v : v;
}

// The fall-off factor of the Troe forms (4: with the third term of Fcent).
float troe_factor(int32_t form, float t, float pr, const float* a) {
  float fcent = (1.0f - a[4]) * std::exp(-t / a[6]) + a[4] * std::exp(-t / a[5]);
  if (form == 4) fcent += std::exp(-a[7] / t);
  const float l = std::log10(fcent);
  const float ct = -0.4f - 0.67f * l;
  const float nt = 0.75f - 1.27f * l;
  const float x = std::log10(pr) + ct;
  const float f = x / (nt - 0.14f * x);
  return std::pow(10.0f, l / (1.0f + f * f));
}

std::string_view up_to_blank(std::string_view s) { return s.substr(0, s.find(' ')); }

}  // namespace

float GASKF(int32_t j, float t, float p, float te, float fe, int32_t n, const float* c,
            const ReactionTables& gas) {
  if (j < 1 || j > MAXREA) return 0.0f;
  const int32_t type = gas.ITYP[j];
  const int32_t cls = reaction_class(type);
  const int32_t form = reaction_form(type);
  const float tr = cls == PLASMA_CLASS ? te : t;
  if (form < 0) return 0.0f;

  const float* r = gas.RATE[j];
  float kf = r[1];
  if (r[2] != 0.0f) kf *= std::pow(tr, r[2]);
  if (r[3] != 0.0f) kf *= std::exp(-r[3] / (RGAS * tr));
  if (r[4] != 0.0f) kf *= std::pow(p, r[4]);
  if (cls == PLASMA_CLASS) kf *= fe;
  if (form == 0) return kf;

  const float* a = gas.APAR[j];
  float k0 = a[1];
  if (a[2] != 0.0f) k0 *= std::pow(tr, a[2]);
  if (a[3] != 0.0f) k0 *= std::exp(a[3] / (RGAS * tr));
  float m = 0.0f;
  for (int32_t i = 1; i <= n; ++i) m += c[i];
  // Without a high-pressure limit or without third bodies the fall-off rate is at its limit 0;
  // the reduced pressure would divide by zero or take the logarithm of zero.
  if (kf == 0.0f) return 0.0f;
  const float pr = k0 * m / kf;
  if (pr == 0.0f) return 0.0f;
  const float kl = kf * pr / (1.0f + pr);
  if (form == 3 || form == 4) return kl * troe_factor(form, tr, pr, a);
  return kl;
}

float GASKR(int32_t j, float t, float p, float te, float fe, int32_t n, const float* c,
            const ReactionTables& gas, const FitSet* coefa, const FitSet* coefb,
            const float* tlow, const float* tmid, const float* thigh) {
  if (j < 1 || j > MAXREA || !reversible_reaction(j, gas)) return 0.0f;
  const float kf = GASKF(j, t, p, te, fe, n, c, gas);
  const float k = EQK(gas.NU[j], n, coefa, coefb, tlow, tmid, thigh, t);
  return reverse_rate(j, kf, k, t, gas);
}

bool reversible_reaction(int32_t j, const ReactionTables& gas) {
  const int32_t cls = reaction_class(gas.ITYP[j]);
  return cls != ARRHENIUS_CLASS && cls != PLASMA_CLASS;
}

float reverse_rate(int32_t j, float kf, float k, float t, const ReactionTables& gas) {
  return kf / (k + 1.0E-37f) * whole_power(RGAS * t / PSTD, gas.DNU[j]);
}

int32_t SPCIDX(std::string_view name, int32_t n, std::span<const SpeciesName> spname) {
  const std::string_view wanted = up_to_blank(name);
  const int32_t last = std::min<int32_t>(n, static_cast<int32_t>(spname.size()) - 1);
  for (int32_t i = 1; i <= last; ++i) {
    if (up_to_blank(spname[static_cast<std::size_t>(i)].view()) == wanted) return i;
  }
  return 0;
}

}  // namespace braxo::cvd
