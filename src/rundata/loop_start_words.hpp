// Words the main loop sets as a run's time-step loop begins, for the routines that must keep to
// what the loop began with while the run changes the settings.
#pragma once

#include <cstdint>

namespace braxo {

// LSTEP as the run's time-step loop began with it; 0 until then (the run's defaults clear it). LSTEP
// may change during the run (an end asked for cuts it); the plot histories, laid out by it, keep
// to this one.
inline int32_t lstep_at_loop_start = 0;

}  // namespace braxo
