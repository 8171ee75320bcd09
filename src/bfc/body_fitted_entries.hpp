// Stand-ins for the body-fitted entries of the built-in library until they are built: each
// records its call and stops a real run with "not built yet".
//
// GXBFC and GXBFGR (grid set-up and moving grid), BGEOM(k) (slab geometry), BFBUOH (gravity
// resolved along the grid direction of the velocity being solved, into the patch's VAL store);
// CENFLD (a slab of cell-centre co-ordinates), VOLUM (cell volumes from the corners) and
// BCARTC (the Cartesian velocity components of a phase), entered by the solution cycle and the
// dispatcher.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXBFC() { MODEL_NOT_BUILT("GXBFC"); }
inline void GXBFGR() { MODEL_NOT_BUILT("GXBFGR"); }
inline void BGEOM(int32_t k) { MODEL_NOT_BUILT(k == 1 ? "BGEOM 1" : "BGEOM 2"); }
inline void BFBUOH() { MODEL_NOT_BUILT("BFBUOH"); }
inline void CENFLD(int32_t /*n*/, int32_t /*component*/, int32_t /*iz*/) {
  MODEL_NOT_BUILT("CENFLD");
}
inline void VOLUM(int32_t /*n*/, int32_t /*iz*/, int32_t /*mode*/) { MODEL_NOT_BUILT("VOLUM"); }
inline void BCARTC(int32_t phase) { MODEL_NOT_BUILT(phase == 2 ? "BCARTC 2" : "BCARTC 1"); }

}  // namespace braxo
