// The plain print-out of the run data as read, asked for by the debug setting MONITR: the four
// settings blocks, the per-variable arrays, the special-settings and user arrays, the patch
// names and the words of F where the patch area and the grid-fraction tables will go. It is a
// check of the pre-processor's output; nothing is changed.
#pragma once

#include <cstdint>

namespace braxo {

// Writes the print-out to unit lu. A count or pointer that would reach past its array or past
// the work array is named on a line of its own and its block is left out.
void MONPRT(int32_t lu);

}  // namespace braxo
