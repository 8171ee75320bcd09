// Body forces of the collocated body-fitted method. BFBUOY and BFROTA answer the source call
// point for patches named BUOY.. and ROTA.. and write the patch's value store VAL over every
// block's solution extents in the current slab (0.0 in cells that are not flow cells); BFSCYL
// adds the axisymmetric swirl terms of a one-column grid (NX = 1) straight to the source SU.
//
// Where the formulas have no meaning the value stays 0.0: a density of 0.0 in the density form of
// buoyancy, coinciding rotation axis points, a cell centre on the z axis.
#pragma once

#include <cstdint>

namespace braxo {

// Buoyancy in the form of the section: 13 g, 14 (1 - BUOYD/rho) g, 15 the temperature forms, 16
// BUOYA + IBUOYB BUOYB + IBUOYC BUOYC.
void BFBUOY();
// -(2 omega a x U + omega^2 (s a - r)) resolved on the solved component.
void BFROTA();
void BFSCYL(int32_t IVAR);

}  // namespace braxo
