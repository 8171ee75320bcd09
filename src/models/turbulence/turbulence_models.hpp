// Stand-ins for the entries of the turbulence and multiphase models until they
// are built: each records its call and stops a real run with "not built yet".
//
// GXHOL (liquid height), GXASLP (algebraic slip), GXRSTM (Reynolds stresses) are entered by the
// model property hook. GXSURF (free surface) and GXMFM (multi-fluid mixing) are entered by the
// dispatcher at its call points.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "models/two_phase/algebraic_slip.hpp"

namespace braxo {

inline void GXHOL() { MODEL_NOT_BUILT("GXHOL"); }
inline void GXRSTM() { MODEL_NOT_BUILT("GXRSTM"); }
inline void GXSURF() { MODEL_NOT_BUILT("GXSURF"); }
inline void GXMFM() { MODEL_NOT_BUILT("GXMFM"); }

}  // namespace braxo
