// Words of the run's current state that every subsystem reads: the routine-name words and the
// run driver's counters.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Name of the routine now running, set at its entry and used in failure messages.
inline FixedText<6> NAMSUB;
inline FixedText<6> NAMFUN;

// Runs started in the current coupling cycle (kept by the run driver).
inline int32_t IMAIN = 0;

// The run-state block IGE (rundata/blocks.hpp) holds the current patch range IXF..IYL and IREG,
// the slab count of the current sweep NZSTEP, the dispatcher's call point IGR, ISC and variable
// INDVAR, the number IRUN of the run in hand, and the main loop's counters ISWEEP, ISTEP, IZSTEP,
// ITHYD.

// The main loop's logical run-state words: the sweep convergence flag ENUFSW and the six after
// it, set to the run data's logical fill at every run's start.
inline Logical RUN_LOGICALS[8];
inline Logical& ENUFSW = RUN_LOGICALS[1];

// Type code of the patch IREG being treated.
inline int32_t ITYPE = 0;
// Name of the patch IREG whose sources (group 13) or initial values (group 11) are being set.
inline Text8 CURPAT;

// True on the last slab of a sweep, or in a parabolic run (kept by the main loop).
inline bool IZEQNZ = false;

// Set by the run set-up from the stored variables: the run is turbulent (ENUT non-zero or a
// turbulent-viscosity field is stored), and the number of the radiation temperature T3 (0 when
// absent).
inline bool TURBON = false;
inline int32_t LBT3 = 0;

// Per variable: its initial field was read from the restart file in this run (set by the
// solution start-up, cleared by the run driver when the layout reads restart fields).
inline Logical FLDRED[MAX_NPHI + 1];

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
inline const PerRun run_state_per_run{
    ITYPE, CURPAT, TURBON, LBT3, user_cell_ix, user_cell_iy, MPHI, NOSOLV, output_sweep, RECIP,
    TEM};

}  // namespace braxo
