// Stand-in for the index print-out of the diagnostic print-outs until they are built: PRINDX(0)
// prints the grid-fraction pointers, the storage-state block and the K-pointer block with their
// names; the run-state block and the naming of one F index are left to the real routine.
#pragma once

#include <cstdint>

namespace braxo {

int PRINDX(int32_t idx);

}  // namespace braxo
