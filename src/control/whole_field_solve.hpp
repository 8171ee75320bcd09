// The whole-field solution of a pass variable: SOLWHF calls the linear solver over the whole
// field, ADDWHF adds the solved increments (left in K3PHI) to the variable's stored field with
// its relaxation and limits; after the pressure correction it first corrects the velocities of
// every slab.
#pragma once

#include <cstdint>

namespace braxo {

// The solver for variable n over nx*ny cells and nz slabs (nz-1 for W1, whose high face of the
// last slab is a boundary).
void SOLWHF(int32_t n, int32_t nx, int32_t ny, int32_t nz);

// Adds the increments of variable n to its field in the current domain; trace: the main loop's
// effective debug switch.
void ADDWHF(int32_t n, bool trace);

}  // namespace braxo
