// Stand-in for the field print-out control and the plot settings until they are built: a call
// prints nothing.
#pragma once

#include <cstdint>

namespace braxo {

// Contour and profile plot settings (modes 3 and 6 from the main loop).
inline void SETPLT(int32_t /*mode*/) {}

}  // namespace braxo
