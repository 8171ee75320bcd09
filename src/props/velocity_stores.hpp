// Words of the property and turbulence set-up that the cell-centre velocity functions read: the
// pointer set-up of the property routines (SETL0P) fills LVEL1 and LVEL2 per slab, and the
// turbulence start-up (INIVST) makes the L0WALS store.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Per face K (entries 1, 3, 5 used): the location of the current slab of the phase-1 (LVEL1) or
// phase-2 (LVEL2) velocity component held at face K (V at 1, U at 3, W at 5), 0 when that
// component is not solved.
inline int32_t LVEL1[7];
inline int32_t LVEL2[7];

// The location before the first cell of the slab store of the length-scale wall treatment: the
// friction velocity of the walls of each column (IENUTA 5), 0 when not made.
inline int32_t L0WALS = 0;
inline const PerRun velocity_stores_per_run{LVEL1, LVEL2, L0WALS};

}  // namespace braxo
