// Stand-in for the moving blockages and the moving-object motion until they are built: each
// records its call and stops a real run with "not built yet". The plate temperatures of every
// step are PLTTIN (plate_temperatures.hpp).
#pragma once

#include "control/not_built.hpp"
#include "objects/plate_temperatures.hpp"

namespace braxo {

// The run has moving blockages (set by the object set-up; nothing sets it in this build).
inline bool moving_blockages = false;

// The moving-blockage treatment at the start of each time step.
inline void MOVBLK() { MODEL_NOT_BUILT("MOVBLK"); }
// The motion update of the moving objects for time tim.
inline void MOVOBJ(float /*tim*/) { MODEL_NOT_BUILT("MOVOBJ"); }

}  // namespace braxo
