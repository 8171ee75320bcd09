// The non-orthogonal face terms of the coefficient assembly of a body-fitted run, and the wall
// factor of a body-fitted cell.
#pragma once

#include <cstdint>

namespace braxo {

// With NONORT: the east, north and high face slabs the assembly uses for the variable being
// assembled, returned through PE, PN, PH (each left as the caller set it when its direction is
// absent, and PH on the last slab). Scalars: KDRE, KDRN, KDRH scaled by the face-normal
// difference of the variable (MLENH of its grid-direction differences). Velocity resolutes: the
// face-normal combination of the three face slabs.
void BCOMP(int32_t& PE, int32_t& PN, int32_t& PH);

// The wall factor 2*A/D of side k (1 N, 2 S, 3 E, 4 W, 5 H, 6 L) of whole-field cell c
// ((IZ-1)*NXNY + I): the side's surface area over the cell's width across it.
float body_fitted_wall_factor(int32_t k, int64_t c);

}  // namespace braxo
