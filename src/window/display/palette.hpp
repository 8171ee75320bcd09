// Stand-in for the palette of the window until it is built: no palette entry is ever found.
#pragma once

#include <cstdint>

namespace braxo {

// The index of the palette entry nearest to (R, G, B): -1, as no palette exists yet.
inline int FindPaletteIndex(int32_t& /*R*/, int32_t& /*G*/, int32_t& /*B*/, int32_t& INDEX) {
  INDEX = -1;
  return 0;
}

}  // namespace braxo
