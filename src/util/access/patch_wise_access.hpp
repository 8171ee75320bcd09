// Patch-wise variables: the location of the store of a patch-wise variable at a patch.
#pragma once

#include <cstdint>

namespace braxo {

// Location of patch-wise variable N for patch IP at slab IZ (IZ <= 0: the current slab); N <= 0
// returns -N. A variable without patch-wise storage is reported and ends the run.
int32_t L0PVAR(int32_t n, int32_t ip, int32_t iz);

}  // namespace braxo
