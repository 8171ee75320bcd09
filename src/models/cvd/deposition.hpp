// Stand-ins for the deposition module's entries until it is built: each records its call and
// stops a real run with "not built yet".
//
// CVDPRP(value, column, cell, mode) is the gas-mixture property routine of the property options
// 8 (mode 2: one cell; mode 1: the whole slab); GXCVD the application entry of code "CVD ".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void CVDPRP(float& value, int32_t /*column*/, int32_t /*cell*/, int32_t /*mode*/) {
  MODEL_NOT_BUILT("CVDPRP");
  value = 0.0f;
}
inline void GXCVD() { MODEL_NOT_BUILT("GXCVD"); }

}  // namespace braxo
