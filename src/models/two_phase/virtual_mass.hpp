// The virtual-mass terms of the two-phase momentum equations (VMASOR): the inertia of the
// continuous fluid that the dispersed phase drags along, and its reaction on the continuous
// phase. Mode -1 is the start-up; modes 0 to 3 collect, during the assembly of each velocity,
// the acceleration terms of its phase (transient, in-slab and high/low convection) into the
// per-phase stores KCVMC/KSVMC (continuous) and KCVMD/KSVMD (dispersed); mode 4 solves the two
// phases' slab equations of a velocity pair together with those terms by partial elimination.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// VMDCN: phase 1 is the continuous phase. Set by the start-up; the virtual-mass coefficient of
// the property routines (SLBVRM) reads it too, under its longer name.
inline bool virtual_mass_first_phase = false;
inline bool& VMDCN = virtual_mass_first_phase;

// Variable numbers of the stored "VMSU", "VMSV", "VMSW" that receive the virtual-mass source of
// U1, V1, W1 (0 when absent). Fixed by the start-up.
inline int32_t virtual_mass_output[3] = {0, 0, 0};
inline const PerRun virtual_mass_per_run{virtual_mass_first_phase, virtual_mass_output};

// N the variable, MODE -1..4, LA and LB (mode 3) the locations of the high/low convection
// coefficient and of the neighbour slab's values.
void VMASOR(int32_t n, int32_t mode, int32_t la, int32_t lb);

}  // namespace braxo
