// TDISPR, ADDASH and their random deviates.
#include "models/particles/turbulent_dispersion.hpp"

#include <algorithm>
#include <cmath>

#include "control/env/trace.hpp"
#include "models/particles/particle_momentum.hpp"
#include "models/particles/tracker_common.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// Each generator steps as x = (A*x + C) % M, and these sizes keep A*x + C inside int32: the
// largest case, 7141*259199 + 54773 = 1850994832, is still below 2147483647.
constexpr int32_t M1 = 259200, A1 = 7141, C1 = 54773;
constexpr int32_t M2 = 134456, A2 = 8121, C2 = 28411;
constexpr int32_t M3 = 243000, A3 = 4561, C3 = 51349;
constexpr int32_t TABLE = 97;

// The generators' state; lives for the process, restarted at every tracking pass.
struct RandomState {
  int32_t x1 = 0, x2 = 0, x3 = 0;
  // Filled and read from index 1 to TABLE; element 0 is unused.
  float table[TABLE + 1] = {};
  bool filled = false;
  int32_t seed = -1;
  float stored = 0.0f;  // the second deviate of the last Gaussian pair
  bool has_stored = false;
};
RandomState random_state;
const PerRun per_run{random_state};

float table_entry(const RandomState& r) {
  return (static_cast<float>(r.x1) + static_cast<float>(r.x2) / static_cast<float>(M2)) /
         static_cast<float>(M1);
}

}  // namespace

float uniform_deviate(int32_t& seed) {
  RandomState& r = random_state;
  if (!r.filled || seed < 0) {
    // With seed -1 this gives 54774, and the next step gives 63107, which becomes the start of x2;
    // one seed thus fixes all three generators.
    r.x1 = (C1 - seed) % M1;
    r.x1 = (A1 * r.x1 + C1) % M1;
    r.x2 = r.x1 % M2;
    r.x1 = (A1 * r.x1 + C1) % M1;
    r.x3 = r.x1 % M3;
    for (int32_t j = 1; j <= TABLE; ++j) {
      r.x1 = (A1 * r.x1 + C1) % M1;
      r.x2 = (A2 * r.x2 + C2) % M2;
      r.table[j] = table_entry(r);
    }
    r.filled = true;
    // Written back through the reference, so the caller's next call draws on instead of refilling
    // the table.
    seed = 1;
  }
  r.x1 = (A1 * r.x1 + C1) % M1;
  r.x2 = (A2 * r.x2 + C2) % M2;
  r.x3 = (A3 * r.x3 + C3) % M3;
  // x3 picks the slot: 0 gives 1 and 242999 gives 1 + 96 = 97.
  int32_t j = 1 + (TABLE * r.x3) / M3;
  if (j < 1 || j > TABLE) j = TABLE;
  const float result = r.table[j];
  // The slot just read takes this call's x1 and x2, which come out only when x3 picks it again;
  // this breaks up the order of the plain sequence.
  r.table[j] = table_entry(r);
  return result;
}

float gaussian_deviate(float mean, float deviation) {
  TrackerCommon& t = TRKCOM;
  RandomState& r = random_state;
  // The stored half of a pair belongs to the previous pass and would shift the new sequence, so it
  // is dropped along with the seed.
  if (t.FVISIT) {
    r.has_stored = false;
    r.seed = -1;
    t.FVISIT = false;
  }
  float deviate;
  if (r.has_stored) {
    deviate = r.stored;
    r.has_stored = false;
  } else {
    float a, b, s;
    do {
      a = 2.0f * uniform_deviate(r.seed) - 1.0f;
      b = 2.0f * uniform_deviate(r.seed) - 1.0f;
      s = a * a + b * b;
    } while (!(s > 0.0f && s < 1.0f));
    // For a = b = 0.5, s is 0.5 and f about 1.665, so both deviates are about 0.833. They are kept
    // unscaled, so the stored one can serve a later call with another mean or deviation.
    const float f = std::sqrt(-2.0f * std::log(s) / s);
    r.stored = a * f;
    r.has_stored = true;
    deviate = b * f;
  }
  return mean + deviate * deviation;
}

void TDISPR() {
  TrackerCommon& t = TRKCOM;
  if (t.PDEBUG) BANNER(1, "tdispr", 0);
  if (!t.SUBEDY) {
    // A negative turbulence energy (an unconverged field) gives no fluctuation.
    const float sigma = std::sqrt(2.0f * std::max(t.GKINET, 0.0f) / 3.0f);
    // Three draws use one and a half pairs, so the spare deviate carries over into the next eddy;
    // adding or reordering draws changes every later track.
    t.UCDASH = gaussian_deviate(0.0f, sigma);
    t.VCDASH = gaussian_deviate(0.0f, sigma);
    t.WCDASH = gaussian_deviate(0.0f, sigma);
    // The floors come after sigma, so zero energy still gives zero fluctuation, while the
    // divisions below stay finite.
    t.GKINET = std::max(t.GKINET, 1.0e-8f);
    t.EPSILO = std::max(t.EPSILO, 1.0e-8f);
    const float cmucd = std::max(CMUCD, 0.0f);
    t.EDLEN = std::sqrt(cmucd * t.GKINET) * t.GKINET / t.EPSILO;
    const float fluctuation =
        std::sqrt(t.UCDASH * t.UCDASH + t.VCDASH * t.VCDASH + t.WCDASH * t.WCDASH);
    t.GEDLIF = t.EDLEN / std::max(fluctuation, 1.0e-8f);
    const float tau = TAO();
    const float transit = t.EDLEN / t.RELVEC;
    // The first test also keeps the logarithm's argument above zero. With tau 1 and transit 0.5,
    // GEDTIM is 0.693; otherwise the large value leaves GEDLIF to end the eddy.
    if (transit < tau && 10.0f * t.GSENUL < cmucd * std::pow(t.GKINET, 1.5f) / t.EPSILO) {
      t.GEDTIM = -tau * std::log(1.0f - transit / tau);
    } else {
      t.GEDTIM = 1.0e5f;
    }
    t.SUBEDY = true;
  }
  if (t.PDEBUG) {
    WRNR3("GKINET", t.GKINET, "EPSILO", t.EPSILO, "EDLEN", t.EDLEN);
    WRNR2("GEDLIF", t.GEDLIF, "GEDTIM", t.GEDTIM);
    WRNR3("UCDASH", t.UCDASH, "VCDASH", t.VCDASH, "WCDASH", t.WCDASH);
    BANNER(2, "tdispr", 0);
  }
}

void ADDASH() {
  TrackerCommon& t = TRKCOM;
  double time = t.GTIMED + t.GDT;
  // With GEDTIM 0.3, GEDLIF larger and steps of 0.2, the first call stores 0.2; the second reaches
  // 0.4, stores 0 and makes the next TDISPR sample again.
  if (t.GEDTIM < time || t.GEDLIF < time) {
    time = 0.0;
    t.SUBEDY = false;
  }
  // Added in place, so a second call on the same gas velocity would count the fluctuation twice.
  if (NX > 1) t.UCGASN += t.UCDASH;
  if (NY > 1) t.VCGASN += t.VCDASH;
  if (NZ > 1) t.WCGASN += t.WCDASH;
  t.GTIMED = time;
  if (t.PDEBUG) {
    WRTX40("ADDASH..");
    WRNR3("UCGASN", t.UCGASN, "VCGASN", t.VCGASN, "WCGASN", t.WCGASN);
    WRNR2("GTIMED", t.GTIMED, "GEDTIM", t.GEDTIM);
    WRNR3("UCDASH", t.UCDASH, "VCDASH", t.VCDASH, "WCDASH", t.WCDASH);
  }
}

}  // namespace braxo
