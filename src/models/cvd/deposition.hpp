// Stand-in for the deposition module's entry until it is built: it records its call and stops a
// real run with "not built yet".
//
// GXCVD is the application entry of code "CVD ".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXCVD() { MODEL_NOT_BUILT("GXCVD"); }

}  // namespace braxo
