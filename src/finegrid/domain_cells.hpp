// The cell words a cut-cell slab kernel tests for every cell, read straight from their stores:
// the solid bit (13) of a domain's flag words, as DOMBLK(n, c, false) reads it, and the cut mark
// PBCCUT of its vrtc store, as cell_is_cut reads it. The pointers are taken once per slab; a
// domain without the vrtc store has no cut cells.
#pragma once

#include <bit>
#include <cstdint>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

struct DomainCells {
  static constexpr uint32_t SOLID_BIT = 13;

  const float* flags;  // F[L0FACD(n) + c], c the domain's whole-field cell number
  const float* marks;  // F[L0VRTC(n) + c]; null without the store

  explicit DomainCells(int32_t n)
      : flags(F + L0FACD[n]), marks(L0VRTC[n] != 0 ? F + L0VRTC[n] : nullptr) {}

  bool solid(int32_t c) const { return (flag(c) >> SOLID_BIT) & 1u; }
  bool cut(int32_t c) const { return marks != nullptr && ((mark(c) >> PBCCUT) & 1u) != 0; }
  // The raw words, for tests of several cells at once (OR them, then test the bit).
  uint32_t flag(int32_t c) const { return std::bit_cast<uint32_t>(flags[c]); }
  uint32_t mark(int32_t c) const { return std::bit_cast<uint32_t>(marks[c]); }

};

// Offsets to the six neighbours (faces 1..6) of the cells of slab iz of domain n in whole-field
// numbering, 0 where the direction has one main-grid cell or the cell is the domain's last
// towards the face: a test of the neighbour then tests the cell itself. Taken once per slab.
class NeighbourOffsets {
 public:
  NeighbourOffsets(int32_t n, int32_t iz) : nx_(IDLIM[n][3]), ny_(IDLIM[n][1]) {
    const int32_t index[NFACES + 1] = {0, 0, 0, 0, 0, iz, iz};
    for (int32_t k = 1; k <= NFACES; ++k)
      slab_[k] = FACEON[k] && (k < 5 || index[k] != IDLIM[n][k]) ? NBWFD[n][k] : 0;
  }
  // The offsets of cell (ix, iy) of the slab.
  void at(int32_t ix, int32_t iy, int32_t (&offset)[NFACES + 1]) const {
    offset[0] = 0;
    offset[1] = iy == ny_ ? 0 : slab_[1];
    offset[2] = iy == 1 ? 0 : slab_[2];
    offset[3] = ix == nx_ ? 0 : slab_[3];
    offset[4] = ix == 1 ? 0 : slab_[4];
    offset[5] = slab_[5];
    offset[6] = slab_[6];
  }

 private:
  int32_t nx_, ny_;
  int32_t slab_[NFACES + 1] = {};
};

}  // namespace braxo
