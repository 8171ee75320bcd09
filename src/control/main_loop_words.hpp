// Words of the main solution loop that the slab step, the continuity stage, the property
// routines and the built-in library read and write.
//
// Stand-in: only the words are declared here; the main loop that sets them (time steps, sweeps,
// passes, slabs and iterations) comes with run control.
#pragma once

#include <cstdint>

#include "control/run_state.hpp"
#include "control/time_step_words.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Every slab residual of the iteration is within its tolerance (set true at each iteration's
// start). The sweep's flag ENUFSW is a run-state word (control/run_state.hpp): set true at each
// sweep's start, the run's end is asked for by setting it with LSTEP and LSWEEP lowered.
inline Logical ENUFIT;

// Reciprocal of the time step.
inline float RECDT = 0.0f;

// The variable solved whole-field in the current pass (0: none) and in the previous one.
inline int32_t MWHOLE = 0;
inline int32_t MWHPRV = 0;

// The number L of the pass over the variables now running (1 the slab-wise pass).
inline int32_t main_loop_pass = 1;

// The main loop's print suppression: no field print-out at all in this sweep.
inline Logical print_suppressed;

// The sweep counter of the stop tests (runs with ISWEEP, compared with LSWEEP).
inline int32_t ISWSTP = 0;
// Time at the end of the current step (its size DT: control/time_step_words.hpp).
inline float TIM = 0.0f;
// The current sweep lies in the debug window ISWDB1..ISWDB2 and the current step in
// ISTDB1..ISTDB2 (set per sweep and per step).
inline Logical sweep_debug_window;
inline Logical step_debug_window;

}  // namespace braxo
