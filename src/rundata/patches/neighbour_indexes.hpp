// Neighbour index tables and upwind index stores of the slab cells.
//
// Each neighbour table is one slab long: for cell i = IY + (IX-1)*NY the index of its neighbour
// north (INN), south (INS), east (INE), west (INW), wrapping round at the slab's edges, and of the
// same cell in the next (INH, i + NFM) and previous (INL, i - NFM) slab copy. The indices are
// exact-integer words of F (word_int). A pointer is 0 while its table is not reserved.
// The upwind stores (IUN1..IUL2) are reserved here and filled by the convection assembly.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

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
inline const PerRun neighbour_indexes_per_run{
    INN, INS, INE, INW, INH, INL, IUN1, IUE1, IUH1, IUL1, IUN2, IUE2, IUH2, IUL2};

// The neighbour table of direction 1..6 (N S E W H L); 0 for any other direction.
inline int32_t neighbour_map(int32_t direction) {
  switch (direction) {
    case 1: return INN;
    case 2: return INS;
    case 3: return INE;
    case 4: return INW;
    case 5: return INH;
    case 6: return INL;
    default: return 0;
  }
}

// The donor-cell store of entry 1..12: entries 1..6 the first phase's (N, -, E, -, H, L),
// entries 7..12 the second phase's in the same order; 0 where no store exists. Like the
// neighbour tables they hold cell numbers as exact-integer words.
inline int32_t donor_cell_store(int32_t entry) {
  switch (entry) {
    case 1: return IUN1;
    case 3: return IUE1;
    case 5: return IUH1;
    case 6: return IUL1;
    case 7: return IUN2;
    case 9: return IUE2;
    case 11: return IUH2;
    case 12: return IUL2;
    default: return 0;
  }
}

// mode 1: reserves the six neighbour tables and fills the in-slab four; mode 2: reserves the
// upwind stores; mode 3: fills INH and INL (once NFM is known).
void INDUP(int32_t mode);

}  // namespace braxo
