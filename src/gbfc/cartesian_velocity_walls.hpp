// Wall values and wall-function velocities of the Cartesian components UC1, VC1, WC1. Walls are
// patches of types EWALL..LWALL (17..22); a wall moves with the CCVG velocity of its side.
//
// BCVBFC (body-fitted grids, group 13 section 12): the value a wall imposes on the current
// component i, w_i - n_i n.(w - u), the wall's tangential velocity plus the cell velocity's
// normal part, n the unit normal of the wall face from its corners.
// CCVWF(IPAT, IZ): the fluid's speed relative to wall patch IPAT in slab IZ into the patch-wise
// store RLVL for the wall functions: off body-fitted grids the root of the squared differences of
// the two tangential components from their COVAL wall values (SAME, OPPVAL or none: at rest); on
// body-fitted grids the length of the tangential part of u - w, w the side's CCVG velocity.
// FNRLVL: the field-function form of the first for the current patch IREG and its range.
//
// BCVBFC or FNRLVL on a patch that is not a wall stops the run (code 2).
#pragma once

#include <cstdint>

namespace braxo {

void BCVBFC();
void CCVWF(int32_t IPAT, int32_t IZ);
void FNRLVL();

}  // namespace braxo
