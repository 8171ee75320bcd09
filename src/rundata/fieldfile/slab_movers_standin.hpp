// Stand-in for the out-of-core slab movers until the field-file family is built: the slab
// stores of a run are always held in F here, so nothing is read or written.
#pragma once

#include <cstdint>

namespace braxo {

// Reads the s consecutive slab stores F(l0+1..), F(l0+NXNY+1..), ... of slab iz.
inline void REDSLB(int32_t /*unit*/, int32_t /*iz*/, int32_t /*l0*/, int32_t /*s*/) {}
// Writes the stored variables' slab stores of slab iz.
inline void WRTSLB(int32_t /*unit*/, int32_t /*iz*/, int32_t /*l0*/, int32_t /*s*/) {}
// Dependent variables: MODE 1 at the start of slab IZ (shift and read the next slab).
inline void DSKVAR(int32_t /*mode*/, int32_t /*unit*/) {}
// d(vel)/dp coefficients of slab IZSTEP + IZOFF - 1: MODE 2 writes, any other MODE reads.
inline void DSKDVL(int32_t /*mode*/, int32_t /*izoff*/, int32_t /*unit*/) {}

}  // namespace braxo
