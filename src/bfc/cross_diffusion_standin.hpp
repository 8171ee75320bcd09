// Stand-in for the explicit cross-diffusion fluxes of a non-orthogonal grid and the body-fitted
// wall geometry until the body-fitted code is built. Reached only with NONORT (BFC for the wall
// factor): records its call and stops the run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The east, north and high diffusion-flux stores of the variable being assembled.
inline void BCOMP(int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("BCOMP"); }

// The wall factor 2*A/D of side k of whole-field cell c from the body-fitted geometry stores.
inline float body_fitted_wall_factor(int32_t, int64_t) {
  MODEL_NOT_BUILT("WALLFC");
  return 0.0f;
}

}  // namespace braxo
