// SOLVER: the per-variable solver driver. It solves the correction equations of variable n over
// the current slab (nza = 1, slab-wise variables) or over the whole field (nza = NZ, NZ-1 for
// variable 7), choosing the method, and leaves the correction in the set's solution array
// (KD7 slab-wise, K3PHI whole-field) for the caller to add to the field.
#pragma once

#include <cstdint>

namespace braxo {

void SOLVER(int32_t n, int32_t nxa, int32_t nya, int32_t nza);

}  // namespace braxo
