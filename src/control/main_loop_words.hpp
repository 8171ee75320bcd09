// Words of the main solution loop that the property routines and the built-in library read
// and write.
//
// Stand-in: only the words are declared here; the main loop that sets them per step, sweep and
// slab comes with run control.
#pragma once

#include <cstdint>

#include "control/run_state.hpp"
#include "control/time_step_words.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The sweep convergence flag ENUFSW (control/run_state.hpp) is set true at each sweep's start;
// the run's end is asked for by setting it with LSTEP and LSWEEP lowered.
// The sweep counter of the stop tests (runs with ISWEEP, compared with LSWEEP).
inline int32_t ISWSTP = 0;
// Time at the end of the current step (its size DT: control/time_step_words.hpp).
inline float TIM = 0.0f;
// The current sweep lies in the debug window ISWDB1..ISWDB2 and the current step in
// ISTDB1..ISTDB2 (set per sweep and per step).
inline Logical sweep_debug_window;
inline Logical step_debug_window;

}  // namespace braxo
