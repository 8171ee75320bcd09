// Stand-in for the entry of the Reynolds-stress model until it is built: it records its call and
// stops a real run with "not built yet". GXRSTM is entered by the model property hook and the
// dispatcher.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXRSTM() { MODEL_NOT_BUILT("GXRSTM"); }

}  // namespace braxo
