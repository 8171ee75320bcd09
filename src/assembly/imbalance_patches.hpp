// Imbalance patches: the running balance of a variable over the box of an "IMBL" patch.
#pragma once

#include <cstdint>

namespace braxo {

// Adds to the total of every imbalance patch of the table the contribution of the current slab:
// IFACE 0 volume, 1 north, 2 south, 3 east, 4 west, 5 high, 6 low; ITERM 1 sources, 2 pressure,
// 3 convection, 4 diffusion. A is the storage word of the contribution's field (F[A + I]), PHI
// that of the variable's current slab (convection only). Leaves the patch range at the whole
// slab.
void IMBAL(int32_t iface, int32_t iterm, int32_t a, int32_t phi);

}  // namespace braxo
