// Neighbour index tables and upwind index stores of the slab cells.
//
// Each neighbour table is one slab long: for cell i = IY + (IX-1)*NY the index of its neighbour
// north (INN), south (INS), east (INE), west (INW), wrapping round at the slab's edges, and of the
// same cell in the next (INH, i + NFM) and previous (INL, i - NFM) slab copy. The indices are
// exact-integer words of F (word_int). A pointer is 0 while its table is not reserved.
// The upwind stores (IUN1..IUL2) are reserved here and filled by the convection assembly.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t INN = 0;
inline int32_t INS = 0;
inline int32_t INE = 0;
inline int32_t INW = 0;
inline int32_t INH = 0;
inline int32_t INL = 0;
inline int32_t IUN1 = 0;
inline int32_t IUE1 = 0;
inline int32_t IUH1 = 0;
inline int32_t IUL1 = 0;
inline int32_t IUN2 = 0;
inline int32_t IUE2 = 0;
inline int32_t IUH2 = 0;
inline int32_t IUL2 = 0;

// mode 1: reserves the six neighbour tables and fills the in-slab four; mode 2: reserves the
// upwind stores; mode 3: fills INH and INL (once NFM is known).
void INDUP(int32_t mode);

}  // namespace braxo
