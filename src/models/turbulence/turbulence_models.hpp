// Stand-ins for the entries of the turbulence and multiphase models until they
// are built: each records its call and stops a real run with "not built yet".
//
// GXHOL (liquid height), GXASLP (algebraic slip), GXRSTM (Reynolds stresses) are entered by the
// model property hook. GXMFM (multi-fluid mixing) is entered by the dispatcher at its call points.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXASLP() { MODEL_NOT_BUILT("GXASLP"); }
inline void GXRSTM() { MODEL_NOT_BUILT("GXRSTM"); }
inline void GXMFM() { MODEL_NOT_BUILT("GXMFM"); }

}  // namespace braxo
