// Stand-in for the solid-stress terms of the lateral neighbour coefficients until that model is
// built (the high-face term STRAHL is with the assembly's model hooks): a run without it never
// reaches this; one that does records the call and stops with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Solid-stress convection coefficients of the lateral faces.
inline void STRZCN(int32_t /*n*/, int32_t /*cnp*/, int32_t /*cnm*/, int32_t /*ny*/,
                   int32_t /*nxny*/, bool /*dbg*/) {
  MODEL_NOT_BUILT("STRZCN");
}

}  // namespace braxo
