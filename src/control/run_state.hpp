// Words of the run's current state that every subsystem reads: the routine-name words and the
// run driver's counters.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Name of the routine now running, set at its entry and used in failure messages.
inline FixedText<6> NAMSUB;
inline FixedText<6> NAMFUN;

// Runs started in the current coupling cycle (kept by the run driver).
inline int32_t IMAIN = 0;

// The run-state block IGE (rundata/blocks.hpp) holds the current patch range IXF..IYL and IREG,
// the slab count of the current sweep NZSTEP, the dispatcher's call point IGR, ISC and variable
// INDVAR, and the main loop's counters ISWEEP, ISTEP, IZSTEP, ITHYD.

// The current cell of the user's routine (column IX, row IY).
inline int32_t user_cell_ix = 0;
inline int32_t user_cell_iy = 0;

}  // namespace braxo
