// The entry of the multi-block, unstructured and CCM method (GXUNST, method_entry.hpp), the
// method's velocity words, and the stand-in for its block-interface exchange until the method's
// assembly hooks are built.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "multiblock/method_entry.hpp"
#include "multiblock/multiblock_data.hpp"

namespace braxo {

// Stand-in: the block-interface exchange of velocity n (3..8) for slab iz in a CCM run; records
// its call and stops a real run with "not built yet".
inline void MBSTEP(int32_t /*n*/, int32_t /*iz*/) { MODEL_NOT_BUILT("MBSTEP"); }

}  // namespace braxo
