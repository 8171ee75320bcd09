// Stand-ins for the Cartesian-velocity form of the wall functions and the collocated body-fitted
// form of the generation function until they are built: each records its call and stops a real
// run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The wall velocities of wall patch ireg on slab iz with Cartesian velocities on a body-fitted
// grid.
inline void CCVWF(int32_t /*ireg*/, int32_t /*iz*/) { MODEL_NOT_BUILT("CCVWF"); }
// The velocity derivatives and the generation store (location lgen) of the collocated
// body-fitted method, in place of GXGENF's own work.
inline void BFGENB(int32_t /*lgen*/) { MODEL_NOT_BUILT("BFGENB"); }

}  // namespace braxo
