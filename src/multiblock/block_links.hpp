// Stand-in for the cell and link services of the multi-block method until it is built: a grid
// has no block link and no dead cell unless a test installs them. CELLOK, CSTATP, NBRVAL, LNKFND
// and IJKCEL answer from what is installed; the link weights come from an F store when one is
// named, else every cell weighs 1.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// One entry of the link list of face direction `face` (1..6): whole-field cell `cell` is linked
// to the box of cells between the signed linear cell indices `first` and `last`.
struct BlockLink {
  int32_t face = 0;
  int32_t cell = 0;
  int32_t first = 0;
  int32_t last = 0;
  int32_t code = 0;
};

// What the multi-block start-up would set: the method is on, its link set-up has run (it needs
// PRPS), the copy of LSG(4) that selects the non-orthogonal gradient magnitude, the whole-field
// PRPS store (slab IZ at (IZ-1)*NFM), the status codes of the cells (a real per whole-field cell;
// 101 a dead cell) and the link weights (a real per whole-field cell).
inline bool multiblock_on = false;
inline bool multiblock_links_set_up = false;
inline bool multiblock_nonorthogonal = false;
inline int32_t multiblock_prps = 0;
inline int32_t multiblock_status = 0;
inline int32_t multiblock_weights = 0;
inline std::vector<BlockLink> block_links;

inline void clear_block_links() {
  multiblock_on = multiblock_links_set_up = multiblock_nonorthogonal = false;
  multiblock_prps = multiblock_status = multiblock_weights = 0;
  block_links.clear();
}

// (IX, IY, IZ) of linear cell index N (IY fastest, then IX, then IZ).
inline void IJKCEL(int32_t n, int32_t& ix, int32_t& iy, int32_t& iz) {
  const int32_t ny = NY > 0 ? NY : 1, nxny = NX * NY > 0 ? NX * NY : 1;
  const int32_t m = n - 1;
  iz = m / nxny + 1;
  ix = (m % nxny) / ny + 1;
  iy = m % ny + 1;
}

inline int32_t whole_field_cell(int32_t ix, int32_t iy, int32_t iz) {
  return (iz - 1) * NX * NY + (ix - 1) * NY + iy;
}

// The cell lies inside the grid and, with the method on, is not a dead cell.
inline bool CELLOK(int32_t ix, int32_t iy, int32_t iz) {
  if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) return false;
  if (!multiblock_on || multiblock_status <= 0) return true;
  return std::lround(F[int64_t{multiblock_status} + whole_field_cell(ix, iy, iz)]) != 101;
}

// The entry of the link list of face direction K for cell N: its two signed linear cell indices
// and its code; false when there is none.
inline bool LNKFND(int32_t k, int32_t n, int32_t& first, int32_t& last, int32_t& code) {
  for (const BlockLink& l : block_links) {
    if (l.face == k && l.cell == n) {
      first = l.first;
      last = l.last;
      code = l.code;
      return true;
    }
  }
  return false;
}

// Face K of whole-field cell I is linked to another block.
inline bool CSTATP(int32_t k, int32_t i) {
  int32_t first = 0, last = 0, code = 0;
  return multiblock_on && LNKFND(k, i, first, last, code);
}

// The link weight of whole-field cell I.
inline float link_weight(int32_t i) {
  return multiblock_weights > 0 ? F[int64_t{multiblock_weights} + i] : 1.0f;
}

// Calls f(ix, iy, iz, whole-field cell) for the box of cells of the link of face K of cell I
// (IZ outer, then IX, then IY); false when there is no link.
template <class Visit>
bool for_linked_cells(int32_t k, int32_t i, Visit f) {
  int32_t first = 0, last = 0, code = 0;
  if (!LNKFND(k, i, first, last, code)) return false;
  int32_t x1, y1, z1, x2, y2, z2;
  IJKCEL(std::abs(first), x1, y1, z1);
  IJKCEL(std::abs(last), x2, y2, z2);
  for (int32_t z = std::min(z1, z2); z <= std::max(z1, z2); ++z) {
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        if (CELLOK(x, y, z)) f(x, y, z, whole_field_cell(x, y, z));
      }
    }
  }
  return true;
}

// The value of the field whose whole-field store begins at L (slab IZ at (IZ-1)*NFM) at the
// neighbour of whole-field cell I across face K; across a link the weighted mean over the linked
// cells; 0.0 for a neighbour outside the grid.
inline float NBRVAL(int32_t k, int32_t i, int32_t l) {
  auto value = [&](int32_t x, int32_t y, int32_t z) {
    return F[int64_t{l} + int64_t{z - 1} * NFM + (x - 1) * NY + y];
  };
  float sw = 0.0f, swv = 0.0f;
  if (multiblock_on && for_linked_cells(k, i, [&](int32_t x, int32_t y, int32_t z, int32_t j) {
        sw += link_weight(j);
        swv += link_weight(j) * value(x, y, z);
      })) {
    return sw != 0.0f ? swv / sw : 0.0f;
  }
  int32_t ix, iy, iz;
  IJKCEL(i, ix, iy, iz);
  constexpr int32_t sx[7] = {0, 0, 0, 1, -1, 0, 0}, sy[7] = {0, 1, -1, 0, 0, 0, 0},
                    sz[7] = {0, 0, 0, 0, 0, 1, -1};
  if (k < 1 || k > 6) return 0.0f;
  ix += sx[k];
  iy += sy[k];
  iz += sz[k];
  return CELLOK(ix, iy, iz) ? value(ix, iy, iz) : 0.0f;
}

}  // namespace braxo
