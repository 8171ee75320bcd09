// Stand-in for the entries of the radiation model until it is built: records its call and stops
// a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

// The radiation wall routine of the dispatcher's group 13.
inline void LXMWAL() { MODEL_NOT_BUILT("LXMWAL"); }

}  // namespace braxo
