// The Cartesian-velocity option (CCV): its entry, its input block and stores, its geometric set-up
// and its driver (words and stores: cartesian_velocity_words.hpp).
//
// GXCCV is the single entry: the dispatcher calls it at every call point when CCV is set and CCM
// is not (and the property hub at group 9); it hands each call to GXCCVG, SOUDGR (unless QUIK)
// and CCVGR in that order, each deciding by IGR and ISC whether it has work. Group 1 runs once
// per run in the order sections 1, 3, 2: the stores are made at section 3 and filled at section 2.
#pragma once

#include <cstdint>

namespace braxo {

void GXCCV();
// Group 1 section 1: the version line on the window unless NULLPR. Group 13: BUOYGR for a patch
// named BUOY.., then, on body-fitted grids at section 12, the wall value BCVBFC.
void GXCCVG();

// Once per run at group 1 section 3: the CCVG block of Q1 (SMS and the 18 wall velocities; an
// absent block or item keeps the default), the variable numbers of UC1, VC1, WC1, EPRP, NPRP,
// HPRP, and every store of the option in the order of reservation. ADJUST (LSG(1)) with z active
// makes "ADJw", whose origin goes into LADJW (left alone otherwise).
void PRELMN(bool ADJUST, int32_t& LADJW);

// Once per run at group 1 section 2: the face-interpolation weights, the face areas (grids not
// body-fitted) or the face and mid-section area vectors (body-fitted grids) of every slab, and
// with SCCDIF patches the unit vectors between neighbouring centres.
void GEOPRM();

// The driver: the group-1 set-up (SCCDIF patches, GEOPRM, the shape flags, the SCCDIF slots and
// PRELMN), the calls of the option's terms at groups 8, 13 and 19, the cross-diffusion source of
// SCCDIF patches (group 13 section 22) and the correction of the Cartesian components from the
// face velocities (group 19 section 11, LSG(1) and ISWEEP > 1).
void CCVGR();

}  // namespace braxo
