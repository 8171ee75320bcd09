// The Zeldovich rates of GXNOX: per cell, from the frozen radicals, XN, XNO, N2, the density and
// CRKT, the XN source coefficient and value and the NO mass source of the work slabs.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "control/run_state.hpp"
#include "models/chemistry/nox/nox_model_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

NoxRun& S = nox_run;

// A + B = C + D by species index (1 H, 2 N, 3 NO, 4 N2, 5 O, 6 OH, 7 O2); k = PRE T**TEXP
// exp(-TA/T) in m3/(kmol s), TA the activation temperature in K.
struct Reaction {
  int32_t a, b, c, d;
  float pre_f, texp_f, ta_f;
  float pre_r, texp_r, ta_r;
};
constexpr Reaction ZELDOVICH[NOX_REACTIONS] = {
    {4, 5, 3, 2, 7.6E10f, 0.0f, 38000.0f, 1.6E10f, 0.0f, 0.0f},      // N2 + O = NO + N
    {7, 2, 3, 5, 6.4E6f, 1.0f, 3150.0f, 1.5E6f, 1.0f, 19500.0f},     // O2 + N = NO + O
    {6, 2, 3, 1, 6.3E8f, 0.5f, 0.0f, 2.5E9f, 0.5f, 24460.0f},        // OH + N = NO + H
};
constexpr float E_LIMIT = 100.0f;

// rho**2 PRE T**TEXP exp(-E), E = TA/T within -100..100: the rate coefficient for
// concentrations per unit mass.
float rate(float rho, float pre, float texp, float ta, float t) {
  const float e = std::clamp(ta / t, -E_LIMIT, E_LIMIT);
  return rho * rho * pre * std::pow(t, texp) * std::exp(-e);
}

}  // namespace

ZeldovichSources zeldovich_cell(float (&c)[NOX_SPECIES + 1], float xn, float t, float rho,
                                int32_t ns, int32_t nr) {
  // Every species' production and diagonal start at zero in every cell, whatever NS is.
  float r[NOX_SPECIES + 1] = {}, d[NOX_SPECIES + 1] = {};
  for (int32_t k = 1; k <= ns; ++k) c[k] = std::max(c[k], TINY);
  for (int32_t j = 0; j < nr; ++j) {
    const Reaction& z = ZELDOVICH[j];
    const float kf = rate(rho, z.pre_f, z.texp_f, z.ta_f, t);
    const float kr = rate(rho, z.pre_r, z.texp_r, z.ta_r, t);
    const float w = kr * c[z.c] * c[z.d] - kf * c[z.a] * c[z.b];
    r[z.a] += w;
    r[z.b] += w;
    r[z.c] -= w;
    r[z.d] -= w;
    const float diagonal = -(kf * (c[z.a] + c[z.b]) + kr * (c[z.c] + c[z.d]));
    d[z.a] += diagonal;
    d[z.b] += diagonal;
    d[z.c] += diagonal;
    d[z.d] += diagonal;
  }
  ZeldovichSources s;
  s.spr2 = -d[2];
  s.spr4 = xn - nox_weight::N * r[2] / (TINY + d[2]);
  s.spr3 = nox_weight::NO * r[3];
  return s;
}

void nox_rates_slab() {
  const NoxSettings& q = nox_settings;
  if (DBTLPX) {
    WRTX40("NOX calculation starts for current slab");
    WRNI2("isweep", ISWEEP, "iz", IZ);
    WRBLNK();
  }
  float* spr2 = F + S.spr2;
  float* spr3 = F + S.spr3;
  float* spr4 = F + S.spr4;
  const float* xh = F + L0F(S.xh);
  const float* xn = F + L0F(S.xn);
  const float* xno = F + L0F(S.xno);
  const float* n2 = F + L0F(S.species_form ? S.yn2 : S.prod);
  const float n2_share = S.species_form ? 1.0f : q.GN2PR;
  const float* xo = F + L0F(S.xo);
  const float* xoh = F + L0F(S.xoh);
  const float* xo2 = F + L0F(S.xo2);
  const float* crkt = F + L0F(S.crkt);
  const float* den = F + L0F(DEN1);
  const int32_t cells = NX * NY;
  for (int32_t i = 1; i <= cells; ++i) {
    spr2[i] = spr3[i] = spr4[i] = 0.0f;
    if (LZSLD(i)) continue;
    float c[NOX_SPECIES + 1] = {0.0f,
                                xh[i] / nox_weight::H,
                                xn[i] / nox_weight::N,
                                xno[i] / nox_weight::NO,
                                n2_share * n2[i] / nox_weight::N2,
                                xo[i] / nox_weight::O,
                                xoh[i] / nox_weight::OH,
                                xo2[i] / nox_weight::O2};
    const ZeldovichSources z = zeldovich_cell(c, xn[i], TINY + crkt[i], den[i], q.NS, q.NR);
    spr2[i] = z.spr2;
    spr3[i] = z.spr3;
    spr4[i] = z.spr4;
  }
}

}  // namespace braxo
