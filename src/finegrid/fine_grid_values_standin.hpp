// Stand-in for the embedded-grid terms of the coefficient assembly until fine-grid embedding is
// built. They are reached only with cut cells or model-editor objects: each records its call and
// stops the run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// SU and AP of the pressure and velocities in the cut cells of an embedded grid; true when it
// has treated the walls itself.
inline bool FGPBFR(int32_t) {
  MODEL_NOT_BUILT("FGPBFR");
  return false;
}
// The fixed value of variable N in the current domain.
inline float DOMVAL(int32_t) {
  MODEL_NOT_BUILT("DOMVAL");
  return 0.0f;
}

}  // namespace braxo
