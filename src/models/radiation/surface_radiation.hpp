// Stand-in for the surface-to-surface radiation model until it is built: records its call and
// stops a real run with "not built yet". `cvd_version` selects the deposition module's version.
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void GXS2SR(bool cvd_version) { MODEL_NOT_BUILT(cvd_version ? "GXS2SR CVD" : "GXS2SR"); }

}  // namespace braxo
