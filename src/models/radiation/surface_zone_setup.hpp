// Set-up steps of both zone routines: the storage requests of group 1 section 1 and the partner
// zones of coupled zones.
#pragma once

#include <cstdint>

namespace braxo {

// MAKE requests of the slab stores KXYDX, KXYDY, KXYXU and KXYYV that the zone routines read.
void request_slab_geometry_stores();

// Requests every zone block with GXMAKE, in the routine's order, and sets them to zero. The
// general routine: RPNO AVRF AVTS AVSH RC CC CCF QFLX RFAC COND EXRD EXLN QEXT XCOF KDM NTS, in
// turbulent runs WPNO CP1 HTC; the variant NETS ZONO before them, QMET after QEXT, and L0F0
// after the turbulent blocks. Then the whole-field area copies AN AS AE AH (not in body-fitted
// runs), the variant's delay stores SUP1 SUP2 APP1 APP2, and the neighbour-slab shares (the
// general routine NBSH NBAH NBSL NBAL, the variant NBSL NBAL).
void request_zone_blocks(bool turbulent, bool deposition);

// A coupled zone's partner number (its COVAL value) must name a zone: otherwise a message and an
// error stop (false).
bool partner_in_range(int32_t k, float number);
// The partner zone of zone k (NTS rounded), 0 when it has none.
int32_t partner(int32_t k);

// AVRF := QFLX and the flux, conductance and external terms of zone k := 0.
void clear_zone_terms(int32_t k);

}  // namespace braxo
