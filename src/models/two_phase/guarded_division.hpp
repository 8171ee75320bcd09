// The quotient of two coefficient sums where a blocked or empty cell can make the divisor zero:
// such a cell takes no share (0), so no infinity or NaN reaches a slab store.
#pragma once

#include <cmath>

namespace braxo {

inline float guarded_ratio(float a, float b) {
  return b != 0.0f && std::isfinite(a / b) ? a / b : 0.0f;
}

}  // namespace braxo
