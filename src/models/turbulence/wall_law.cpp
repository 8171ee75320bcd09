// EW, PFUNR, WFSOLV, WFRESI: the law of the wall as point functions.
#include "models/turbulence/wall_law.hpp"

#include <algorithm>
#include <cmath>

#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// The laminar skin-friction factor 1/re, bounded where the wall velocity is 0.
float laminar_factor(float re) { return 1.0f / (re + 1.0E-20f); }

// Hands back a reference, not a value, so that WFRESI can replace the word while PFUNR reads it.
// An INDVAR outside 1..MAX_NPHI gets a word of its own, starting at 1.0, so PRNDTL is not indexed
// out of its range.
float& laminar_prandtl_of_current_variable() {
  static float none = 1.0f;
  return INDVAR >= 1 && INDVAR <= MAX_NPHI ? PRNDTL[INDVAR] : none;
}

// The iterations of a call: the limit asked for, never more than the cap, the cap when none.
int32_t iteration_limit(int32_t niter) {
  return niter > 0 ? std::min(niter, WALL_LAW_ITERATION_CAP) : WALL_LAW_ITERATION_CAP;
}

}  // namespace

float EW(float kplus) {
  NAMFUN = "EW";
  float e;
  if (kplus < 3.7f) {
    e = EWAL;
  } else if (kplus > 100.0f) {
    e = 29.7f / kplus;
  } else {
    // The blend meets both neighbours: at k+ = 100, a is 0 and b is 1, so e = 29.7/k+; at 3.7, a
    // is about 1.035 and b about 0.004, so e is close to EWAL.
    const float r = 29.7f / kplus;
    const float a = 0.02248f * (100.0f - kplus) * std::pow(kplus, -0.564f);
    const float b = 1.0f + (2.0f * a - 3.0f) * a * a;
    const float q = r / EWAL;
    e = r / std::sqrt(b + (1.0f - b) * q * q);
  }
  NAMFUN = "ew";
  return e;
}

float PFUNR(float e, float pj) {
  NAMFUN = "PFUNR";
  const float q = EWAL / e;
  const float sigma = laminar_prandtl_of_current_variable();
  const float p = pj * std::pow(q, -0.6f) +
                  3.15f * std::pow(sigma, 0.695f) * std::pow(std::fabs(q - 1.0f) / EWAL, 0.359f);
  NAMFUN = "pfunr";
  return p;
}

float WFSOLV(float re, int32_t niter, int32_t law, bool rough, float rek, float& e) {
  const int32_t limit = iteration_limit(niter);
  e = EWAL;
  float s = 0.05f;
  if (law == 0) {
    float er = EWAL * re;
    for (int32_t it = 1; it <= limit; ++it) {
      const float s_old = s;
      if (rough) er = EW(s * rek) * re;
      // The 1.01 keeps the logarithm positive when re is 0; S is then large but finite.
      s = AK / std::log(s * er + 1.01f);
      // The first S is compared with the arbitrary start of 0.05, so a match there proves nothing
      // and a second iteration is asked for.
      if (it >= 2 && std::fabs(s / s_old - 1.0f) <= 1.0E-4f) break;
    }
  } else {
    const float c1 = AK * AK * re;
    float c2 = AK / e;
    float c3 = AK * e * re;
    // From here the unknown is x = AK/S; a large x means a small friction factor.
    float x = AK / s;
    for (int32_t it = 1; it <= limit; ++it) {
      const float x_old = x;
      if (rough) {
        // rek / x * AK is S*rek, the k+ of the present iterate; c2 and c3 contain e and have to be
        // renewed with it.
        e = EW(rek / x * AK);
        c2 = AK / e;
        c3 = AK * e * re;
      }
      if (re > 400.0f) {
        // A Newton step on x - ln(1.01 + c3/x) = 0, with the slope taken as 1 + 1/x.
        x = (1.0f + std::log(1.01f + c3 / x)) / (1.0f + 1.0f / x);
      } else {
        const float p3 = 1.0f + x + x * x / 2.0f + x * x * x / 6.0f;
        const float a = (std::exp(x) - p3) * c2;
        x = ((a + 1.0f) * x * x + c1) / ((x + 1.0f) * a + 2.0f * x + x * x * x * x * c2 / 24.0f);
      }
      if (it >= 2 && std::fabs(x / x_old - 1.0f) <= 1.0E-4f) break;
    }
    s = AK / x;
  }
  return std::max(s * s, laminar_factor(re));
}

float WFRESI(float re, float s, float prl, float prtl, float pj, bool rough, float e) {
  float p = pj;
  if (rough) {
    // PFUNR takes no Prandtl argument but reads the current variable's word, so prl has to stand
    // there during the call.
    const ScopedWord laminar(laminar_prandtl_of_current_variable(), prl);
    p = PFUNR(e, pj);
  }
  return std::max(s / ((1.0f + p * std::sqrt(s)) * prtl), laminar_factor(re * prl));
}

}  // namespace braxo
