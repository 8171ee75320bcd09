// The stand-in of the multi-fluid model's entry until it is built: it records its call and stops
// a real run with "not built yet". GXMFM (multi-fluid mixing) is entered by the dispatcher at its
// call points.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXMFM() { MODEL_NOT_BUILT("GXMFM"); }

}  // namespace braxo
