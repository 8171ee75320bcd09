// Stand-in for the log-law functions of the built-in library until they are built (WFSOLV with
// the roughness, WFRESI, EW, PFUNR): a wall-function law that needs one records the call and
// stops with "<name> is not built yet". Laws 1 and 5 need none of them.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Skin-friction factor of the iterative log law at the wall Reynolds number re.
inline float WFSOLV(float /*re*/, int32_t /*iterations*/, int32_t /*law*/, bool /*rough*/,
                    float /*rough_re*/) {
  MODEL_NOT_BUILT("WFSOLV");
  return 0.0f;
}
// Stanton number of the log law.
inline float WFRESI(float /*re*/, float /*s*/, float /*prl*/, float /*prt*/, float /*p*/,
                    bool /*rough*/) {
  MODEL_NOT_BUILT("WFRESI");
  return 0.0f;
}
// Log-law constant of a rough wall at the roughness Reynolds number.
inline float EW(float /*rough_re*/) {
  MODEL_NOT_BUILT("EW");
  return 1.0f;
}
// Thermal sub-layer resistance of a rough wall.
inline float PFUNR(float /*er*/, float /*p*/) {
  MODEL_NOT_BUILT("PFUNR");
  return 0.0f;
}

}  // namespace braxo
