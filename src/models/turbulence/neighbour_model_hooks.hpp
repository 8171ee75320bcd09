// Stand-in for the inter-phase term of the lateral neighbour coefficients until that model is
// built: a run without it never reaches it; one that does records the call and stops with
// "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Phase-diffusion mass fluxes of face NDIREC added to the convection coefficients.
inline void PHDMFL(int32_t /*ndirec*/, int32_t /*cm*/, int32_t /*cp*/) {
  MODEL_NOT_BUILT("PHDMFL");
}

}  // namespace braxo
