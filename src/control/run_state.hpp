// Words of the run's current state that every subsystem reads: the routine-name words and the
// run driver's counters.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Name of the routine now running, set at its entry and used in failure messages.
inline FixedText<6> NAMSUB;
inline FixedText<6> NAMFUN;

// Runs started in the current coupling cycle (kept by the run driver).
inline int32_t IMAIN = 0;

// Slab count of the current sweep (parabolic runs step through the slabs).
inline int32_t NZSTEP = 0;

}  // namespace braxo
