// Loop frames of the level routines: the walk over a level's cells with the neighbour of each at
// one stencil offset, and the entry numbers of the centre and the six face neighbours.
#pragma once

#include <cstdint>

#include "amg/arrangements.hpp"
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

// The rows of cells of a level for the one-pass forms: inside a row each stencil entry's
// neighbour lies at a fixed distance from the cell; the first and last cell of a row wrap in i.
template <int32_t NP>
struct StencilRow {
  const StencilOffset* offset;  // entries 1..NP
  int32_t NI;
  int32_t distance[NP];
  static int32_t wrap(int32_t v, int32_t n) { return v < 0 ? n - 1 : (v >= n ? 0 : v); }
  // The distances for the row of cells (j, k) whose first cell is `row`.
  void place(int32_t row, int32_t j, int32_t k, int32_t NJ, int32_t NK) {
    for (int32_t e = 0; e < NP; ++e) {
      const StencilOffset& o = offset[e + 1];
      distance[e] = (wrap(k + o.dk, NK) * NJ + wrap(j + o.dj, NJ)) * NI + o.di - row;
    }
  }
  // The neighbour at entry e (from 0) of cell n, the i-th of its row, at either end of the row.
  int32_t wrapped(int32_t n, int32_t i, int32_t e) const {
    const int32_t di = offset[e + 1].di;
    return n + distance[e] - di + (wrap(i + di, NI) - i);
  }
};

// Calls body(row, stencil) for every row of cells, `row` its first cell.
template <int32_t NP, class Body>
void for_each_stencil_row(int32_t NI, int32_t NJ, int32_t NK, const StencilOffset* offset,
                          Body&& body) {
  StencilRow<NP> r{offset, NI, {}};
  for (int32_t k = 0; k < NK; ++k) {
    for (int32_t j = 0; j < NJ; ++j) {
      const int32_t row = (k * NJ + j) * NI;
      r.place(row, j, k, NJ, NK);
      body(row, r);
    }
  }
}

// r -= the NP entries of cell n's row `a` of a compressed arrangement applied to X, in stencil
// order: the residual of one cell as the one-pass forms and the fused smoother form it.
// neighbour(n, i, e) names the cell at entry e (from 0) of cell n, the i-th of its row; `centre`
// is the centre's entry (from 0).
template <int32_t IAR, int32_t NP, class Neighbour>
[[gnu::always_inline]] inline void subtract_cell_product(const float* a, const float* X, int32_t n,
                                                         int32_t i, Neighbour&& neighbour,
                                                         int32_t centre, bool unit, float* r) {
  constexpr ArrangementForm form = FORM<IAR>;
  constexpr int32_t NV = form.nv, NC = form.ncoef;
  for (int32_t e = 0; e < NP; ++e) {
    if (e == centre) {
      subtract_centre_block<IAR>(a + NC * e, X + NV * n, r, unit);
    } else {
      subtract_neighbour_block<IAR>(a + NC * e, X + NV * neighbour(n, i, e), r);
    }
  }
}

}  // namespace braxo
