// Stand-in for the unstructured method's property entry and its block-interface exchange until
// they are built: each records its call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Set by the multi-block solution driver once it has solved a velocity; it stays set for the rest
// of the run. Nothing sets it in this build.
inline bool ccm_velocity_solved = false;
// The method's own velocity variables of phase 1 and phase 2 for x, y, z (0 when absent).
inline int32_t ccm_velocity_variables[2][3] = {};

inline void GXUNST() { MODEL_NOT_BUILT("GXUNST"); }
// The block-interface exchange of velocity n (3..8) for slab iz in a CCM run.
inline void MBSTEP(int32_t /*n*/, int32_t /*iz*/) { MODEL_NOT_BUILT("MBSTEP"); }

}  // namespace braxo
