// Density derivative with pressure: SLBDRP, DRPSET and DRPVAL.
#include "props/density_derivative.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;

// The phase's density setting selects the ideal-gas form of option 5.
bool DENS5 = false;
const PerRun per_run{DENS5};

// Absolute temperature (K) and modulus (units of 1.0E9) of option 4.
constexpr int MODULUS_ROWS = 15;
constexpr float MODULUS_T[MODULUS_ROWS] = {293,  373,  473,  573,  673,  773,  873, 973,
                                           1073, 1173, 1273, 1373, 1473, 1573, 1673};
constexpr float MODULUS_V[MODULUS_ROWS] = {220.5f, 215.9f, 209.8f, 204.3f, 198.0f,
                                           192.2f, 185.8f, 178.8f, 171.4f, 164.1f,
                                           155.5f, 144.5f, 138.5f, 132.5f, 126.5f};

// The table value at the rounded temperature tn: the first row whose temperature exceeds tn,
// interpolated from the row before it; the end rows outside the table.
float modulus(float ta) {
  const float tn = static_cast<float>(std::lround(ta));
  int k = 0;
  while (k < MODULUS_ROWS && !(tn < MODULUS_T[k])) ++k;
  if (k == 0) return MODULUS_V[0];
  if (k == MODULUS_ROWS) return MODULUS_V[MODULUS_ROWS - 1];
  return MODULUS_V[k - 1] + (MODULUS_V[k] - MODULUS_V[k - 1]) * (tn - MODULUS_T[k - 1]) /
                                (MODULUS_T[k] - MODULUS_T[k - 1]);
}

[[gnu::cold, noreturn]] void temperature_storage_missing() {
  WRTX40("DRHDP option needs temperature storage");
  error_stop(1);
}

// TEMP0 plus the phase temperature of cell i (no floor); options 1 and 2 stop without its field,
// the others take the phase's temperature setting.
float absolute_temperature(int32_t i, bool required) {
  if (required && phase_temperature_slab() <= 0) temperature_storage_missing();
  return TEMP0 + phase_temperature(i);
}

// Options 6 to 10 have no formula: the run stops rather than go on with a made-up value.
[[gnu::cold, noreturn]] void no_formula() {
  WRNI1("itlpx", ITLPX);
  WRTX40("DRHDP option has no formula; run stopped");
  error_stop(1);
}

float pressure(int32_t i) {
  return prp::L0P > 0 ? PRESS0 + F[int64_t{prp::L0P} + i] : PRESS0;
}

}  // namespace

void SLBDRP(int32_t iopt, bool lmat, bool /*ldbg*/) {
  // No debug output of this property.
  auto setup = [] {
    // Both coefficients of either phase, so that a phase-2 option never works with the
    // coefficients another property left behind.
    if (IPHASE == 2) {
      B = RHO2B;
      C = RHO2C;
    } else {
      B = RHO1B;
      C = RHO1C;
    }
    SETL0P();
    DRPSET();
    return true;
  };
  slab_routine("SLBDRP", "slbdrp", iopt, lmat, false, setup, DRPVAL, [] {}, TINY);
}

void DRPSET() {
  if (ITLPX >= 6) no_formula();
  if (ITLPX == 3) prp::NEGRH2 = RHO2 < 0.0f && ONEPHS && IZSTEP > 1;
  if (ITLPX == 5) {
    const float rho = IPHASE == 2 ? RHO2 : RHO1;
    DENS5 = static_cast<int32_t>(std::lround(std::fabs(rho - TLPX))) / 10 == 5;
  }
}

float DRPVAL(int32_t i) {
  switch (ITLPX) {
    case -1:
      return PRPRTY;
    case 1:
      return A + B * absolute_temperature(i, true);
    case 2: {
      const float ta = absolute_temperature(i, true);
      return A + B * ta + C * ta * ta;
    }
    case 3:
      return prp::NEGRH2 ? 0.0f : B / pressure(i);
    case 4:
      return modulus(absolute_temperature(i, false)) * 1.0E9f;
    case 5: {
      const float p = pressure(i);
      float y = 0.0f;
      if (!DENS5) {
        y = C / p;
      } else {
        const float ta = absolute_temperature(i, false);
        if (ta <= 0.0f) return 0.0f;
        const int32_t ld = phase_density_slab();
        const float rho = ld > 0 ? F[int64_t{ld} + i] : 0.0f;
        y = C * B / (rho * ta);
      }
      return std::max(std::min(y, 100.0f / std::fabs(p + TINY)), 0.0f);
    }
    default:
      no_formula();
  }
}

}  // namespace braxo
