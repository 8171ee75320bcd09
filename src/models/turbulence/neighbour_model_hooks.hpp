// Stand-ins for the inter-phase and solid-stress terms of the lateral neighbour coefficients until
// those models are built (the high-face term STRAHL is with the assembly's model hooks): a run
// without them never reaches these; one that does records the call and stops with "<name> is
// not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Phase-diffusion mass fluxes of face NDIREC added to the convection coefficients.
inline void PHDMFL(int32_t /*ndirec*/, int32_t /*cm*/, int32_t /*cp*/) {
  MODEL_NOT_BUILT("PHDMFL");
}
// Solid-stress convection coefficients of the lateral faces.
inline void STRZCN(int32_t /*n*/, int32_t /*cnp*/, int32_t /*cnm*/, int32_t /*ny*/,
                   int32_t /*nxny*/, bool /*dbg*/) {
  MODEL_NOT_BUILT("STRZCN");
}

}  // namespace braxo
