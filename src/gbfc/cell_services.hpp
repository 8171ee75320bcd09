// Cell services of the collocated body-fitted method: the cell-centre Cartesian velocity items
// UCRT, VCRT, WCRT from UC1, VC1, WC1 (CRTGBF), blocked cells of a whole-field array set to zero
// (ZBLKWH), the geometric conductance of a face (BFFCND) and the neighbour index across a face
// with the wrap of an x-cyclic slab (BFNBPS, BFNBNS in the K' form; BFNBPM, BFNBNM in the K form).
#pragma once

#include <cstdint>

namespace braxo {

// Over every block's extents: a blocked cell gets 0.0 in each stored item; otherwise with LSG(2)
// off the items are copies of UC1, VC1, WC1, with it on the vector whose projections on the unit
// CI, CJ, CK are UC1, VC1, WC1.
void CRTGBF();
// LW holds the location L of a whole-field array (cell n at F(L + n), n in the K order of an
// NX*NY*NZ grid): F(L + n) := 0.0 in the cells blocked for variable IVAR.
void ZBLKWH(int32_t LW, int32_t IVAR);
// a^d . A_d: the contravariant vector of direction d (1, 3 or 5) of the face's base vectors times
// the face's area vector.
float BFFCND(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP, int32_t d);
int32_t BFNBPS(int32_t KP, bool CYC, int32_t d);
int32_t BFNBNS(int32_t KP, bool CYC, int32_t d);
int32_t BFNBPM(int32_t K, bool CYC, int32_t d);
int32_t BFNBNM(int32_t K, bool CYC, int32_t d);

}  // namespace braxo
