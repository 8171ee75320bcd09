// Specific heat: SLBSPH, SPHVAL and SPHSET.
#include "props/heat_capacity.hpp"

#include <algorithm>
#include <cmath>

#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "models/cvd/mixture_properties.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;
using prp::D;

// Values prepared by SPHSET.
float K3 = 0.0f;                 // option 3
float TM = 0.0f, HS = 0.0f, HL = 0.0f;  // option 6: melting point, start and end enthalpy
bool TEMPERATURE_MODE = false;   // option 6: the temperature, not the enthalpy, is known
int32_t LCONC = 0;               // option 7: the phase's first concentration
int32_t LFUEL = 0, LPROD = 0, LOXID = 0;  // option 10
const PerRun per_run{K3, TM, HS, HL, TEMPERATURE_MODE, LCONC, LFUEL, LPROD, LOXID};

// An offset of 0 marks a field that was not found, and such a field reads as zero instead of
// element i of the work array.
float cell_of(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }

[[gnu::cold, noreturn]] void temperature_not_positive(int32_t i, float t) {
  WRNI2("itlpx", ITLPX, "cell no.", i);
  WRNR1("t*", t);
  WRTX40("CP option needs an absolute temperature");
  WRTX40("above 0.0; check TEMP0 and the T field");
  error_stop(1);
}

// The absolute temperature of the logarithmic and root laws, which have no value at T* <= 0.
float positive_temperature(int32_t i, float t) {
  // The test is negated so that a NaN temperature stops the run too, which t <= 0.0f would let
  // through.
  if (!(t > 0.0f)) temperature_not_positive(i, t);
  return t;
}

// Option 6: solid A, liquid B, melting over one degree above TM with latent heat D.
float melting(int32_t i, float t) {
  // The value returned is enthalpy over absolute temperature. Solid enthalpy is A*t, melting adds
  // delta*D within the one degree, and liquid adds (delta - 1)*B beyond it. At delta = 1 both
  // molten forms give (TM*A + D)/t, so the curve has no jump there.
  if (TEMPERATURE_MODE) {
    const float delta = t - TM;
    if (delta < 0.0f) return A;
    if (delta <= 1.0f) return (TM * A + delta * D) / t;
    return (TM * A + D + (delta - 1.0f) * B) / t;
  }
  // Enthalpy mode: the enthalpy follows from the present value; the temperature follows from it.
  const float h = t * F[int64_t{KPROP} + i];
  // The product h above reads the specific heat still stored in the cell, so this must run before
  // the new value overwrites it. The phase temperature is then rewritten to match h.
  const int32_t lt = phase_temperature_slab();
  auto set_temperature = [&](float ta) {
    if (lt > 0) F[int64_t{lt} + i] = ta - TEMP0;
  };
  if (h < HS) {
    set_temperature(h / A);
    return A;
  }
  // Between HS and HL the temperature stays at TM while h takes up the latent heat, so the ratio
  // climbs from A to HL/TM.
  if (h <= HL) {
    set_temperature(TM);
    return h / TM;
  }
  // Liquid heating is counted from TM itself, because in this mode the melting takes no
  // temperature interval.
  const float ta = (h - HL) / B + TM;
  set_temperature(ta);
  return h / ta;
}

}  // namespace

void SLBSPH(int32_t iopt, bool lmat, bool ldbg) {
  slab_entry("SLBSPH", ldbg);  // traced with the debug flag alone
  if (ldbg) {
    WRNI1("iopt", iopt);
    WRNL1("lmat", lmat);
  }
  if (iopt == 0) {
    slab_user_routine(ldbg);
  } else {
    bool cells = true;
    // ITLPX has to be set before the set-up and the cell loop, since SPHSET and SPHVAL both branch
    // on it.
    ITLPX = iopt;
    if (option_set_up_wanted(iopt, lmat, ldbg)) {
      load_coefficients({CP1A, CP1B, CP1C}, {CP2A, CP2B, CP2C});
      if (iopt == 7 && !CSG[4].is_blank()) {
        // The simple chemistry with its data file sets the slab itself.
        GXSCRI();
        cells = false;
      } else {
        SETL0P();
        // These four options need values derived from A, B and C, so SPHSET can run only after the
        // coefficients are loaded.
        if (iopt == 3 || iopt == 6 || iopt == 7 || iopt == 10) SPHSET();
      }
    }
    if (cells) fill_property_slab(SPHVAL, iopt, lmat, ldbg, GREAT);
  }
  slab_closing_calls(iopt);
  if (ldbg) PRSLBT(KPROP, "sphe");
  slab_exit("slbsph", ldbg);
}

// Options 1 to 5 return the integral of a heat capacity law divided by T, not the law itself. For
// cp = A + B*T that is A + B*T/2: with A = 1000, B = 0.2 and T = 300 the result is 1030, where the
// local cp would be 1060.
float SPHVAL(int32_t i) {
  if (ITLPX == -1) return PRPRTY;
  const float t = TEMP0 + phase_temperature(i);
  switch (ITLPX) {
    case 1:
      return A + 0.5f * B * t;
    case 2:
      return A + t * (0.5f * B + 0.3333f * C * t);
    case 3: {
      const float tp = positive_temperature(i, t);
      const float x = 1.0f / (TINY + tp);
      return A + x * (B * std::log(tp) - K3 - C * x);
    }
    // The mean of cp = A + B*T + C/sqrt(T); integrating the root term gives 2*C*sqrt(T), hence
    // 2*C/sqrt(T) after the division.
    case 4: {
      const float tp = positive_temperature(i, t);
      return A + 0.5f * B * tp + 2.0f * C / std::sqrt(tp);
    }
    // The mean of cp = A + B/sqrt(T) + C/T.
    case 5: {
      const float tp = positive_temperature(i, t);
      return A + 2.0f * B / std::sqrt(tp) + C * std::log(tp) / tp;
    }
    case 6:
      return melting(i, t);
    case 7:
      return A + (B - A) * cell_of(LCONC, i);
    case 8: {
      float v = 0.0f;
      CVDPRP(v, IFILEP, i, 2);
      return v;
    }
    case 9: {
      float v = 0.0f;
      GXCHKI(i, v);
      return v;
    }
    // The oxidant share is what fuel and product leave over: 0.1 and 0.3 leave 0.6. The floor
    // keeps it from going negative when the two sum to more than 1.
    case 10: {
      const float f = cell_of(LFUEL, i);
      const float p = cell_of(LPROD, i);
      return A * f + B * p + C * std::max(1.0f - f - p, 0.0f);
    }
    default:
      return PRPRTY;
  }
}

void SPHSET() {
  switch (ITLPX) {
    case 3:
      K3 = (A - B * -5.2983174f) / 0.005f - 0.005f * C;
      break;
    case 6:
      // D is the fourth coefficient, which the three-value load in SLBSPH does not bring, so the
      // latent heat is fetched here for the current phase.
      D = IPHASE == 2 ? CP2D : CP1D;
      TEMPERATURE_MODE = (IPHASE == 2 ? PHNH2B : PHNH1B) != 0.0f;
      // C is the melting point on the scale of the temperature field, and TEMP0 makes it absolute.
      // HS and HL build on TM, so the order of these lines matters.
      TM = TEMP0 + C;
      HS = TM * A;
      HL = D + HS;
      break;
    case 7: {
      const int32_t c1 = IVARNM("C1");
      // The phase 2 concentration is the variable right after C1. A zero index is passed on as it
      // is, since adding 1 would point at an unrelated variable.
      const int32_t field = IPHASE == 2 && c1 > 0 ? c1 + 1 : c1;
      if (!LSTORD(field)) {
        WRTX40(IPHASE == 2 ? "CP2=TLPX7 requires C2..." : "CP1=TLPX7 requires C1...");
        error_stop(2);
      }
      LCONC = L0F(field);
      break;
    }
    case 10: {
      const int32_t fuel = IVARNM("FUEL");
      const int32_t prod = IVARNM("PROD");
      const int32_t oxid = IVARNM("OXID");
      if (fuel == 0 || prod == 0 || oxid == 0) {
        WRTX40("CP1=TLPX10 requires FUEL, OXID AND PROD");
        error_stop(2);
      }
      LFUEL = L0F(fuel);
      LPROD = L0F(prod);
      LOXID = L0F(oxid);
      // With all three coefficients zero the option would return a zero specific heat in each
      // cell, so the run stops here.
      if (A == 0.0f && B == 0.0f && C == 0.0f) {
        WRBLNK();
        WRSTAR();
        WRTX40("Have you forgotten to set CP1A/B/C as");
        WRTX40("sp. hts. of fuel. product and oxidant?");
        WRSTAR();
        error_stop(1);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace braxo
