// Exchange coefficients of the variable INDVAR on the current slab and, when the high face is
// needed, on the high slab: the total Γ into KGAM and KGAMH, the laminar part into KGMLM and
// KGMLMH, and a copy of the current slab's laminar part into KD12.
//
// Laminar part: the laminar viscosity over the Prandtl (Schmidt) number PRNDTL; turbulent part:
// the turbulent viscosity over PRT; both times the phase's volume fraction in two-phase runs and
// times the phase's density. A PRNDTL or PRT of 0 or below gives the coefficient itself as its
// magnitude; a TLPX value in PRNDTL takes the property option of property 7 (into KD1). Solid,
// vacant and porous cells get fixed values. The thermal routine works in conductivities.
#pragma once

#include <cstdint>

namespace braxo {

// Any variable other than the velocities, the turbulence quantities and the temperatures.
void GAMM();
// The turbulence quantities (12, 13).
void GAMMTQ();
// The enthalpies (14, 15) and the phase temperatures: conductivities.
void GAMMTH();
// The velocities (3..8).
void VISC();
// Fixed values in the cells of slab store L: V in solid cells (SOLID) or in vacant and porous
// cells (not SOLID); V = 1E10 puts 1E-10 into vacant cells and 1E10 into the other solid cells.
void GAMPRP(int32_t l, float v, bool solid);

}  // namespace braxo
