// Stand-in for the cut-cell face scaling of the patch sources until the cut cells are built
// (PBFACS): scaling a face or wall patch's field by the open face fraction records the call and
// stops with "PBFACS is not built yet". Only runs with cut cells reach it.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Scales the field at storage number n by the open fraction of the faces of patch type itype.
inline void PBFACS(int32_t /*n*/, int32_t /*itype*/) { MODEL_NOT_BUILT("PBFACS"); }

}  // namespace braxo
