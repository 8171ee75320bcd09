// Formula-defined objects and MAKE statements at run time.
#pragma once

#include <cstdint>

namespace braxo {

// Evaluates every MAKE statement once; called by the statement reader when the run has some.
void MAKEFO();

// Stand-in record: calls of MAKEFO.
inline int32_t makefo_calls = 0;

}  // namespace braxo
