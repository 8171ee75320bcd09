// Stand-in for the corner access and the grid-direction vectors of the body-fitted geometry until
// they are built: both read the corner store (XCORNR, YCORNR, ZCORNR in F, corner (IX, IY, IZ) at
// (IZ-1)(NX+1)(NY+1) + (IX-1)(NY+1) + IY, as CELCRN does).
#pragma once

#include <cstdint>

namespace braxo {

// The three co-ordinates of grid corner (IX, IY, IZ), indices 1..N+1; all 0.0 for a corner
// outside the grid or corners not stored.
void CORXYZ(int32_t ix, int32_t iy, int32_t iz, float& x, float& y, float& z);

// Cartesian component `component` (1 x, 2 y, 3 z) of the unit vector of grid direction
// `direction` (1 north +y, 2 south -y, 3 east +x, 4 west -x, 5 high +z, 6 low -z) at cell
// (IX, IY, IZ): from the centre of the cell's opposite face to the centre of the face the
// direction points to. A vector of no length writes "error in univc1" and stops the run.
float UNIVC1(int32_t component, int32_t direction, int32_t ix, int32_t iy, int32_t iz);

}  // namespace braxo
