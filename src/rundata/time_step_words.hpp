// The main loop's time words: the size DT of the current time step and the time TIM at its end.
#pragma once

#include <cstdint>

namespace braxo {

inline float DT = 0.0f;
inline float TIM = 0.0f;

// LSTEP as the run's time-step loop began with it (set by the main loop before its first step).
// LSTEP may change during the run (an end asked for cuts it); the plot histories, laid out by it,
// keep to this one.
inline int32_t lstep_at_loop_start = 0;

}  // namespace braxo
