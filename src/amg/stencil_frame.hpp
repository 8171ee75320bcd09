// Loop frames of the level routines: the walk over a level's cells with the neighbour of each at
// one stencil offset, and the entry numbers of the centre and the six face neighbours.
#pragma once

#include <cstdint>

#include "amg/grid_topology.hpp"
#include "amg/stencil_numbering.hpp"

namespace braxo {

// Calls body(n, nb) for every cell n (from 0, natural order: i fastest, then j, then k) with nb
// the cell at offset (di, dj, dk), wrapped periodically: an offset beyond a face of the grid
// names the cell on the opposite face. Compiled into plain loops over each row of cells.
template <class Body>
inline void for_each_wrapped_pair(int32_t NI, int32_t NJ, int32_t NK, int32_t di, int32_t dj,
                                  int32_t dk, Body&& body) {
  auto wrap = [](int32_t v, int32_t n) { return v < 0 ? n - 1 : (v >= n ? 0 : v); };
  for (int32_t k = 0; k < NK; ++k) {
    const int32_t kk = wrap(k + dk, NK);
    for (int32_t j = 0; j < NJ; ++j) {
      const int32_t row = (k * NJ + j) * NI, nrow = (kk * NJ + wrap(j + dj, NJ)) * NI;
      if (di == 0) {
        for (int32_t i = 0; i < NI; ++i) body(row + i, nrow + i);
      } else if (di > 0) {
        for (int32_t i = 0; i < NI - 1; ++i) body(row + i, nrow + i + 1);
        body(row + NI - 1, nrow);
      } else {
        body(row, nrow + NI - 1);
        for (int32_t i = 1; i < NI; ++i) body(row + i, nrow + i - 1);
      }
    }
  }
}

// Entry numbers (from 1; 0 when the stencil has none) of the centre and the face neighbours of
// the NPTS-point stencil on the grid, from NB2LIN's table.
struct FaceEntries {
  int32_t centre, west, east, south, north, low, high;
};
inline FaceEntries face_entries(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS) {
  int32_t table[27];
  NB2LIN(NI, NJ, NK, NPTS, table);
  return {table[position_of_offset(0, 0, 0)],  table[position_of_offset(-1, 0, 0)],
          table[position_of_offset(1, 0, 0)],  table[position_of_offset(0, -1, 0)],
          table[position_of_offset(0, 1, 0)],  table[position_of_offset(0, 0, -1)],
          table[position_of_offset(0, 0, 1)]};
}

}  // namespace braxo
