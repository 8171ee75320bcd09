// Stand-in for the solution start-up START1 until it is built.
//
// Pass 1 does only what the storage layout needs of it: the loop words of the run's start, the
// grid switches ONEX .. ZONLY, the whole slab as the current patch range, and the tables of the
// stored and solved variables in the run set-up's scratch tables (a one-phase run does not solve
// variables 9, 10 and 11). Pass 2 gives every stored field in the work array its uniform initial
// value FIINIT. None of the settings checks, restart fields, patch-wise initial values, cell flag
// words or final settings are made.
#pragma once

#include <cstdint>

namespace braxo {

// pass 1 before the storage layout, pass 2 after it; imain the number of the run in its cycle.
int START1(int32_t pass, int32_t imain);

}  // namespace braxo
