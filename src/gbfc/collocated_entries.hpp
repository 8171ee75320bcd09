// Stand-ins for the entries of the collocated body-fitted solver and of the Cartesian velocity
// option until they are built: each records its call and stops a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXGBFS() { MODEL_NOT_BUILT("GXGBFS"); }
inline void GXCCV() { MODEL_NOT_BUILT("GXCCV"); }
// The single-column (NX = 1) case of the Cartesian-velocity option.
inline void GXBFSW() { MODEL_NOT_BUILT("GXBFSW"); }

}  // namespace braxo
