// Formula-defined objects and MAKE statements at run time.
#pragma once

#include <cstdint>

namespace braxo {

// Evaluates every MAKE statement once, in list order, into its store; called by the statement
// reader when the run has some. Leaves IZ at 0.
void MAKEFO();

// Calls of MAKEFO in this process (read by the tests of the statement reader).
inline int32_t makefo_calls = 0;

}  // namespace braxo
