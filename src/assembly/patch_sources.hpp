// Patch sources of the slab equation: every COVAL entry of a variable that applies at the current
// slab and time step becomes a linearised source CO*(VAL - PHI) in AP and SU (through ADDCV), or,
// for the phase-fraction equations, a mass flux into the phase's inflow, outflow and mass stores
// (through ADDMAS).
#pragma once

#include <cstdint>

namespace braxo {

// The patch sources of variable MPHI on the current slab. KAPDV is the storage word of a second
// centre store that the coefficients also enter while the d-coefficient switch is on (COMP passes
// KD6; the continuity stage passes 0).
void SODATA(int32_t mphi, int32_t kapdv);

}  // namespace braxo
