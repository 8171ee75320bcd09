// Stand-in for the field print-out control and the plot settings until they are built: a call
// prints nothing.
#pragma once

#include <cstdint>

namespace braxo {

// MODE 0 the monitor slab print, 2 the initial fields of the current slab, 3 the plane print,
// 4 the sweep print, 5 further print.
inline void GENOUT(int32_t /*mode*/) {}

}  // namespace braxo
