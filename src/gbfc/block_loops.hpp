// Loops of the collocated body-fitted method over the cells of its blocks, and the tests that
// the loops share: the last cell of a block along a face direction and the x-cyclic slab.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gbfc/gbfs_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

// Which range table a loop runs over.
enum class BlockRange { Extents, Solution };

inline const int32_t (&block_range(BlockRange r))[7][GBFS_MAX_BLOCKS + 1] {
  return r == BlockRange::Extents ? gbbl.extent : gbbl.solution;
}

// fn(b, ix, iy, iz) for every block b and every cell of its range, IZ outer, then IX, IY
// innermost; the current-cell words are set before each call.
template <class Fn>
void over_block_cells(BlockRange r, Fn fn) {
  const auto& t = block_range(r);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    for (int32_t iz = t[FACE_L][b]; iz <= t[FACE_H][b]; ++iz) {
      for (int32_t ix = t[FACE_W][b]; ix <= t[FACE_E][b]; ++ix) {
        for (int32_t iy = t[FACE_S][b]; iy <= t[FACE_N][b]; ++iy) {
          gbfs_cell[1] = iy;
          gbfs_cell[3] = ix;
          gbfs_cell[5] = iz;
          fn(b, ix, iy, iz);
        }
      }
    }
  }
}

// The cell's index along face d (1, 3, 5) is the block's last towards that face in table r.
inline bool last_along(BlockRange r, int32_t b, int32_t d, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t i = d == FACE_N ? iy : d == FACE_E ? ix : iz;
  return i == block_range(r)[d][b];
}

// A patch's cell range: the limits of its record by magnitude (their signs carry markers), held
// inside the grid so that a record reaching past it reads or writes no word outside the fields.
struct PatchCells {
  int32_t ixf, ixl, iyf, iyl, izf, izl;
};
inline PatchCells patch_cells(int32_t ip) {
  auto lo = [](int32_t w) { return std::max(std::abs(w), 1); };
  return {lo(PATIXF(ip)), std::min(std::abs(PATIXL(ip)), NX), lo(PATIYF(ip)),
          std::min(std::abs(PATIYL(ip)), NY), lo(PATIZF(ip)), std::min(std::abs(PATIZL(ip)), NZ)};
}

// Slab iz is x-cyclic: the per-slab store KZXCY exists and its word for iz is not 0.
inline bool x_cyclic_slab(int32_t iz) { return KZXCY != 0 && F[KZXCY + iz] != 0.0f; }

}  // namespace braxo
