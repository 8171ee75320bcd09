// Grid topology and index maps of the coupled multigrid library.
//
// A grid of NI x NJ x NK cells (i fastest) extends in the directions that have two cells or more;
// every level of the hierarchy keeps the shape of the finest grid. Stencil entries are numbered
// 1..NPTS by NB2LIN's position table (27 words, offset (di, dj, dk) at word
// (di+1) + 3(dj+1) + 9(dk+1) counted from 0, the centre at word 13). Between two successive
// levels each direction has a ratio and an offset: coarse cell c lies on fine cell
// min(N, max(1, ratio*c + offset)); the first and last cells of both grids always coincide.
#pragma once

#include <algorithm>
#include <cstdint>

namespace braxo {

// Shape of the grid: exactly one of the seven flags is set (1 line along x, 2 along y, 3 along z,
// 4 plane x-y, 5 x-z, 6 y-z, 7 three-dimensional). A grid of none of them (one cell, or a size
// below 1) writes "ERROR IN TOPOIN : (NI,NJ,NK)=" with the sizes on the library's unit and stops
// the program; nothing is returned.
void TOPOIN(int32_t NI, int32_t NJ, int32_t NK, bool& F1, bool& F2, bool& F3, bool& F4, bool& F5,
            bool& F6, bool& F7);

// Offsets (each -1, 0 or +1) of stencil entry L of the NPTS-point stencil on the grid: the first
// offset, searched di outermost and dk innermost, whose position-table word is L. An L that no
// offset carries writes "ERROR_IN_L2NB" on the library's unit and stops the program.
void L2NB(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t L, int32_t& DI, int32_t& DJ,
          int32_t& DK);

// Offset and ratio of one direction of N fine cells for the pair of levels whose finer level is
// LEVEL: N <= 3 is not coarsened (ratio 1, offset 0); otherwise ratio 2 and offset -1 for an even
// LEVEL, N - 2*(N/2+1) (-1 for odd N, -2 for even N) for an odd one.
// (Inline: the transfers map every cell of a level.)
inline void GRPAIR(int32_t LEVEL, int32_t N, int32_t& OFFSET, int32_t& RATIO) {
  if (N <= 3) {
    OFFSET = 0;
    RATIO = 1;
    return;
  }
  RATIO = 2;
  OFFSET = LEVEL % 2 != 0 ? N - 2 * (N / 2 + 1) : -1;
}

// The fine cell of coarse cell IC.
inline int32_t IC2IF(int32_t IC, int32_t OFFSET, int32_t RATIO, int32_t N) {
  return std::min(N, std::max(1, RATIO * IC + OFFSET));
}

// The coarse cell of fine cell IF (IF may be 0 or N+1, a neighbour beyond the grid): 1 for
// IF = 1, the coarse size for IF = N, (IF - OFFSET)/RATIO truncated otherwise. IF coincides with
// a coarse cell when IC2IF gives it back; otherwise it lies between coarse cells IF2IC(IF) and
// IF2IC(IF) + 1.
inline int32_t IF2IC(int32_t IF, int32_t OFFSET, int32_t RATIO, int32_t N) {
  if (IF == 1) return 1;
  if (IF == N) return std::max(N / 2 + 1, std::min(N, 3));
  return (IF - OFFSET) / RATIO;
}

// The correspondence of one direction of N fine cells between the finer level LEVEL and the
// next coarser one.
struct DirectionPair {
  int32_t offset, ratio, fine;
  DirectionPair(int32_t level, int32_t n) : fine(n) { GRPAIR(level, n, offset, ratio); }
  int32_t fine_cell(int32_t ic) const { return IC2IF(ic, offset, ratio, fine); }
  int32_t coarse_cell(int32_t f) const { return IF2IC(f, offset, ratio, fine); }
  // Whether fine index f (0 and fine + 1 lie beyond the grid) is a coarse cell.
  bool coincides(int32_t f) const { return fine_cell(coarse_cell(f)) == f; }
};

// The number of directions in which the grid extends (1, 2 or 3), through TOPOIN's test (and its
// stop for a grid of no shape).
int32_t grid_dimensions(int32_t NI, int32_t NJ, int32_t NK);

// Offset (di, dj, dk) of a position-table word p (0..26).
struct StencilOffset {
  int32_t di, dj, dk;
};
constexpr StencilOffset offset_of_position(int32_t p) { return {p % 3 - 1, p / 3 % 3 - 1, p / 9 - 1}; }
constexpr int32_t position_of_offset(int32_t di, int32_t dj, int32_t dk) {
  return 13 + di + 3 * dj + 9 * dk;
}

// The grid's cell-number stride of each direction: 1, NI, NI*NJ.
struct CellStrides {
  int32_t i, j, k;
};
inline CellStrides cell_strides(int32_t NI, int32_t NJ) { return {1, NI, NI * NJ}; }

}  // namespace braxo
