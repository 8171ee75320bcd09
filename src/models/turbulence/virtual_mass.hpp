// Stand-in for the virtual-mass option of the inter-phase models until it is built: a case with a
// non-zero CVM records the call and stops with "VMASOR is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The virtual-mass phase switch that VMASOR's start-up sets: true makes the virtual-mass
// coefficient take R1 as its own fraction and R2 as the other (SLBVRM), false the reverse.
inline bool virtual_mass_first_phase = false;

inline void VMASOR(int32_t, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("VMASOR"); }

}  // namespace braxo
