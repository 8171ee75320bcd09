// Stand-ins for the entries of the turbulence, multiphase and solid-stress models until they
// are built: each records its call and stops a real run with "not built yet".
//
// GXHOL (liquid height), GXASLP (algebraic slip), GXRSTM (Reynolds stresses) are entered by the
// model property hook; GXINTP and GXLIFT (interphase sources) by the built-in library. GXSURF
// (free surface) and GXMFM (multi-fluid mixing) are entered by the
// dispatcher at its call points; COMP2P (two-phase equation terms) and ADJR3D (the phase
// fractions brought to a sum of one) by the solution cycle.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void GXHOL() { MODEL_NOT_BUILT("GXHOL"); }
inline void GXASLP() { MODEL_NOT_BUILT("GXASLP"); }
inline void GXRSTM() { MODEL_NOT_BUILT("GXRSTM"); }
inline void GXINTP() { MODEL_NOT_BUILT("GXINTP"); }
inline void GXLIFT() { MODEL_NOT_BUILT("GXLIFT"); }
inline void GXSURF() { MODEL_NOT_BUILT("GXSURF"); }
inline void GXMFM() { MODEL_NOT_BUILT("GXMFM"); }
inline void COMP2P(int32_t /*n*/, int32_t /*section*/) { MODEL_NOT_BUILT("COMP2P"); }
inline void ADJR3D() { MODEL_NOT_BUILT("ADJR3D"); }

}  // namespace braxo
