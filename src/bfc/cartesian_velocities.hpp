// The Cartesian velocity components of a body-fitted run from its grid-direction resolutes.
#pragma once

#include <cstdint>

namespace braxo {

// The current slab of UCRT, VCRT, WCRT (U2CR, V2CR, W2CR for IPHS 2) from the resolute stores of
// the phase; a component without its variable is skipped. On the last slab WCRT repeats the low
// slab's.
void BCARTC(int32_t IPHS);

// CRT (slab pointer) += R1*item(ITEM+D1) + R2*item(ITEM+D2) + R3*item(ITEM+D3) of slab IZSTEP,
// Dk the item offset of resolute k's own direction (0 east, 1 north, 2 high); a resolute of an
// absent direction is skipped, R1 = 0 sets CRT to 0. Then, with AFLAG and without SYMBFC, the
// cells whose face item AREA is <= 0, or that share the face NDIR (3 east, 1 north, 5 high) with
// a solid cell, get 0; with SYMBFC the solid cells get 0.
void UVWCRT(int32_t CRT, int32_t ITEM, int32_t R1, int32_t D1, int32_t R2, int32_t D2,
            int32_t R3, int32_t D3, bool AFLAG, int32_t AREA, int32_t NDIR);

// OUT(I) := 0 in a solid cell; R(I) where the whole-field neighbour at offset OFFC is solid;
// else R(I+OFFR): the resolute of the low-side face, or the cell's own face beside a solid.
void LOWRES(int32_t OUT, int32_t R, int32_t OFFC, int32_t OFFR);

}  // namespace braxo
