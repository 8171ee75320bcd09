// GXSCRS's reaction sources (ICALL 3) on the patches SCRSPRSO (primary reaction: the fuel, and
// the fuel products it forms) and SCRSSRSO (secondary reactions: the fuel products), and the
// output fields (ICALL 4): element mass fractions "EL"xx and mole fractions "M"xxx.
//
// A source is CO (VAL - phi) over the patch cells. Rates are per unit mass of mixture and
// negative where a fuel is consumed. The eddy-break-up models limit the rate by the scarcer of
// fuel and oxidant (0), also by the products present (1), or take the mixing-controlled x(1 - x)
// form (2); model 3 is the Arrhenius rate itself, and IPCHEM/ISCHEM also bound the others by it.
// Mass fractions enter the Arrhenius powers as max(Y, 0), so a slightly negative field value
// gives no NaN.
#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "models/chemistry/scrs/scrs_parts.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::scrs_parts {
namespace {

using namespace scrs_words;
const ScrsSettings& Q = scrs_settings;
ScrsRun& S = scrs_run;

// The gas constant in cal/(mol K) that turns the primary activation energy into a temperature.
constexpr float CAL_GAS_CONSTANT = 1.987f;

float arrhenius_factor(float prex, float fuexp, float oxexp, int32_t fuel) {
  return prex * 1000.0f * WMOL(fuel) / std::pow(1000.0f, fuexp + oxexp);
}

// (Y_fuel rho / W_fuel)^a (Y_O rho / W_O)^b exp(-Ta / T) / rho, fractions taken as max(Y, 0).
float arrhenius(float yf, float wf, float a, float yo, float b, float rho, float ta, float t) {
  const float fuel = std::max(yf, 0.0f) * rho / wf;
  const float oxidant = std::max(yo, 0.0f) * rho / WMOL(S.KOXID);
  return std::pow(fuel, a) * std::pow(oxidant, b) * std::exp(-ta / t) / rho;
}

// Per-slab pointers the sources read.
struct SourceFields {
  const float *ke = nullptr, *ep = nullptr, *rho = nullptr, *temperature = nullptr, *f = nullptr;
  float* co = nullptr;
  float* val = nullptr;
  float uniform_rho = 1.0f;

  float density(int32_t i) const { return rho ? rho[i] : uniform_rho; }
  // Absolute temperature of cell i: the temperature field (plus TEMP0 when that is positive; a
  // run with TEMP0 <= 0 keeps absolute temperatures), or, without a field, the mixing temperature.
  float absolute_temperature(int32_t i) const {
    const float offset = TEMP0 > 0.0f ? TEMP0 : 0.0f;
    if (temperature) return offset + temperature[i];
    const float mix = f[i];
    return offset + mix * Q.TEMPFU + (1.0f - mix) * Q.TEMPOX;
  }
};

SourceFields source_fields() {
  SourceFields s;
  s.co = F + L0F(CO);
  s.val = F + L0F(VAL);
  s.f = F + L0F(S.mixf);
  if (TEMP1 != 0) s.temperature = F + L0F(TEMP1);
  S.slab_offset = PARAB ? 0 : (IZ - 1) * NXNY;
  if (S.SDEN > 0) {
    s.rho = F + S.SDEN + S.slab_offset;
  } else if (DEN1 != 0) {
    s.rho = F + L0F(DEN1);
  } else if (!ISTLPX(RHO1)) {
    s.uniform_rho = RHO1;
  }
  return s;
}

float* rate_slab(int32_t variable, int32_t store) {
  return variable > 0 ? F + L0F(variable) : F + store;
}

// The base coefficient of an eddy-break-up model (c eps/k) or the Arrhenius factor.
void base_coefficient(bool arrhenius_model, float factor, float constant) {
  if (arrhenius_model) {
    FN1(CO, factor);
  } else {
    FN15(CO, stdvar::EP, stdvar::KE, 0.0f, constant);
  }
}

template <class Cell>
void patch_cells(Cell cell) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) cell((ix - 1) * NY + iy);
}

void primary_coefficient() {
  const SourceFields s = source_fields();
  const float kp = arrhenius_factor(Q.PREXP, Q.FUEXP, Q.OXEXP, S.KFUEL);
  const float ta = Q.EACTP / CAL_GAS_CONSTANT;
  const float om = S.OM1;
  base_coefficient(Q.IPRMOD == 3, kp, Q.CEBP);
  const float* yf = F + L0F(S.vfuel);
  const float* yo = F + L0F(S.voxid);
  const float* yfp1 = Q.IPRMOD == 1 ? F + L0F(S.vfp1) : nullptr;
  const float* yfp2 = Q.IPRMOD == 1 && S.KFP2 > 0 ? F + L0F(S.vfp2) : nullptr;
  float* rate = rate_slab(S.P1RS, S.p1rs_store);
  float* pval = F + S.PVAL;
  const float wf = WMOL(S.KFUEL);
  patch_cells([&](int32_t i) {
    if (LZSLD(i)) {
      s.co[i] = rate[i] = pval[i] = 0.0f;
      return;
    }
    const float y_f = yf[i], y_o = yo[i];
    float& co = s.co[i];
    switch (Q.IPRMOD) {
      case 0: co *= std::min(y_f, y_o / om) / (TINY + y_f); break;
      case 1: {
        const float products = yfp1[i] + (yfp2 ? yfp2[i] : 0.0f);
        co *= std::min({y_f, y_o / om, 0.5f / (om + 1.0f) * products}) / (TINY + y_f);
        break;
      }
      case 2: {
        const float f = s.f[i];
        const float x = y_f / (f * YFU(S.KFUEL) + (1.0f - f) * YOX(S.KFUEL) + TINY);
        co *= x * (1.0f - x);
        break;
      }
      case 3: {
        const float rho = s.density(i);
        co *= arrhenius(y_f, wf, Q.FUEXP, y_o, Q.OXEXP, rho, ta, s.absolute_temperature(i)) /
              (TINY + y_f);
        break;
      }
      default: break;
    }
    rate[i] = -y_f * co;
    if (Q.IPCHEM == 1 && Q.IPRMOD <= 2) {
      const float rk = -kp * arrhenius(y_f, wf, Q.FUEXP, y_o, Q.OXEXP, s.density(i), ta,
                                       s.absolute_temperature(i));
      if (std::fabs(rk / (TINY + rate[i])) < 1.0f) {
        rate[i] = rk;
        co = -rk / (TINY + y_f);
      }
    }
    if (Q.IFULIN == 1) {
      pval[i] = std::clamp(y_f - y_o / om, 0.0f, std::max(y_f, 0.0f));
      co = -rate[i] / (y_f - pval[i] + TINY);
    } else {
      pval[i] = 0.0f;
    }
  });
}

void primary_source() {
  const int32_t rate = S.P1RS > 0 ? S.P1RS : -S.p1rs_store;
  if (INDVAR == S.vfuel && S.vfuel != 0) {
    if (ISC == source_coefficient_section(2)) primary_coefficient();
    if (ISC >= SOURCE_VALUE && ISC <= source_value_section(2)) FN0(VAL, -S.PVAL);
  } else if (INDVAR == S.vfp1 && S.vfp1 != 0) {
    FN2(VAL, rate, 0.0f, -S.FPM1);
  } else if (INDVAR == S.vfp2 && S.vfp2 != 0) {
    FN2(VAL, rate, 0.0f, -S.FPM2);
  }
}

struct SecondaryReaction {
  float s, s_other, ceb, prex, fuexp, oxexp, eact;
  int32_t fuel_product, variable, other_variable, product_variable;
  int32_t rate_variable, rate_store;
};

SecondaryReaction secondary_reaction() {
  if (INDVAR == S.vfp1)
    return {S.OM12, S.OM22, Q.CEBS1, Q.PREXS1, Q.FUEXS1, Q.OXEXS1, Q.EACTS1, S.KFP1, S.vfp1,
            S.vfp2, S.vprod1, S.S1RS, S.s1rs_store};
  return {S.OM22, S.OM12, Q.CEBS2, Q.PREXS2, Q.FUEXS2, Q.OXEXS2, Q.EACTS2, S.KFP2, S.vfp2,
          S.vfp1, S.vprod2, S.S2RS, S.s2rs_store};
}

void secondary_coefficient(const SecondaryReaction& r) {
  const SourceFields s = source_fields();
  const float ks = arrhenius_factor(r.prex, r.fuexp, r.oxexp, r.fuel_product);
  base_coefficient(Q.ISRMOD == 3, ks, r.ceb);
  const float* yp = F + L0F(r.variable);
  const float* yo = F + L0F(S.voxid);
  const float* ypo = ISC == source_coefficient_section(5) ? F + L0F(r.other_variable) : nullptr;
  const float* yprod = Q.ISRMOD == 1 ? F + L0F(r.product_variable) : nullptr;
  const float* yf = Q.ISRMOD == 2 ? F + L0F(S.vfuel) : nullptr;
  const float* primary = Q.ISRMOD == 2 ? rate_slab(S.P1RS, S.p1rs_store) : nullptr;
  float* rate = rate_slab(r.rate_variable, r.rate_store);
  float* sval = F + S.SVAL;
  const float wp = WMOL(r.fuel_product);
  patch_cells([&](int32_t i) {
    if (LZSLD(i)) {
      s.co[i] = rate[i] = sval[i] = 0.0f;
      return;
    }
    const float y_p = yp[i], y_o = yo[i];
    const float a = ypo ? y_o * y_p / (r.s * y_p + r.s_other * ypo[i] + TINY) : y_o / r.s;
    float& co = s.co[i];
    switch (Q.ISRMOD) {
      case 0: co *= std::min(a, y_p) / (TINY + y_p); break;
      case 1: co *= std::min({0.5f / (r.s + 1.0f) * yprod[i], a, y_p}) / (TINY + y_p); break;
      case 2: co = -primary[i] / (TINY + yf[i]); break;
      case 3: {
        const float rho = s.density(i);
        co *= arrhenius(y_p, wp, r.fuexp, y_o, r.oxexp, rho, r.eact, s.absolute_temperature(i)) /
              (TINY + y_p);
        break;
      }
      default: break;
    }
    rate[i] = -y_p * co;
    if (Q.ISCHEM == 1 && Q.ISRMOD <= 2) {
      const float rk = -ks * arrhenius(y_p, wp, r.fuexp, y_o, r.oxexp, s.density(i), r.eact,
                                       s.absolute_temperature(i));
      if (std::fabs(rk / (TINY + rate[i])) < 1.0f) {
        rate[i] = rk;
        co = -rk / (TINY + y_p);
      }
    }
    if (Q.IFULIN == 1) {
      sval[i] = std::clamp(y_p - a, 0.0f, std::max(y_p, 0.0f));
      co = -rate[i] / (y_p - sval[i] + TINY);
    } else {
      sval[i] = 0.0f;
    }
  });
}

void secondary_source() {
  // The second fuel product has a source only in a secondary reaction of its own.
  const bool second = INDVAR == S.vfp2 && S.IRSEC2 > 0;
  if (INDVAR == 0 || (INDVAR != S.vfp1 && !second)) return;
  if (ISC >= source_coefficient_section(6)) {
    if (ISC <= source_value_section(5)) FN0(VAL, -S.SVAL);
    return;
  }
  secondary_coefficient(secondary_reaction());
}

}  // namespace

void reaction_sources() {
  if (!S.sources_set_up) return;
  if (CURPAT.view() == "SCRSPRSO" && S.primary) {
    primary_source();
  } else if (CURPAT.view() == "SCRSSRSO" && S.secondary) {
    secondary_source();
  }
}

void output_fields() {
  const int32_t N = S.at.N;
  if (CHSOB > 0.0f) refresh_species_locations();
  auto y = [](int32_t k, int32_t i) { return LSPEC(k) > 0 ? F[int64_t{LSPEC(k)} + i] : 0.0f; };
  for (int32_t e = 1; e <= S.elements; ++e) {
    const int32_t n = IVARNM("EL" + std::string(ELNAME(e).view().substr(0, 2)));
    if (n == 0 || !LSTORD(n)) continue;
    float* out = F + L0F(n);
    for (int32_t i = 1; i <= NXNY; ++i) {
      double sum = 0.0;
      for (int32_t k = 1; k <= N; ++k)
        sum += static_cast<double>(NCF(e, k)) * AWEL(e) * y(k, i) / WMOL(k);
      out[i] = static_cast<float>(sum);
    }
  }
  for (int32_t k = 1; k <= N; ++k) {
    const int32_t n = IVARNM("M" + std::string(SPNAME(k).view().substr(0, 3)));
    if (n == 0 || !LSTORD(n)) continue;
    float* out = F + L0F(n);
    for (int32_t i = 1; i <= NXNY; ++i) {
      double moles = 0.0;
      for (int32_t j = 1; j <= N; ++j) moles += static_cast<double>(y(j, i)) / WMOL(j);
      out[i] = moles > 0.0 ? static_cast<float>(y(k, i) / WMOL(k) / moles) : 0.0f;
    }
  }
}

}  // namespace braxo::scrs_parts
