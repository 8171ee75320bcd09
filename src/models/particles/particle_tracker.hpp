// Stand-in for the particle tracker's entry until it is built: records its call and stops a
// real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void TRAKON() { MODEL_NOT_BUILT("TRAKON"); }

}  // namespace braxo
