// Stand-in for the object patches' share of the patch sources until the objects are built: the
// restriction of a patch's coefficient field to the object's cells (VRRSTR) records the call and
// stops with "VRRSTR is not built yet". Only object patches (ASAP and the patch's mask bit) reach
// it.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Restricts the field at storage number n to the cells of the object of the current patch.
inline void VRRSTR(int32_t /*n*/) { MODEL_NOT_BUILT("VRRSTR"); }

}  // namespace braxo
