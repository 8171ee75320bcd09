// Face velocities of the collocated body-fitted method by momentum interpolation: the mean of the
// two cells' projected Cartesian velocities, corrected by the difference between the cells' mean
// pressure gradient and the face's own, both weighted by the cells' inverse momentum
// coefficients of the unrelaxed equations. Each face moves by the share of that interpolation its
// cells' relaxation (GBRLX1 and the false time step) leaves them, so a converged run keeps the
// unrelaxed interpolation, however relaxed and however many inner iterations its cells took. The
// same pass keeps the face's velocity-pressure derivative for the pressure-correction equation
// (slab store) and the velocity correction (whole-field store).
#pragma once

#include <cstdint>

namespace braxo {

// U1 (3), V1 (5) or W1 (7) in slab IZ, with KDU/DUDP, KDV/DVDP or KDW/DWDP; the second-phase
// numbers 4, 6, 8 have no Cartesian partner and are left alone.
void NPCVAL(int32_t IVAR, int32_t IZ);

}  // namespace braxo
