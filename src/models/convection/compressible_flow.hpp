// Compressible-flow routines of the library: the compressibility correction GXCMPR of the
// own-direction convection coefficients of the velocities, and GXMACH, the Mach number, total
// pressure and velocity magnitude of a phase.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Scales every positive coefficient of the store F (a storage number) over the patch range by
// the isentropic factor E*X/(1 - R**E), R = (PRESS0 + PB)/(PRESS0 + PA), X = 1 - R,
// E = (GAMMA - 1)/GAMMA; for |X| < 0.03 by its series form, which is 1 exactly at R = 1. PA and
// PB are storage numbers of pressures (P1 or a negated neighbour location). The range leaves out
// the last column for U and the last row for V. An absolute pressure <= 0 stops the run naming
// the cell.
void GXCMPR(int32_t F, int32_t PA, int32_t PB, float GAMMA);

// Fills the stored fields MACH, PTOT and VABS (variable numbers; 0 or unstored when not wanted)
// of phase IPHASE for the current slab. GAMMA 0.0 takes the gas's own: 1/RHOxB with density
// option TLPX3, 1/RHOxC with TLPX5, else 1.4. Nothing happens unless MACH is stored. A density
// constant of 0 with its option, GAMMA 1 with PTOT stored, or an absolute pressure <= 0 stops
// the run with a message.
void GXMACH(int32_t MACH, int32_t PTOT, int32_t VABS, float GAMMA, int32_t IPHASE);

// Work stores of GXMACH and the run they were made in.
struct MachStores {
  int32_t VELSQ = 0, SONSQ = 0;
  int32_t run = -1;
};
inline MachStores mach_stores;
inline const PerRun compressible_flow_per_run{mach_stores};

}  // namespace braxo
