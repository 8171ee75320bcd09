// Stand-ins for the fine-grid routines that the entry and the storage preliminaries call and that
// are not built yet: each records its call and stops a real run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void SOLVFG() { MODEL_NOT_BUILT("SOLVFG"); }      // solution of the current variable

}  // namespace braxo

namespace braxo {

inline void SETLNK_F(int32_t /*n*/, bool /*redo*/) { MODEL_NOT_BUILT("SETLNK_F"); }  // links
inline void FGFLSL(int32_t /*n*/) { MODEL_NOT_BUILT("FGFLSL"); }  // ghost values, step-wise
inline void FGFLVR(int32_t /*n*/) { MODEL_NOT_BUILT("FGFLVR"); }  // ghost values, interpolated

}  // namespace braxo
