// Slab step set-up: everything the assembly of slab IZSTEP reads, the parabolic-march step, and
// the switch of the porous areas and volume to the z-staggered cell of W1 and back.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Set-up of slab IZSTEP; called by the main loop once per slab.
void MZSTEP();
// Parabolic-march step (mean pressures, upstream slab, LOW patches); called by MZSTEP.
void PRBLC();
// Before and after the flux and coefficient assembly of W1: the porous areas and volume of the
// slab's cell and of its z-staggered cell.
void SLBNXT();
void SLBGET();
// The slab step's effective debug switches: DBMAIN and DBSHFT within the debug window.
inline Logical slab_step_debug;
inline Logical slab_shift_debug;
inline const PerRun slab_step_per_run{slab_step_debug, slab_shift_debug};

}  // namespace braxo
