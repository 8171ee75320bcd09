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

// The current cell of the user's routine (column IX, row IY). The cell loops over a patch or
// slab range use the same two words as their current-cell indices IXCUR and IYCUR.
inline int32_t user_cell_ix = 0;
inline int32_t user_cell_iy = 0;
inline int32_t& IXCUR = user_cell_ix;
inline int32_t& IYCUR = user_cell_iy;

// Variable whose equations are being solved (set by the solver at entry).
inline int32_t MPHI = 0;

// The main loop's flags of the current sweep: no equation is solved in it (the last sweep after
// convergence), and it is an output sweep (a field print-out or dump is due, AUTOPS or INIFLD,
// or convergence reached).
inline Logical NOSOLV;
inline Logical output_sweep;

// Set by the flux assembly: the minus links of the equation set equal the plus links of the
// neighbour cell (AW(c) = AE(c-NY), AS(c) = AN(c-1), AL(c) = AH(c-NXNYST)). The solvers clear it
// for a convected variable.
inline Logical RECIP;
// Set by the equation completion: the variable being assembled is ITEM1 or ITEM2.
inline Logical TEM;

}  // namespace braxo
