// Neighbour index tables and upwind index stores of the slab, laid out by the neighbour index
// routine of the storage layout (INDUP).
//
// Stand-in: only the pointer words are declared here, so that the slab routines that read the
// tables can be built; the routine that reserves and fills them comes with the patch storage.
// Every pointer is 0 while its store is not reserved.
#pragma once

#include <cstdint>

namespace braxo {

// One slab each, cell numbers held as reals (read as the integer part of value + 0.1): the
// neighbour of cell i to the north (i+1, wrapping within the column), south, east (i+NY,
// wrapping over the slab), west, high (i+NFM) and low (i-NFM).
inline int32_t INN = 0;
inline int32_t INS = 0;
inline int32_t INE = 0;
inline int32_t INW = 0;
inline int32_t INH = 0;
inline int32_t INL = 0;

// Upwind (donor-cell) index stores of the convection assembly: phase 1 north, east, high, low
// and phase 2 likewise.
inline int32_t IUN1 = 0;
inline int32_t IUE1 = 0;
inline int32_t IUH1 = 0;
inline int32_t IUL1 = 0;
inline int32_t IUN2 = 0;
inline int32_t IUE2 = 0;
inline int32_t IUH2 = 0;
inline int32_t IUL2 = 0;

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

// The donor-cell store of direction 1..12: entries 1..6 the first set (N, -, E, -, H, L),
// entries 7..12 the second set in the same order; 0 where no store exists.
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

}  // namespace braxo
