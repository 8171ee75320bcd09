// Stand-ins for the multi-block method's assembly hooks and solution driver until they are
// built: each records its call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The convection hook of group 8 section 8 for variable n on slab iz.
inline void MBFCNV(int32_t /*n*/, int32_t /*iz*/, bool /*convection*/) { MODEL_NOT_BUILT("MBFCNV"); }
// The coefficient hook of group 8 section 9 for variable n on slab iz.
inline void MBCOEF(int32_t /*n*/, int32_t /*iz*/, bool /*convection*/) { MODEL_NOT_BUILT("MBCOEF"); }
// The whole-field solution of the current variable (group 8 section 14).
inline void SOLVUN() { MODEL_NOT_BUILT("SOLVUN"); }
// Selects the face pointer sets of phase 1 (true) or 2.
inline void UNFCPT(bool /*first*/) { MODEL_NOT_BUILT("UNFCPT"); }

}  // namespace braxo
