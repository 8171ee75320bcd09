// Stand-in for the cell-centre velocity functions until the field functions are built: VSQCEL,
// VSQCE2 and PATSQM record their calls and stop a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The square of the phase-1 cell-centre speed of cell i of the current slab.
inline float VSQCEL(int32_t /*i*/, bool /*lcyc*/, int32_t /*unused*/) {
  MODEL_NOT_BUILT("VSQCEL");
  return 0.0f;
}

// As VSQCEL for the phase-2 velocities.
inline float VSQCE2(int32_t /*i*/, bool /*lcyc*/, int32_t /*unused*/) {
  MODEL_NOT_BUILT("VSQCE2");
  return 0.0f;
}

// For the cells of each wall patch of the current slab: the slab store at l from the patch's
// two wall quantities.
inline void PATSQM(int32_t /*l*/) { MODEL_NOT_BUILT("PATSQM"); }

}  // namespace braxo
