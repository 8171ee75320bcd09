// The continuity stage of a slab: sources and central coefficients of the phase volume-fraction
// equations and of the pressure-correction equation, the inter-phase mass transfer, and the
// whole-field totals behind the residual references, the automatic false time steps and the
// sweep convergence flag.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"

namespace braxo {

// The seed that the continuity stage puts into the AP of every cell of the pressure correction
// (less in cells whose links are smaller still): all that holds the level of a closed domain.
inline float pressure_correction_seed() { return 1000.0f * TINY; }

// NGOTO 1: before the volume-fraction equations (MPHI 11, 9 or 10); 2: before the pressure
// correction (MPHI 9); 3: before W1 with the next slab fetched; 4: after the pressure correction
// at the last iteration. Stages 3 and 4 only form face fluxes; above 4 nothing is done.
void FLUX(int32_t ngoto, int32_t mphi);

}  // namespace braxo
