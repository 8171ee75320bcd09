// Stand-in for the entry of the fine-grid embedding until it is built: it records its call and
// stops a real run with "GXFGEM is not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXFGEM() { MODEL_NOT_BUILT("GXFGEM"); }

}  // namespace braxo
