// The continuity stage of a slab: sources and central coefficients of the phase volume-fraction
// equations and of the pressure-correction equation, the inter-phase mass transfer, and the
// whole-field totals behind the residual references, the automatic false time steps and the
// sweep convergence flag.
#pragma once

#include <cstdint>

namespace braxo {

// NGOTO 1: before the volume-fraction equations (MPHI 11, 9 or 10); 2: before the pressure
// correction (MPHI 9); 3: before W1 with the next slab fetched; 4: after the pressure correction
// at the last iteration. Stages 3 and 4 only form face fluxes; above 4 nothing is done.
void FLUX(int32_t ngoto, int32_t mphi);

}  // namespace braxo
