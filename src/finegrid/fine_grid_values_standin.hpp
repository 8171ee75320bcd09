// Stand-in for the embedded-grid terms of the coefficient assembly until fine-grid embedding is
// built. It is reached only with cut cells: it records its call and stops the run with
// "FGPBFR is not built yet".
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

}  // namespace braxo
