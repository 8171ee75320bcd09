// Property routing: every property that varies in space is refreshed slab by slab through
// INDPRP.
#pragma once

#include <cstdint>

namespace braxo {

// Refreshes property `iprop` of the current slab. ishift 1 lets the current slab be taken over
// from the high slab of the previous slab and asks for the high slab; 0 computes the current
// slab only.
void INDPRP(int32_t iprop, int32_t ishift);

}  // namespace braxo
