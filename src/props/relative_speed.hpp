// The relative speed of the phases, FNVLSP: the magnitude of the phase-1 minus phase-2 velocity
// of each cell of the current patch range of the current slab. The two-phase start-up INIFRC
// initialises it (MODE 0), the turbulence-exchange source of the dispersed phase and the
// interphase-force routines call it.
//
// On the staggered grid each present direction adds the squared differences at the cell's two
// faces in that direction (the sum, not their mean); a face on the domain boundary gives way to
// the other face, whose term is then taken twice. An x-cyclic run takes the last column's face
// for the first column's west face. The result is bounded below by VMIN and above by the
// smallest of the velocities' VARMAX (the cap of a direction without solved velocities is
// 1.0E10). In a CCM run the cell-centred velocities of the method are used, without a cap.
// When a variable VREL is stored it receives the same values.
#pragma once

#include <cstdint>

namespace braxo {

// MODE 0: the direction flags and caps, once per run. Any other MODE: F(LPTR + I) for the cells
// I of the patch range (LPTR the location before a slab of NXNY words).
void FNVLSP(int32_t mode, int32_t lptr, float vmin);

}  // namespace braxo
