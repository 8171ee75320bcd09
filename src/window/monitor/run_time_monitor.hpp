// Stand-in for the graphical run-time monitor until it is built: a call only counts itself (no
// curve, no table, no button); a batch run has nobody to watch it.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t gxmoni_calls = 0;
inline void GXMONI() { ++gxmoni_calls; }

}  // namespace braxo
