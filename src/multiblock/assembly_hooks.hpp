// The multi-block method's corrections to the slab-wise convection and coefficient assembly, at
// group 8 section 8 (MBFCNV, for each convection direction) and section 9 (MBCOEF, for each
// coefficient direction NDIREC of COMP).
//
// MBFCNV replaces the phase mass fluxes of the volume fractions by non-orthogonal face fluxes
// (NORTFL, into CONVEC's exchange slab KD9 and, with NZ > 1, the whole-field flux store), cuts the
// coefficients of faces whose neighbour is not a valid cell (MBMASK) and keeps whole-field copies
// of the slab density and net mass inflow. MBCOEF cuts and optionally drops the neighbour
// coefficients (MBZERO), keeps the whole-field exchange coefficient and writes the velocity
// factors of UC1, VC1, WC1 into their KDFACE stores at the linear index.
//
// DONE is in and out: set once a whole-field copy of the slab is made; the method's entry clears
// it at group 19 section 9, so each copy is made once per variable and slab.
#pragma once

#include <cstdint>

namespace braxo {

void MBFCNV(int32_t N, int32_t IZ, bool& DONE);
// Face fluxes rho*r*A*q of INDVAR's phase through the face of the convection direction.
void NORTFL();
// K: 1 north/south, 3 east/west, 5 high, 6 low; any other K does nothing.
void MBMASK(int32_t K);
// K: 1 clears KAN and KAS, 3 KAE and KAW, any other KD11.
void MBZERO(int32_t K);
void MBCOEF(int32_t N, int32_t IZ, bool& DONE);

// Forgets a share of the last-but-one slab kept for the last slab (run set-up, tests).
void clear_top_slab_share();

}  // namespace braxo
