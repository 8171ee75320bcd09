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

// The dispatcher's current call point and variable, and the main loop's counters.
inline int32_t INDVAR = 0;  // variable being treated
inline int32_t IGR = 0;     // group of the dispatcher call
inline int32_t ISC = 0;     // section of the dispatcher call
inline int32_t ISWEEP = 0;  // current sweep
inline int32_t ISTEP = 0;   // current time step
inline int32_t IZSTEP = 0;  // current slab of the slab march
inline int32_t ITHYD = 0;   // current iteration of the slab

// The current patch range of the field functions and the patch loops: columns IXF..IXL (outer),
// rows IYF..IYL; IREG the patch being treated, ITYPE its type code.
inline int32_t IXF = 0, IXL = 0, IYF = 0, IYL = 0;
inline int32_t IREG = 0;
inline int32_t ITYPE = 0;

// True on the last slab of a sweep, or in a parabolic run (kept by the main loop).
inline bool IZEQNZ = false;

// Set by the run set-up from the stored variables: the run is turbulent (ENUT non-zero or a
// turbulent-viscosity field is stored), and the number of the radiation temperature T3 (0 when
// absent).
inline bool TURBON = false;
inline int32_t LBT3 = 0;

// The current cell of the user's routine (column IX, row IY).
inline int32_t user_cell_ix = 0;
inline int32_t user_cell_iy = 0;

}  // namespace braxo
