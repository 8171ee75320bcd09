// Addresses of a cell (ix, iy, iz) of domain n, from the neighbour offsets of FGPRNB: its
// whole-field number (the solver arrays and flag words, slabs NXNYD apart) and its offset in
// slab storage (the stored variables, slabs NFMDOM apart; add the variable's DOMLOC).
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"

namespace braxo {

inline int32_t domain_cell(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
  return iy + (ix - 1) * NBWFD[n][3] + (iz - 1) * NBWFD[n][5];
}
inline int32_t slab_offset(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
  return iy + (ix - 1) * NBSLB[n][3] + (iz - 1) * NBSLB[n][5];
}

// Solver array k (1 X, 2 SU, 3 AP, 4 R, 5 P, ... 11 W) of domain n: its words from F(l+1) on.
inline int32_t solver_array(int32_t n, int32_t k) { return L0PCF[n][k + 6]; }

}  // namespace braxo
