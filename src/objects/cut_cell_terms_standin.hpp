// Stand-in for the moving-object term of the coefficient assembly until the moving objects are
// built. It is reached only with motion-file objects (LKINEV): it records its call and stops the
// run with "LIMBVH is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The velocity of the moving objects imposed in the cells they occupy.
inline void LIMBVH(int32_t) { MODEL_NOT_BUILT("LIMBVH"); }

}  // namespace braxo
