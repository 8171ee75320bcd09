// Words of the property and turbulence set-up that the cell-centre velocity functions read.
//
// Stand-in: only the words are declared here; the property set-up that fills LVEL1 and LVEL2 and
// the turbulence set-up that allocates the L0WALS store come with the material properties.
#pragma once

#include <cstdint>

namespace braxo {

// Per face K (entries 1, 3, 5 used): the location of the current slab of the phase-1 (LVEL1) or
// phase-2 (LVEL2) velocity component held at face K (V at 1, U at 3, W at 5), 0 when that
// component is not solved.
inline int32_t LVEL1[7];
inline int32_t LVEL2[7];

// The location before the first cell of the slab store of the length-scale wall treatment.
inline int32_t L0WALS = 0;

}  // namespace braxo
