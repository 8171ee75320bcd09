// GXCHKI: the interface between the flow solver and the gas-phase kinetics library KINETRA and the
// transport library MOLTRAN. One routine that acts by the call point (IGR, ISC):
//   group 1 section 1  set-up: settings "CHEM", link files, buffers, species map, stores, report;
//   group 8            sections 9, 11, 12: diffusion corrections of the species and the enthalpy
//                      they carry; section 14: the cell-by-cell chemistry solve (CHSOA = TLPX9);
//   group 9            a property of one cell (option 9 of density, laminar viscosity, laminar
//                      Prandtl number, specific heat);
//   group 11           initial density and axial velocity at "ICHEMK" patches;
//   group 13           "CHEMK1" sources, "CHEMID" inflow enthalpy, "CKWAL" wall coefficients,
//                      "NOCPCK" inlets with their laminar profile;
//   group 19           sections 2, 5, 10: density rescaling, composition clean-up and prints,
//                      carry-over of the high-face diffusion terms.
// Every call after group 1 first refreshes its slab locations (the prologue).
#pragma once

#include <cstdint>

namespace braxo {

// At the call points of the built-in library (no property).
void GXCHKI();
// At a property call: ICELL the cell of the slab (1..NXNY), VALUE the property written.
void GXCHKI(int32_t ICELL, float& VALUE);

// The laminar profile of the current patch into its VAL array (group 13) or of an "ICHEMK" patch's
// initial values (group 11): NV := W1 when the patch faces z and 0 otherwise, ISIGN := -1 for a
// HIGH and +1 for a LOW patch in group 13 (0 elsewhere); both 0 when no profile is applied.
void NOCPRF(int32_t& NV, int32_t& ISIGN);

}  // namespace braxo
