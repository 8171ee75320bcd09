// Stand-in for the fine-grid print-out of the domains until the fine-grid storage preliminaries
// are built: the object set-up calls it only in a fine-grid run (LFGEM); it records its call and
// stops a real run with "FGPRNB is not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void FGPRNB() { MODEL_NOT_BUILT("FGPRNB"); }

}  // namespace braxo
