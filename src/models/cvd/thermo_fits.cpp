// The thermodynamic functions of a species from its two-range polynomial fits, and a reaction's
// equilibrium constant from them.
#include "models/cvd/thermo_fits.hpp"

#include <cmath>
#include <string_view>

#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

// The set that holds at t, with the out-of-range warning of the function.
const FitSet& fit_at(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh,
                     float t, std::string_view warning) {
  if (t < tlow || t > thigh) WINLIN(warning, true);
  return t <= tmid ? a : b;
}

constexpr std::string_view CP_RANGE = "TEMPERATURE OUT OF RANGE FOR POLYNOMIAL CP FIT";
constexpr std::string_view H0_RANGE = "TEMPERATURE OUT OF RANGE FOR POLYNOMIAL H0 FIT";

}  // namespace

float CPFIT(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t) {
  const FitSet& c = fit_at(a, b, tlow, tmid, thigh, t, CP_RANGE);
  return RGAS * (c[1] + c[2] * t + c[3] * t * t + c[4] * t * t * t + c[5] * t * t * t * t);
}

float H0(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t) {
  const FitSet& c = fit_at(a, b, tlow, tmid, thigh, t, H0_RANGE);
  return RGAS * t *
         (c[1] + c[2] * t / 2.0f + c[3] * t * t / 3.0f + c[4] * t * t * t / 4.0f +
          c[5] * t * t * t * t / 5.0f + c[6] / t);
}

float S0(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t) {
  const FitSet& c = fit_at(a, b, tlow, tmid, thigh, t, H0_RANGE);
  return RGAS * (c[1] * std::log(t) + c[2] * t + c[3] * t * t / 2.0f + c[4] * t * t * t / 3.0f +
                 c[5] * t * t * t * t / 4.0f + c[7]);
}

float G0FIT(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t) {
  return H0(a, b, tlow, tmid, thigh, t) - t * S0(a, b, tlow, tmid, thigh, t);
}

float EQK(const int32_t* nu, int32_t n, const FitSet* coefa, const FitSet* coefb,
          const float* tlow, const float* tmid, const float* thigh, float t) {
  float g[MAXLST + 1] = {};
  const int32_t last = n < MAXLST ? n : MAXLST;
  for (int32_t i = 1; i <= last; ++i) {
    // A species that takes no part adds nothing, also when its fits do not cover t.
    if (nu[i] != 0) g[i] = G0FIT(coefa[i], coefb[i], tlow[i], tmid[i], thigh[i], t) / (RGAS * t);
  }
  return EQK_FROM_GIBBS(nu, last, g);
}

float EQK_FROM_GIBBS(const int32_t* nu, int32_t n, const float* g_over_rt) {
  float x = 0.0f;
  for (int32_t i = 1; i <= n; ++i)
    if (nu[i] != 0) x += static_cast<float>(nu[i]) * g_over_rt[i];
  if (std::fabs(x) < 85.0f) return std::exp(-x);
  return x <= -85.0f ? 1.0E37f : 0.0f;
}

}  // namespace braxo::cvd
