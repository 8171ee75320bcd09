// Stand-in for the entries of the fine-grid embedding until they are built: each records its
// call and stops a real run with "not built yet". FGPBDM is the cut-cell file of the last step.
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXFGEM() { MODEL_NOT_BUILT("GXFGEM"); }
inline void FGPBDM() { MODEL_NOT_BUILT("FGPBDM"); }

}  // namespace braxo
