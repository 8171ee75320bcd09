// Stand-in for the virtual-mass option of the inter-phase models until it is built: a case with a
// non-zero CVM records the call and stops with "VMASOR is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void VMASOR(int32_t, int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("VMASOR"); }

}  // namespace braxo
