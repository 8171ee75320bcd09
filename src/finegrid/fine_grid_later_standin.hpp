// Stand-ins for the fine-grid routines that the entry calls and that are not built yet: each
// records its call and stops a real run with "<name> is not built yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

inline void FGSLIL() { MODEL_NOT_BUILT("FGSLIL"); }      // re-linking of sliding grids
inline void FGADPT() { MODEL_NOT_BUILT("FGADPT"); }      // grid-adaptation file GRADPT.OLD
inline void FGTECP_C() { MODEL_NOT_BUILT("FGTECP_C"); }  // cell-centred TECFGE.DAT
inline void FGTECP_V() { MODEL_NOT_BUILT("FGTECP_V"); }  // vertex TECFGE.DAT

}  // namespace braxo
