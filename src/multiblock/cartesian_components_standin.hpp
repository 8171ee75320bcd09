// Stand-in for the multi-block field function BFCVCM until the multi-block cell geometry is
// built: each cell of the current patch would take the component of the Cartesian vector
// (UC, VC, WC) along the grid direction of the patch face. Records its call and stops a real run.
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void BFCVCM(float /*uc*/, float /*vc*/, float /*wc*/) { MODEL_NOT_BUILT("BFCVCM"); }

}  // namespace braxo
