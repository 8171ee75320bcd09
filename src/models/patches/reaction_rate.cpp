// Reaction-rate sources of a simple reacting system: GXCHSO. Each section is one rate form;
// the "WOOD" reaction takes its species and constants from named data, the eddy-break-up form
// is limited by the mixed-is-burnt fuel fraction.
#include <algorithm>
#include <cmath>
#include <string>

#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "assembly/slab_gradients.hpp"
#include "util/per_run.hpp"

namespace braxo {

using patch_models::over_range;

namespace {

// Found at the run's first call and kept for the run: the variable numbers are the run's.
struct ReactionWords {
  bool first = true;
  int32_t chso = 0, r1 = 0, r2 = 0, r3 = 0, r4 = 0, mixture = 0;
  int32_t fuel = 0, mixf = 0;
  float consta = 0.0f, constb = 0.0f, constc = 0.0f, constd = 0.0f, conste = 0.0f;
  float multiplier = 0.0f;
};
ReactionWords w;
const PerRun per_run{w};

// Zero stands both for a name that is not a variable and for one without storage, so callers need
// a single test before they use the number.
int32_t stored_number(const char* name) {
  const int32_t n = IVARNM(name);
  return n != 0 && LSTORD(n) ? n : 0;
}

// Without a stored WOOD the named data stay unread and r1 to r4 and the constants keep their
// zeros; sections 2, 13 and 14 depend on them.
void first_call() {
  w.first = false;
  w.chso = stored_number("CHSO");
  const int32_t wood = stored_number("WOOD");
  const int32_t mixf = stored_number("MIXF");
  // The fallback C1 is looked up by name only, with no test that it is stored, unlike MIXF.
  w.mixture = mixf != 0 ? mixf : IVARNM("C1");
  if (wood == 0) return;
  Text4 react1 = "    ", react2 = "    ", react3 = "    ", react4 = "    ";
  SPDGTC("CHSOC-", "REACT1", react1);
  SPDGTC("CHSOC-", "REACT2", react2);
  SPDGTC("CHSOC-", "REACT3", react3);
  SPDGTR("CHSOC-", "CONSTC", w.constc);
  SPDGTR("CHSOC-", "CONSTD", w.constd);
  SPDGTR("CHSOC-", "CONSTE", w.conste);
  SPDGTC("CHSOC+", "REACT4", react4);
  SPDGTR("CHSOC+", "CONSTA", w.consta);
  SPDGTR("CHSOC+", "CONSTB", w.constb);
  w.r1 = IVARNM(react1.view());
  w.r2 = IVARNM(react2.view());
  w.r3 = IVARNM(react3.view());
  w.r4 = IVARNM(react4.view());
  // With WOOD the third reactant replaces the MIXF or C1 choice made above, so sections 6 and 7
  // then use it as M.
  w.mixture = w.r3;
  recio::write_list(14, {"Data transmitted by SPEDAT to GXCHSO"});
  recio::write_list(14, {"RENAM1=  " + react1.str() + "  RENAM2= " + react2.str() +
                         "  RENAM3= " + react3.str() + "  RENAM4= " + react4.str()});
  WRNR2("A", w.consta, "B", w.constb);
  WRNR3("C", w.constc, "D", w.constd, "E", w.conste);
}

// The mixed-is-burnt fuel fraction.
float fuel_minimum(float f, float fu) {
  // The cap at fu keeps fu - fmin from going negative, which the power in eddy_break_up relies on.
  // With CHSOA = 0.05 and f = 0.24 the burnt value is 0.19/0.95 = 0.2; fu = 0.1 would cap it at
  // 0.1.
  return std::min(std::max((f - CHSOA) / (1.0f - CHSOA), 0.0f), fu);
}

// Sections 10 and 21: the eddy-break-up rate and its fuel fraction.
void eddy_break_up(float* co, float* val) {
  // The numbers are looked up while ISWEEP has not passed FSWEEP; later sweeps reuse those kept in
  // w.
  if (ISWEEP <= FSWEEP) {
    w.fuel = IVARNM("FUEL");
    w.mixf = IVARNM("MIXF");
  }
  const float* fuel = F + L0F(w.fuel);
  const float* mixf = F + L0F(w.mixf);
  // The value call ends here with VAL = fmin, so a source of the form CO*(VAL - phi) pulls the
  // fuel towards its burnt fraction. The options below shape the coefficient alone.
  if (ISC == source_value_section(9)) {
    over_range([&](int64_t c) { val[c] = fuel_minimum(mixf[c], fuel[c]); });
    return;
  }
  // The 0.1 guards the truncating cast: a CHSOE of 1.9999 still gives option 2. An option outside
  // 0..3 leaves CO as it was.
  const int32_t option = static_cast<int32_t>(CHSOE + 0.1f);
  if (option < 0 || option > 3) return;
  // What the rate is made of, by option.
  const int32_t epke = stored_number("EPKE");
  const float* turbulence_a = nullptr;
  const float* turbulence_b = nullptr;
  // The pointers set here must match what the switch in the loop reads: with EPKE stored, or in
  // option 1, turbulence_b stays null, and in option 2 turbulence_a does.
  if (option == 0) {
    turbulence_a = F + L0F(epke != 0 ? epke : stdvar::EP);
    if (epke == 0) turbulence_b = F + L0F(stdvar::KE);
  } else if (option == 1) {
    turbulence_a = F + L0F(GEN1);
  } else if (option == 2) {
    // CO serves as scratch here: the loop takes the root of co[c] and then overwrites it with the
    // rate, so nothing may write CO in between.
    FNVLSQ(CO, 1);
    turbulence_b = F + L0F(LEN1);
  } else {
    turbulence_a = F + L0F(VIST);
    turbulence_b = F + L0F(LEN1);
  }
  over_range([&](int64_t c) {
    if (LZSLD(static_cast<int32_t>(c))) {
      co[c] = 0.0f;
      return;
    }
    const float fu = fuel[c], f = mixf[c];
    const float fmin = fuel_minimum(f, fu);
    float b = CHSOB;
    if (CHSOD < 0.0f) {
      // A cell at f = fmin would divide by zero.
      b = CHSOB * std::pow((fu - fmin) / (f - fmin + TINY), -CHSOD);
    } else if (CHSOD > 0.0f && (f - fmin) * CHSOD < fu - fmin) {
      // A positive CHSOD is a cut-off on (fu - fmin)/(f - fmin). With f = 0.24, fmin = 0.2 and fu
      // = 0.22 the ratio is 0.5, so CHSOD = 0.4 gives no reaction and CHSOD = 0.6 the full CHSOB.
      co[c] = 0.0f;
      return;
    }
    w.multiplier = b;
    switch (option) {
      case 0:
        co[c] = epke != 0 ? b * turbulence_a[c] : b * turbulence_a[c] / (turbulence_b[c] + TINY);
        break;
      case 1: co[c] = b * std::sqrt(turbulence_a[c]); break;
      case 2: co[c] = b * std::sqrt(co[c]) / (turbulence_b[c] + TINY); break;
      default:
        co[c] = b * turbulence_a[c] / (turbulence_b[c] * turbulence_b[c] + TINY);
        break;
    }
  });
}

// max(CHSOA + CHSOB*M + CHSOC*phi, 0), the concentration factor of sections 6 and 7.
float concentration(const float* m, const float* phi, int64_t c) {
  return std::max(CHSOA + CHSOB * m[c] + CHSOC * phi[c], 0.0f);
}

// This changes the stored field itself, not a copy, so whatever reads the temperature afterwards
// sees the raised values.
void raise_to_minimum(float* t, int32_t temp1) {
  const float low = VARMIN[temp1];
  over_range([&](int64_t c) { t[c] = std::max(t[c], low); });
}

}  // namespace

// temp1 is a variable number, not a temperature: it locates the field through L0F and selects its
// lower limit in VARMIN.
void GXCHSO(int32_t temp1) {
  NAMSUB = "GXCHSO";
  if (w.first) first_call();
  const int32_t section = ISC;
  float* co = F + L0F(CO);
  float* val = F + L0F(VAL);
  switch (section) {
    case source_coefficient_section(1): {
      const float *a = F + L0F(w.r1), *b = F + L0F(w.r2), *c3 = F + L0F(w.r3);
      for (int32_t i = 1; i <= NXNY; ++i)
        co[i] = w.constc * a[i] + w.constd * b[i] + w.conste * c3[i];
      break;
    }
    case source_value_section(1): {
      const float *r4 = F + L0F(w.r4), *t = F + L0F(temp1);
      for (int32_t i = 1; i <= NXNY; ++i) val[i] = w.consta * r4[i] * std::pow(t[i], w.constb);
      break;
    }
    // The minus sign before CHSOD is in the code here, whereas section 7 takes its sign from the
    // data; a rate that grows with temperature needs a positive CHSOD here and a negative one
    // there.
    case source_value_section(2): {
      float* t = F + L0F(temp1);
      raise_to_minimum(t, temp1);
      const float* r4 = F + L0F(w.r4);
      for (int32_t i = 1; i <= NXNY; ++i)
        val[i] = LZSLD(i) ? 0.0f : w.consta * r4[i] * std::exp(-CHSOD / (t[i] + CHSOE + 1.0E-20f));
      break;
    }
    // CHSOE is a plain multiplier in this form, not the temperature offset it is in sections 7 and
    // 14.
    case source_coefficient_section(5): {
      const float *m = F + L0F(w.mixture), *phi = F + L0F(INDVAR), *t = F + L0F(temp1);
      over_range([&](int64_t c) {
        co[c] = concentration(m, phi, c) * std::pow(t[c], CHSOD) * CHSOE;
      });
      break;
    }
    case source_coefficient_section(6): {
      const float *m = F + L0F(w.mixture), *phi = F + L0F(INDVAR);
      float* t = F + L0F(temp1);
      raise_to_minimum(t, temp1);
      over_range([&](int64_t c) {
        const float v = t[c] + CHSOE;
        // A shifted temperature at or below TINY gives a zero coefficient instead of a division by
        // zero or an overflowing exponential.
        co[c] = v > TINY ? concentration(m, phi, c) * std::exp(CHSOD / v) : 0.0f;
      });
      break;
    }
    case source_coefficient_section(7): {
      const float* phi = F + L0F(INDVAR);
      // Negative phi is cut to zero because a fractional power of a negative number is NaN.
      over_range([&](int64_t c) { co[c] = CHSOA * std::pow(std::max(phi[c], 0.0f), CHSOB); });
      break;
    }
    case source_coefficient_section(9):
    case source_value_section(9):
      eddy_break_up(co, val);
      break;
    default:
      break;
  }
  // The record waits for a value section because it needs both CO and VAL; it holds the net source
  // CO*(VAL - phi) for the current variable.
  if (w.chso != 0 && section >= SOURCE_VALUE) {
    float* record = F + L0F(w.chso);
    const float* phi = F + L0F(INDVAR);
    over_range([&](int64_t c) { record[c] = co[c] * val[c] - co[c] * phi[c]; });
  }
  NAMSUB = "gxchso";
}

}  // namespace braxo
