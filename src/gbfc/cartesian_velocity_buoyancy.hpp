// The buoyancy source of the Cartesian velocity components (UC1, VC1, WC1 and the second phase's
// UC2, VC2, WC2) on patches named BUOY..: the value of every cell of the patch range of the
// current slab, written into VAL at the group-13 call.
#pragma once

#include <cstdint>

namespace braxo {

// Section 13: the gravity component along the component's direction (RSG(8..10) resolved on
// Cartesian, polar or body-fitted grids); 14: times 1 - RSG(1)/KD9 (density difference);
// 15: times RSG(1) + RSG(2)*T, or with RSG(2) = TLPX10 times (RSG(1) - T) and property 16;
// 16: RSG(1) + RSG(2)*F(ISG(3)) + RSG(3)*F(ISG(4)), whatever the grid. Any other variable
// leaves VAL alone. NX is not used.
void BUOYGR(bool BFC, bool CARTES, int32_t NX, int32_t NY);

}  // namespace braxo
