// Stand-ins for the passes of the coal-combustion module that are not built yet. Each records its
// call and stops a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

// The source and boundary values of the coded patches (group 13).
inline void coal_patch_values() { MODEL_NOT_BUILT("coal_patch_values"); }
// The dumpphi trigger and the balances at the end of a sweep (group 19 section 7).
inline void coal_sweep_end() { MODEL_NOT_BUILT("coal_sweep_end"); }
// The NOx post-processor.
inline void NOXGR() { MODEL_NOT_BUILT("NOXGR"); }

}  // namespace braxo
