// Stand-in for the start-up of the LUXOMERE radiation model until it is built: a case storing T3
// records the call and stops with "LXMINI is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// MODE 0 the first call in the first start-up pass, 1 after the initial fields.
inline void LXMINI(int32_t /*mode*/) { MODEL_NOT_BUILT("LXMINI"); }

}  // namespace braxo
