// Equation flags and the phase switch of the coefficient assembly.
//
// CMPSTR classifies the variable MPHI (mode 1, once per COMP call) and fixes the pointers of its
// staggered cell and of its d coefficient (mode 2, at each phase pass). CMPIND switches every
// phase-dependent pointer to the phase-2 stores (modes 1 and 3) and back (mode 2), so that the
// same assembly and solve code serves both phases of a two-fluid run.
#pragma once

#include <cstdint>

namespace braxo {

void CMPSTR(int32_t mode);
// MODE 1: to phase 2, all groups; MODE 3: to phase 2 without the density, volume-fraction,
// previous-step mass and d-coefficient groups; MODE 2: back to phase 1 (and MPHI -= 1 for a
// pair). Any other MODE acts as 1. A staggered velocity of an equal-velocity run stops the
// program at once ("error in cmpind").
void CMPIND(int32_t mode);

// The phase-1 stores of the slab while CMPIND has the phase-2 ones switched in (the current ones
// when nothing is switched): the phase-diffusion terms of R2 write into both phases' equations.
struct PhaseOneStores {
  int32_t kmin1 = 0, ae = 0, aw = 0, an = 0, as = 0;
};
PhaseOneStores phase_one_stores();

}  // namespace braxo
