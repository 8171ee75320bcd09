// Stand-in for the patch sources of the assembly until they are built: SODATA finds no patch
// source for any variable, so no inflow, outflow, mass coefficient or mass-source flag is set.
#pragma once

#include <cstdint>

namespace braxo {

// The patch sources of variable N on the current slab; ISECT 0 is the continuity stage's call.
inline void SODATA(int32_t /*n*/, int32_t /*isect*/) {}

}  // namespace braxo
