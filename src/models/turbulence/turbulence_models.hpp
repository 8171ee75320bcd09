// Stand-ins for the entries of the Reynolds-stress and multi-fluid models until they are built:
// each records its call and stops a real run with "not built yet". GXRSTM (Reynolds stresses) is
// entered by the model property hook, GXMFM (multi-fluid mixing) by the dispatcher at its call
// points.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXRSTM() { MODEL_NOT_BUILT("GXRSTM"); }
inline void GXMFM() { MODEL_NOT_BUILT("GXMFM"); }

}  // namespace braxo
