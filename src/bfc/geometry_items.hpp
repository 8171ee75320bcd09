// What the slab routines of other subsystems read of the body-fitted set-up: the geometry-item
// copy REDNUM, the cell centres CELCRN and the variable numbers of the body-fitted velocity
// variables.
#pragma once

#include <cstdint>

namespace braxo {

// Copies N values of body-fitted geometric item ITEM (slab record LOC) into the store at L, from
// F or from the geometry file.
void REDNUM(int32_t item, int32_t loc, int32_t l, int32_t n);

// Co-ordinate C (1 x, 2 y, 3 z) of the centre of cell (IX, IY, IZ): the mean of its eight
// corners; 0.0 for a cell outside the grid or corners not stored.
float CELCRN(int32_t ix, int32_t iy, int32_t iz, int32_t c);

// Variable numbers of the Cartesian velocities of a body-fitted run, entries 1..6: x of phase 1
// and 2, y of phase 1 and 2, z of phase 1 and 2 (0 while not set).
inline int32_t bfc_cartesian_velocity[7] = {};
// The two further velocity variables of a body-fitted run that the print-outs treat like U1/U2
// and like W1/W2 (0 while not set).
inline int32_t bfc_u_like[2] = {};
inline int32_t bfc_w_like[2] = {};

}  // namespace braxo
