// Turbulence length scale (MIXLN1, MIXLN2): the slab routine SLBLEN and the point function
// LENVAL.
//
// Options: -1 the setting; 1 and 3 linear in the wall distance (else x or z); 2 linear in the
// wall distance or y; 4 from k and e; 5 from k and the vorticity or omega; 6 and 7 from the
// half-width of a jet; 8 a polynomial and 9 the channel law in y; 10 the grid size or the other
// phase's volume fraction.
#pragma once

#include <cstdint>

namespace braxo {

void SLBLEN(int32_t iopt, bool ldbg);
float LENVAL(int32_t i);

}  // namespace braxo
