// Stand-in for the fine-grid domain switch until the fine-grid embedding is built: a run of more
// than one domain records the call and stops with "DOMSWP is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// MODE 3 makes the domain IDMN current for the geometry, 2 returns to domain 1.
inline void DOMSWP(int32_t /*mode*/) { MODEL_NOT_BUILT("DOMSWP"); }

}  // namespace braxo
