// Stand-ins for the multi-block method's solution driver until they are
// built: each records its call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The whole-field solution of the current variable (group 8 section 14).
inline void SOLVUN() { MODEL_NOT_BUILT("SOLVUN"); }
// Selects the face pointer sets of phase 1 (true) or 2.
inline void UNFCPT(bool /*first*/) { MODEL_NOT_BUILT("UNFCPT"); }

}  // namespace braxo
