// The continuity stage of a slab: sources and central coefficients of the phase volume-fraction
// equations and of the pressure-correction equation.
#pragma once

#include <cstdint>

namespace braxo {

// NGOTO 1: before the volume-fraction equations (MPHI 11, 9 or 10); 2: before the pressure
// correction (MPHI 9); 3: before W1 with the next slab fetched; 4: after the pressure correction
// at the last iteration.
void FLUX(int32_t ngoto, int32_t mphi);

}  // namespace braxo
