// Stand-in for the seven-gas mixture density (density option 7) until it is built: its start-up,
// its per-slab pointers and its per-cell density each record their call and stop a real run
// with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void seven_gas_setup() { MODEL_NOT_BUILT("seven-gas density"); }
inline void seven_gas_pointers() { MODEL_NOT_BUILT("seven-gas density"); }
inline float seven_gas_density(int32_t /*cell*/) {
  MODEL_NOT_BUILT("seven-gas density");
  return 1.0f;
}

}  // namespace braxo
