// Stand-in for the CCM method's inter-phase stores until the CCM assembly is built: the four
// whole-field stores (NZ*NXNY words each) of the phase-1 and phase-2 transfer coefficients and
// the two interface values, into which COMP2P copies each slab at (IZ-1)*NXNY. The CCM method
// makes and lays them out; until then they are not made (0) and COMP2P copies nothing.
#pragma once

#include <cstdint>

namespace braxo {

// Locations before the first word of each store: F1, F2, phase-1 and phase-2 interface value.
inline int32_t CCM2PS[4] = {0, 0, 0, 0};

}  // namespace braxo
