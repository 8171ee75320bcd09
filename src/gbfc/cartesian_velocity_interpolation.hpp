// Momentum interpolation of the Cartesian-velocity option, at the end of a variable's treatment
// in the slab (group 19 section 10).
//
// INTERM, after UC1, VC1 or WC1: from the finished coefficients of the component's equation,
// the reciprocal central coefficient PGC ("PGCu"..) and the pseudo-velocity H ("Hu"..) of every
// cell of the slab, H = (SU + sum of a_nb phi_nb) PGC with the source kept by SORCMP.
//
// CLFCVL (grids not body-fitted) and BCFCVL (body-fitted grids), after U1, V1 or W1: the face
// velocity of every face of that direction in the slab, the face-weighted PGC times the pressure
// difference across the face plus the face-weighted H, and its pressure-correction coefficient
// (KDU, KDV, KDW). With UDIFF the coefficient takes G = 1/(1/PGC - DIFF) in place of PGC. A face
// beside a solid cell gets D = 0 (CLFCVL; its velocity is the pseudo-velocities alone) or keeps
// its values (BCFCVL, also at porosity 0). The high faces of the last slab are boundary faces:
// W1 and KDW stay as the slab solution left them there. A face routine whose Cartesian
// component is not solved leaves its faces alone.
#pragma once

namespace braxo {

void INTERM();
void CLFCVL();
void BCFCVL();

}  // namespace braxo
