// The absolute temperature of a cell of the current slab.
#pragma once

#include <cstdint>

namespace braxo {

// i the cell index (IX-1)*NY + IY: the cell's stored temperature plus the temperature datum,
// never below 0.001.
float ABSTMP(int32_t i);

}  // namespace braxo
