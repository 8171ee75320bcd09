// Cell indexing and the look-ups of the link table: linear index to IX, IY, IZ, the position of
// a cell in a box, the cell-type code tests, the search of a face's link list and of a sub-face
// store, the far face of a link and the mean of a field over the far cells.
//
// Link entries are four words (key L, signed A, signed B, far domain) after LNKPTR(d); the far
// cells of an entry are the box between cells |A| and |B|, walked IZ, IX, IY (IY fastest), each
// axis from the smaller to the larger index. Searches never run past the entries that LNKPAK
// wrote: a key that is not there is reported with its cell and face and stops the run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "multiblock/multiblock_data.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// (IX, IY, IZ) of linear cell index L; always succeeds for 1 <= L <= NX*NY*NZ.
void IJKCEL(int32_t l, int32_t& ix, int32_t& iy, int32_t& iz);
// Position (from 1) of cell L in the box walked IZ, IX, IY; a cell outside the box writes
// "RUN terminated from ICLCNT !" to unit 6 and stops the program at once, units flushed.
int32_t ICLCNT(int32_t l, int32_t ixf, int32_t iyf, int32_t izf, int32_t ixl, int32_t iyl,
               int32_t izl);

// The rounded cell-type code of cell L.
inline int32_t cell_code(int32_t l) {
  return static_cast<int32_t>(std::lround(F[int64_t{KCTYP} + l]));
}
// MBON and the code of cell L has attribute K (1..12: link of face K, reversal of face K-6).
bool CSTATP(int32_t k, int32_t l);
// The face-condition store (KBPRIM) exists and its entry for cell L carries attribute K (1..12).
bool CSTATF(int32_t l, int32_t k);
// The code of cell L is neither 1 nor 101.
bool CSTATS(int32_t l);
// The code of cell L carries the sliding-row factor 41.
bool CSTP41(int32_t l);
// The cell lies in the grid and, with MBON, its code truncated is not 101.
bool CELLOK(int32_t ix, int32_t iy, int32_t iz);

// Face (1..6) of the far cell that faces back across face D of cell L, from the signs of A, B
// and the reversal attribute of L.
int32_t LNKFAC(int32_t d, int32_t l, int32_t a, int32_t b);
// The entry whose key is N in the link list after LLOC (normally LNKPTR(d)): A, B, C.
void LNKFND(int32_t lloc, int32_t n, int32_t& a, int32_t& b, int32_t& c);
// LNKFND on the link list of face D, A and B only.
void LNKAB(int32_t d, int32_t n, int32_t& a, int32_t& b);
// F location of the key word of cell N's record in the sub-face store of face D whose records
// start after LSTORE.
int32_t LNKPOS(int32_t lstore, int32_t n, int32_t d);
// Mean of a field over the far cells of the link across face |K| of cell |L|; K > 0 passes over
// vacant and porous far cells, L > 0 reads F(|LV| + storage index), L <= 0 F(|LV| + linear index),
// LV > 0 weighs by cell volume.
float NBRVAL(int32_t k, int32_t l, int32_t lv);

// The box of far cells between the signed linear indices a and b: f(ix, iy, iz, L) for each,
// IZ outer, IX, IY inner, each axis from its smaller to its larger index.
template <class Visit>
void for_far_cells(int32_t a, int32_t b, Visit f) {
  int32_t x1, y1, z1, x2, y2, z2;
  IJKCEL(std::abs(a), x1, y1, z1);
  IJKCEL(std::abs(b), x2, y2, z2);
  for (int32_t z = std::min(z1, z2); z <= std::max(z1, z2); ++z) {
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) f(x, y, z, cell_index(x, y, z));
    }
  }
}
// Number of far cells of the box between a and b.
int32_t far_cell_count(int32_t a, int32_t b);

}  // namespace braxo
