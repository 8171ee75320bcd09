// Stand-in for the built-in library's mask patches until it is built: an initial value on a mask
// patch (a name with "%" as its first or second character) records the call and stops with
// "GXMASK is not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

// Puts the values of the scratch store into the current variable's slab through the patch mask.
inline void GXMASK() { MODEL_NOT_BUILT("GXMASK"); }

}  // namespace braxo
