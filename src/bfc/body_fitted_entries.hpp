// The body-fitted entries that the solution cycle, the dispatcher and the built-in library call:
// the grid set-up GXBFC and GXBFGR, the geometry driver BGEOM, the cell-centre slabs CENFLD and
// the volumes VOLUM; and stand-ins, until they are built, for BFBUOH (gravity resolved along the
// grid direction of the velocity being solved, into the patch's VAL store) and BCARTC (the
// Cartesian velocity components of a phase), each recording its call and stopping a real run.
#pragma once

#include <cstdint>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_driver.hpp"
#include "bfc/grid_generation.hpp"
#include "bfc/library_entry.hpp"
#include "bfc/volumes.hpp"
#include "control/not_built.hpp"

namespace braxo {

inline void BFBUOH() { MODEL_NOT_BUILT("BFBUOH"); }
inline void BCARTC(int32_t phase) { MODEL_NOT_BUILT(phase == 2 ? "BCARTC 2" : "BCARTC 1"); }

}  // namespace braxo
