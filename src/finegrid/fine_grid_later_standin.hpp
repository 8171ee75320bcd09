// Stand-ins for the fine-grid routines that the entry and the storage preliminaries call and that
// are not built yet: each records its call and stops a real run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void SOLVFG() { MODEL_NOT_BUILT("SOLVFG"); }      // solution of the current variable
inline void FGSLIL() { MODEL_NOT_BUILT("FGSLIL"); }      // re-linking of sliding grids
inline void FGADPT() { MODEL_NOT_BUILT("FGADPT"); }      // grid-adaptation file GRADPT.OLD
inline void FGTECP_C() { MODEL_NOT_BUILT("FGTECP_C"); }  // cell-centred TECFGE.DAT
inline void FGTECP_V() { MODEL_NOT_BUILT("FGTECP_V"); }  // vertex TECFGE.DAT

}  // namespace braxo

namespace braxo {

inline void SETLNK_F(int32_t /*n*/, bool /*redo*/) { MODEL_NOT_BUILT("SETLNK_F"); }  // links
inline void FGFLSL(int32_t /*n*/) { MODEL_NOT_BUILT("FGFLSL"); }  // ghost values, step-wise
inline void FGFLVR(int32_t /*n*/) { MODEL_NOT_BUILT("FGFLVR"); }  // ghost values, interpolated

}  // namespace braxo
