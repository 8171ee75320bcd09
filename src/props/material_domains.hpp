// Stand-in for the material set-up of the PRPS field until the property routing is built: a case
// with a stored PRPS records the call and stops with "DOMPRP is not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void DOMPRP() { MODEL_NOT_BUILT("DOMPRP"); }

}  // namespace braxo
