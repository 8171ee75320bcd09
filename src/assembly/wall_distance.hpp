// Stand-in for the wall distance and gap width from the length-scale field until they are built:
// records its call and stops a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GCY1Y() { MODEL_NOT_BUILT("GCY1Y"); }

}  // namespace braxo
