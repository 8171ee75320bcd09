// The grid hierarchy of the coupled multigrid library and its work array.
//
// Level 1 is the caller's grid of NI x NJ x NK cells; each coarser level takes, per direction,
// max(N/2 + 1, min(N, 3)) cells of the N of the finer one, so a direction of 1, 2 or 3 cells keeps
// its size and every level has the shape of the finest grid. A level's operator holds NCOEF words
// per stencil entry and NPTS entries per cell; its vectors hold NV words per cell.
//
// The work array (REAL words numbered from 1, supplied by the caller with its length) holds:
//   1. the finest level's area, NWFINE words per finest cell: for IAR >= 1 the inverse-diagonal
//      store D of level 1 (NV*NV words per cell), then the outer GMRES's 2*IGMRES vectors;
//   2. levels 2..NLEV one after the other, level L in n_L*(NCOEF*NPTS + 3*NV + NWLEV) words:
//      item 1 its operator, item NCOEF*NPTS+1 its right-hand side, +NV its unknowns (the level's
//      correction), +2NV its residual, +3NV its factor area (the store D, then the 2*IGMS
//      vectors of the coarse-level GMRES), with NWLEV = NV*NV + 2*IGMS*NV.
// Item numbers count in units of n_L words. The finest level's operator and vectors are the
// caller's own arrays.
#pragma once

#include <cstdint>

namespace braxo {

// Cells of one direction of N finest cells on level L (N itself for L <= 1).
int32_t NCOARS(int32_t L, int32_t N);

// The largest useful number of levels: 1, plus one while any direction has 4 cells or more,
// each coarsening mapping N to N/2 + 1.
int32_t NLEVMX(int32_t NI, int32_t NJ, int32_t NK);

// Words per stencil entry of an operator: 7, 9, 10, 16, 4 for IAR 1..5, NV*NV otherwise.
int32_t NCBLK(int32_t IAR, int32_t NV);

// The first word (from 1) of item ITEM of level L >= 2 in the work array; with L = NLEV + 1 and
// ITEM = 1 one more than the length the library needs.
int32_t LEVPTR(int32_t NI, int32_t NJ, int32_t NK, int32_t NV, int32_t NCOEF, int32_t NPTS,
               int32_t NWFINE, int32_t NWLEV, int32_t L, int32_t ITEM);

// The sizes of level L of a finest grid.
struct LevelSize {
  int32_t ni, nj, nk;
  int32_t cells() const { return ni * nj * nk; }
};
LevelSize level_size(int32_t NI, int32_t NJ, int32_t NK, int32_t L);

// The five arrays of a coarse level in the work array (W is word 1).
struct LevelItems {
  float* a;  // operator
  float* b;  // right-hand side; during the set-up the row-scaling factors
  float* x;  // unknowns: the level's correction
  float* r;  // residual
  float* d;  // factor area: the store D, then the coarse-level GMRES vectors
};
LevelItems level_items(float* W, int32_t NI, int32_t NJ, int32_t NK, int32_t NV, int32_t NCOEF,
                       int32_t NPTS, int32_t NWFINE, int32_t NWLEV, int32_t L);

}  // namespace braxo
