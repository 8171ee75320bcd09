// Stand-in for the strain-rate magnitude of a cell until it is built: records its call and stops
// a real run with "not built yet".
#pragma once

#include <cstdint>

#include "util/misc/not_built.hpp"

namespace braxo {

// The strain-rate magnitude of the velocity field at cell i of the current slab.
inline float STRMAG(int32_t /*i*/) {
  MODEL_NOT_BUILT("STRMAG");
  return 0.0f;
}

}  // namespace braxo
