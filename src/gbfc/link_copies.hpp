// Copies across the block links of the collocated body-fitted method, and the index routines that
// build and read the link maps.
//
// Link side L (gblk, gbfs_words.hpp) maps each cell of its own patch, at the local position
// m = i + (j-1)*NYL + (k-1)*NYL*NXL (i along y, j along x, k along z, each from 1), to a target
// cell in the partner block's halo: map 1 holds its K index, map 2 its K' index. The maps are
// exact integer words (an index above 2^24 is not exact in a REAL). Every copy runs over the
// sides in order and, inside a side, k, then j, then i innermost; a later side overwrites what an
// earlier one wrote. A table argument is a face-indexed table of seven F locations (entries 1..6;
// entries 1, 3, 5 are the sources of directions y, x, z), 0 for a store not made.
#pragma once

#include <array>
#include <cstdint>

#include "gbfc/gbfs_words.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

using FaceLocations = std::array<int32_t, 7>;

// The position's source cell and its targets, for the loops of the link routines.
struct LinkCell {
  int32_t side;            // link side L
  const LinkSide* link;
  int32_t i, j, k;         // local position along y, x, z
  int32_t ix, iy, iz;      // the source cell
  int32_t source_k, source_kp;
  int32_t target_k, target_kp;  // map 1 and map 2
};

// fn(LinkCell) for every position of every side (sides in order, then k, j, i innermost).
template <class Fn>
void for_each_link_cell(Fn fn) {
  for (int32_t l = 1; l <= gbbl.NMBL; ++l) {
    const LinkSide& s = gblk[l];
    if (s.map1 == 0) continue;
    int64_t m = 0;
    for (int32_t k = 1; k <= s.nzl(); ++k) {
      for (int32_t j = 1; j <= s.nxl(); ++j) {
        for (int32_t i = 1; i <= s.nyl(); ++i) {
          ++m;
          const int32_t ix = s.first_x() + j - 1, iy = s.first_y() + i - 1,
                        iz = s.first_z() + k - 1;
          fn(LinkCell{l, &s, i, j, k, ix, iy, iz, gbfs_k(ix, iy, iz), gbfs_kp(ix, iy, iz),
                      word_int(s.map1 + m), s.map2 ? word_int(s.map2 + m) : 0});
        }
      }
    }
  }
}

int32_t LNKMP1(int32_t j, int32_t i, int32_t k, int32_t L);
int32_t LNKMP2(int32_t j, int32_t i, int32_t k, int32_t L);
// Whole-field array at LV (K form): V(map 1) := V(source).
void LNKCPY(int32_t LV);
// Stored field at LV (K' form): V(map 2) := V(source); the work-array check after each side.
void BFFLVS(int32_t LV);
// V_{T_d}(map 1) := S_d * V_d(source) for d = y, x, z where entry T_d of the table is not 0.
void LNKVEC(const FaceLocations& table);
// The same without the sign.
void LNKDIR(const FaceLocations& table);
// Cell centres XP, YP, ZP of every link cell to its target (through the face frames for
// transform links when the Cartesian components are solved).
void LNKXYZ();
// Partner index along D (1 y, 3 x, 5 z) for the local position a (x), b (y), c (z) of the other
// side, shifted by face k: reversed for an odd orientation code.
int32_t LNKIDX(int32_t L, int32_t a, int32_t b, int32_t c, int32_t D, int32_t k);
// IX, IY, IZ of the K index N.
void IDXDEC(int32_t& IX, int32_t& IY, int32_t& IZ, int32_t N);

}  // namespace braxo
