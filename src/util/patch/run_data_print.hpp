// Stand-in for the MONITR print-out of the run data until it is built: nothing is printed.
#pragma once

#include <cstdint>

namespace braxo {

inline void MONPRT(int32_t /*lu*/) {}

}  // namespace braxo
