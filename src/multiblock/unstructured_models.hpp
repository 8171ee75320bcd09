// Stand-in for the unstructured method's property entry until it is built: records its call
// and stops a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXUNST() { MODEL_NOT_BUILT("GXUNST"); }

}  // namespace braxo
