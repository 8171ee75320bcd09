// The volume fractions R1 and R2 of a two-phase run kept within their limits (bound_fraction)
// and summing to one: COMPR corrects them cell by cell around the slab solution of R2 and then
// adds the phase-diffusion terms; ADJR3D rescales both over the whole field after a whole-field
// solution of R2.
#pragma once

#include <cstdint>

namespace braxo {

// MODE 1: the current slab only; any other value: all NZ slabs.
void COMPR(int32_t mode);
void ADJR3D();

}  // namespace braxo
