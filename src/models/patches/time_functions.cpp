// Time-dependent patch values: GXTIM. The value sections 12..15 are functions of the step
// number, 16..22 functions of time; the result is set uniformly over the patch range.
#include <cmath>
#include <string>

#include "control/time_step_words.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// The named-data words: an item a patch does not define keeps what the last definition left.
struct TimeFunctionWords {
  float start = 0.0f, end = 0.0f, tstart = 0.0f, tend = 0.0f;
  float period = 0.0f, amplitude = 0.0f, mean = 0.0f, offset = 0.0f;
  float last_value = 0.0f;
};
TimeFunctionWords w;  // lives for the process, as the library's static words do

void read_item(std::string_view keyword, float& word) {
  SPDGTR(CURPAT.view(), std::string(keyword) + NAME[INDVAR].str(), word);
}

std::string variable_name() { return trimmed_name(NAME[INDVAR].view()); }

// Sections 12..15: square, triangle and sine waves of the step number.
float step_function() {
  const bool active = ITIMB <= ITIMC ? ITIMB <= ISTEP && ISTEP <= ITIMC
                                     : !(ISTEP % ITIMA < ITIMB - ITIMC);
  if (!active) return 0.0f;
  const int32_t p = (ISTEP - ITIMB + 1) % ITIMA;
  switch (ISC) {
    case source_value_section(1):
      return p < ITIMA / 2 ? TIMA : -TIMA;
    case source_value_section(2): {
      const float x = static_cast<float>(p) / static_cast<float>(ITIMA);
      return x - 2.0f * std::max(x - 0.25f, 0.0f) + 2.0f * std::max(x - 0.75f, 0.0f);
    }
    case source_value_section(3):
      return TIMA * std::sin(2.0f * 3.14159f * static_cast<float>(p) / static_cast<float>(ITIMA));
    default:  // section 12 has no function: the last value computed
      return w.last_value;
  }
}

// Section 16: the linear ramp, not clipped outside TSTART..TEND.
float ramp(float t) {
  read_item("START", w.start);
  read_item("END", w.end);
  read_item("TSTART", w.tstart);
  read_item("TEND", w.tend);
  if (w.tend == w.tstart)
    patch_models::settings_stop("GXTIM", "TEND equals TSTART for " + variable_name(),
                                "give TEND" + variable_name() + " a time after TSTART");
  return w.start + (w.end - w.start) * (t - w.tstart) / (w.tend - w.tstart);
}

// Sections 17..22: periodic functions of time. A time on a period boundary counts into the
// next period (the 0.001*DT).
float periodic(float t) {
  read_item("PERIOD", w.period);
  read_item("AMPLITUDE", w.amplitude);
  read_item("MEAN", w.mean);
  read_item("OFFSET", w.offset);
  read_item("TSTART", w.tstart);
  if (!(w.period > 0.0f))
    patch_models::settings_stop("GXTIM", "PERIOD of " + variable_name() + " is not positive",
                                "give PERIOD" + variable_name() + " a positive time");
  const float p = w.period, a = w.amplitude, m = w.mean;
  const float two_pi = 8.0f * std::atan(1.0f);
  const float tau = t - w.tstart + p * w.offset;
  const float n = std::trunc((tau + 0.001f * DT) / p);
  const float f = (tau - n * p) / p;
  switch (ISC) {
    case source_value_section(6): return m + a * std::cos(two_pi * tau / p);
    case source_value_section(7): return std::fmod(n, 2.0f) == 0.0f ? m + a : m - a;
    case source_value_section(8): return m + a * f;
    case source_value_section(9): return m + a * (1.0f - f);
    case source_value_section(10): return m + a * std::sin(two_pi * tau / p);
    default:  // section 17 has no function of its own: MEAN plus the last value computed
      return m + w.last_value;
  }
}

}  // namespace

void GXTIM() {
  NAMFUN = "GXTIM ";
  NAMSUB = "GXTIM ";
  if (ISC < SOURCE_VALUE || ISC > SOURCE_LAST_VALUE) return;
  if (ITIMA < 1) ITIMA = 1;
  float value;
  if (ISC <= source_value_section(3)) {
    value = step_function();
  } else {
    float coef = 0.0f, unused = 0.0f;
    GETCVN(CURPAT.view(), INDVAR, coef, unused);
    // A fixed flux is taken at mid-step.
    const float t = coef == FIXFLU ? TIM - 0.5f * DT : TIM;
    value = ISC == source_value_section(4) ? ramp(t) : periodic(t);
  }
  w.last_value = value;
  FN1(VAL, value);
  NAMFUN = "gxtim ";
  NAMSUB = "gxtim ";
}

}  // namespace braxo
