// Stand-in for the Cartesian-velocity form of the wall functions until it is built: it records its
// call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The wall velocities of wall patch ireg on slab iz with Cartesian velocities on a body-fitted
// grid.
inline void CCVWF(int32_t /*ireg*/, int32_t /*iz*/) { MODEL_NOT_BUILT("CCVWF"); }

}  // namespace braxo
