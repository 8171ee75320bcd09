// Stand-in for the cut-cell terms of the coefficient assembly until the object code is built. It
// is reached only with cut cells (LCUTCL): it records its call and stops the run with "<name> is
// not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The coefficients and sources of variable N in the cut cells of slab IZ.
inline void PBCVAL(int32_t, int32_t) { MODEL_NOT_BUILT("PBCVAL"); }

}  // namespace braxo
