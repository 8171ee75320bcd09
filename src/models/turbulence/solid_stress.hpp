// Stand-in for the solid-stress model until it is built: its continuity-stage hook STRFLX does
// nothing (no strain field is accumulated, AP and SU of the solid cells are left as they are).
#pragma once

#include <cstdint>

namespace braxo {

// AP and SU of the continuity equation in the solid cells of the slab, and the strain-field
// products into the face-flux stores given by MIN.
inline void STRFLX(int32_t /*ap*/, int32_t /*su*/, int32_t /*min*/) {}

}  // namespace braxo
