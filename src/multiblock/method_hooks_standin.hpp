// Stand-ins for the multi-block method's higher-order convection and swirl correction until
// they are built: each records its call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The higher-order convection terms of variable n, with links (NLCSMB) or without (NLCSCC).
inline void NLCSMB(int32_t /*n*/) { MODEL_NOT_BUILT("NLCSMB"); }
inline void NLCSCC(int32_t /*n*/) { MODEL_NOT_BUILT("NLCSCC"); }
// The angular-momentum correction of the swirl component on an axisymmetric grid.
inline void UNSWRL() { MODEL_NOT_BUILT("UNSWRL"); }

}  // namespace braxo
