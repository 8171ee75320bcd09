// Slab step set-up: everything the assembly of slab IZSTEP reads, and the switch of the porous
// areas and volume to the z-staggered cell of W1 and back.
#pragma once

namespace braxo {

// Set-up of slab IZSTEP; called by the main loop once per slab.
void MZSTEP();
// Before and after the flux and coefficient assembly of W1: the porous areas and volume of the
// slab's cell and of its z-staggered cell.
void SLBNXT();
void SLBGET();

}  // namespace braxo
