// The whole-field solution of a pass variable: SOLWHF calls the linear solver over the whole
// field, ADDWHF adds the solved increments (left in K3PHI) to the variable's stored field with
// its relaxation and limits; after the pressure correction it first corrects the velocities of
// every slab.
#pragma once

#include <cstdint>

namespace braxo {

// The slabs that the whole-field solution of variable n covers in a field of nz slabs: all of
// them, but for W1 and W2 the last slab's high face is the domain boundary and is not solved.
int32_t solved_whole_field_slabs(int32_t n, int32_t nz);

// The solver for variable n over nx*ny cells and solved_whole_field_slabs(n, nz) slabs; the
// increments are left in K3PHI, slab after slab.
void SOLWHF(int32_t n, int32_t nx, int32_t ny, int32_t nz);

// Adds the increments of variable n to the slabs of its field in the current domain that the
// solution covered; trace: the main loop's effective debug switch.
void ADDWHF(int32_t n, bool trace);

}  // namespace braxo
