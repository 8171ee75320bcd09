// The mass imbalance of every cell after the pressure correction (UNMFLW): into the stored
// variable IMBC (phase 1) or IMBS (phase 2) of the pressure's phase, the net inflow through the
// faces from the corrected face velocities (link faces through their net link flux, grid ends
// closed, the density of the cell the flow comes from) plus the inflow the convection step kept
// (KMIN - KMOUT of the slab with one slab, the method's IMBC/IMBS store otherwise). Nothing when
// the variable is not stored.
#pragma once

namespace braxo {

void UNMFLW();

}  // namespace braxo
