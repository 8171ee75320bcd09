// Stand-in for the locations that the velocity-derivative requests of the built-in library set
// before they call GRDGEO, until the requests are built: tests set them. For phase 1 and 2 the
// whole-field stores of U, V and W (0 when a component has no store; slab IZ at the location +
// NFM*(IZ-1)), and the current-slab stores of the nine velocity differences: dU along grid
// directions 1, 2, 3, then dV, then dW (0 for a difference not asked for).
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t derivative_velocity[3][4];
inline int32_t derivative_difference[10];

inline void clear_derivative_requests() {
  for (auto& phase : derivative_velocity) {
    for (int32_t& l : phase) l = 0;
  }
  for (int32_t& l : derivative_difference) l = 0;
}

}  // namespace braxo
