// The values that routines of the element-potential solver keep from call to call, outside the
// work arrays. They live for one run, so that a run of a multi-run does not inherit HUGE, the last
// state or the iteration's kept words of the run before.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo::equilibrium {

struct SavedValues {
  // SJUEXP: HUGE and the exponent limits ln HUGE and -ln HUGE, fixed by its first call.
  bool huge_fixed = false;
  double HUGE = 0.0, XMAX = 0.0, XMIN = 0.0;
  // SJSOLV: the basis size of the last fresh start, the last recorded dual function W, the most
  // recent steepest-descent step length and the gradient lengths of the last descent and phase
  // steps.
  int32_t kept_NB = 0;
  double last_W = 0.0, descent_step = 0.0, descent_gradient = 0.0, phase_gradient = 0.0;
  // SJISMP: candidate variables, simplex phase, pass counter and limit, and the basis position
  // of the last leaving variable.
  int32_t candidates = 0, simplex_phase = 0, passes = 0, pass_limit = 0, last_leaving = 0;
  // SJSTAT: temperature and pressure of the last state whose properties were formed, and the two
  // values it hands to the element-potential re-estimate.
  double Tlast = 0.0, Plast = 0.0;
  double estimate_value = 0.0;
  int32_t estimate_species = 0;
  // SJCJDT: the mismatches of the last detonation trial.
  double m1 = 0.0, m2 = 0.0;
  // SJJANF: the unit its answers are read from; no routine sets it (0: none).
  int32_t interactive_unit = 0;
};
inline SavedValues saved;
inline const PerRun saved_values_per_run{saved};

// All saved values as at the start of a run.
void reset_saved_values();

}  // namespace braxo::equilibrium
