// Stand-ins for the entries of the special-purpose application modules until they are built:
// each records its call and stops a real run with "not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void FURNGR() { MODEL_NOT_BUILT("FURNGR"); }
inline void TRMOGR() { MODEL_NOT_BUILT("TRMOGR"); }
inline void JRVAGR() { MODEL_NOT_BUILT("JRVAGR"); }
inline void PVLNGR() { MODEL_NOT_BUILT("PVLNGR"); }
inline void NOFUGR() { MODEL_NOT_BUILT("NOFUGR"); }
inline void SPPDSP() { MODEL_NOT_BUILT("SPPDSP"); }

}  // namespace braxo
