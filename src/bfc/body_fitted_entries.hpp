// Stand-ins for the body-fitted entries of the built-in library until they are built: each
// records its call and stops a real run with "not built yet".
//
// GXBFC and GXBFGR (grid set-up and moving grid), BGEOM(k) (slab geometry), BFBUOH (gravity
// resolved along the grid direction of the velocity being solved, into the patch's VAL store).
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXBFC() { MODEL_NOT_BUILT("GXBFC"); }
inline void GXBFGR() { MODEL_NOT_BUILT("GXBFGR"); }
inline void BGEOM(int32_t k) { MODEL_NOT_BUILT(k == 1 ? "BGEOM 1" : "BGEOM 2"); }
inline void BFBUOH() { MODEL_NOT_BUILT("BFBUOH"); }

}  // namespace braxo
