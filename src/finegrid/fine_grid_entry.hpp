// Stand-in for the entries of the fine-grid embedding until they are built: each records its
// call and stops a real run with "not built yet". SCLDMN and PATDOM are the main loop's domain
// scaling and per-domain patch offsets, FGPBDM the cut-cell file of the last step.
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXFGEM() { MODEL_NOT_BUILT("GXFGEM"); }
inline void SCLDMN() { MODEL_NOT_BUILT("SCLDMN"); }
inline void PATDOM() { MODEL_NOT_BUILT("PATDOM"); }
inline void FGPBDM() { MODEL_NOT_BUILT("FGPBDM"); }

}  // namespace braxo
