// Stand-ins for the coarse-fine transfers that the fine-grid solution calls and that are not
// built yet: each records its call and stops a real run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The fine averages written into the covered parent cells of variable ivar.
inline void SFNCRS(int32_t /*ivar*/) { MODEL_NOT_BUILT("SFNCRS"); }
// The velocity ivar corrected with the pressure correction in every domain.
inline void FGVLCR(int32_t /*ivar*/) { MODEL_NOT_BUILT("FGVLCR"); }
// The restart between two outer solver passes; more: another pass is needed.
inline void SRSTRT(bool& more) {
  more = false;
  MODEL_NOT_BUILT("SRSTRT");
}

}  // namespace braxo
