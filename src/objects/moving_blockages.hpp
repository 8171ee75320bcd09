// Stand-in for the moving blockages, the moving-object motion and the plate temperatures until
// they are built: each records its call and stops a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

// The run has moving blockages (set by the object set-up; nothing sets it in this build).
inline bool moving_blockages = false;

// The moving-blockage treatment at the start of each time step.
inline void MOVBLK() { MODEL_NOT_BUILT("MOVBLK"); }
// The motion update of the moving objects for time tim.
inline void MOVOBJ(float /*tim*/) { MODEL_NOT_BUILT("MOVOBJ"); }
// The plate temperatures, refreshed at each step start when plate patches exist.
inline void refresh_plate_temperatures() { MODEL_NOT_BUILT("plate temperatures"); }

}  // namespace braxo
