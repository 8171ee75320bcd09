// Phase diffusion of the volume fractions: a drift of phase 2 down its own fraction gradient,
// balanced by an opposite drift of phase 1. PHDIFF turns the R2 differences across the faces of
// direction D into mass sources of both phases and a face flux (called by COMPR during the
// assembly of R2); PHDMFL turns those face fluxes into mass flows of the phase being assembled
// and adds them to the convection coefficients of its other equations.
#pragma once

#include <cstdint>

namespace braxo {

// D 1 north, 3 east, 5 high; NSLAB 1 or NZ; LPHD the face-flux store; LMIN1/LMIN2 the phase
// mass sources; LA1P/LA1M the phase-1 coefficients towards D and towards the opposite side,
// LA2P/LA2M those of R2. The last seven are storage locations.
void PHDIFF(int32_t d, int32_t nslab, int32_t lphd, int32_t lmin1, int32_t lmin2, int32_t la1p,
            int32_t la1m, int32_t la2p, int32_t la2m);

// D the assembly's direction word (1 north, 3 east, 5 high, 6 low); CNM and CNP the locations of
// the direction's two convection-coefficient stores.
void PHDMFL(int32_t d, int32_t cnm, int32_t cnp);

}  // namespace braxo
