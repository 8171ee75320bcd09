// Cell-by-cell slab routines beside the diagnostic print-outs: the next-cell copy of a slab
// store in one of ten directions, and gathers, scatters and products through cell numbers.
// Every store argument is an F index L0: the store's values are F(L0+1), F(L0+2), ...
#pragma once

#include <cstdint>

namespace braxo {

// F(KNEXT+i) = F(KFIRST+i+d), i = 1..NXNYST, with d by direction: 1 north +1 (also any NDIR
// outside 1..10), 2 south -1, 3 east +NYST, 4 west -NYST, 5 high +NFM, 6 low -NFM, 7 north-east
// +NYST+1, 8 south-east +NYST-1, 9 north-west -NYST+1, 10 south-west -NYST-1. Directions other
// than high and low wrap cyclically over the NXNYST cells of the slab. KNEXT equal to KFIRST is
// a misuse: reported with the storage index table, then an error stop.
void NEXTXY(int32_t ndir, int32_t knext, int32_t kfirst);

// NEXTXY, then ZERNP(L, KNEXT).
void NXYZER(int32_t ndir, int32_t knext, int32_t kfirst, int32_t l);

// F(A+i) = F(A+i)*F(T+j(i)), i = 1..NXNY, with j(i) the cell number held as an exact-integer
// word in F(B+i) (a donor-cell store, K = 0), or moved by the slab offset K: j = i + (held - i) *
// (NFM + K)/NFM. SLBRN2 takes the magnitude of F(T+j).
void SLBRND(int32_t a, int32_t t, int32_t b, int32_t k);
void SLBRN2(int32_t a, int32_t t, int32_t b, int32_t k);

// F(A+i) = MAX(C, F(B+i)), i = 1..NXNY.
void SLBMAX(int32_t a, int32_t b, float c);

// Through neighbour table K (direction 1..6) of the layout, j = the neighbour of cell i:
// SLBSCA: F(A+j) = F(A+j) + F(B+i); SLBGAT: F(A+i) = F(A+i)*F(M+j), M an absolute F index.
// Nothing is done while table K is not reserved.
void SLBSCA(int32_t a, int32_t b, int32_t k);
void SLBGAT(int32_t a, int32_t m, int32_t k);

}  // namespace braxo
