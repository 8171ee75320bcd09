// A cell of the multi-block method with its two indices, its structured neighbours (the rows
// IX = 1 and NX of an x-cyclic slab facing each other), and the closure tests of a variable:
// the temperatures of the phases (ITEM1, ITEM2) are solved inside solid cells, so for them only
// vacant or porous cells are blocked and only blocked-boundary faces closed.
#pragma once

#include <cstdint>

#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

struct MbCell {
  int32_t ix = 0, iy = 0, iz = 0, l = 0;
  int64_t s = 0;  // whole-field storage index
};
inline MbCell mb_cell(int32_t ix, int32_t iy, int32_t iz) {
  return {ix, iy, iz, cell_index(ix, iy, iz), storage_index(ix, iy, iz)};
}

// Slab iz is x-cyclic: the slab store KZXCY exists and its word for the slab is not 0.
inline bool slab_x_cyclic(int32_t iz) { return KZXCY > 0 && F[int64_t{KZXCY} + iz] != 0.0f; }

// The neighbour across face f (1..6 = N S E W H L); false outside the grid.
inline bool mb_neighbour(const MbCell& c, int32_t f, MbCell& n) {
  int32_t ix = c.ix, iy = c.iy, iz = c.iz;
  switch (f) {
    case 1: ++iy; break;
    case 2: --iy; break;
    case 3: ++ix; break;
    case 4: --ix; break;
    case 5: ++iz; break;
    default: --iz; break;
  }
  if ((ix < 1 || ix > NX) && slab_x_cyclic(iz)) ix = ix < 1 ? NX : 1;
  if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) return false;
  n = mb_cell(ix, iy, iz);
  return true;
}

inline bool mb_temperature(int32_t n) { return n > 0 && (n == ITEM1 || n == ITEM2); }
inline bool mb_blocked(int32_t n, int32_t l) { return mb_temperature(n) ? LWSVP(l, true) : LWSLD(l); }
// Face f of cell c is closed for variable n (or has no neighbour); nb is the neighbour when open.
inline bool mb_closed(int32_t n, const MbCell& c, int32_t f, MbCell& nb) {
  if (!mb_neighbour(c, f, nb)) return true;
  return mb_temperature(n) ? LWBO(c.l, f) : LWSHUT(c.l, f);
}

// The direction of face f has more than one cell.
inline bool mb_active(int32_t f) { return f <= 2 ? NY != 1 : f <= 4 ? NX != 1 : NZ != 1; }

// a / b, or 0 where b is 0: a degenerate width, distance or edge adds nothing.
inline float mb_guarded(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// The mass flux of the phase being solved through plus face d (1 N, 3 E, 5 H) of cell c,
// positive along the grid direction (the convection-flux stores, read at the storage index).
inline float mb_plus_face_flux(int32_t d, const MbCell& c) {
  const int32_t dir = d == 1 ? 1 : d == 3 ? 2 : 3;
  const int32_t p = mb_flux[mb_first_phase ? 0 : 1][0][dir];
  return p > 0 ? F[p + c.s] : 0.0f;
}

// Every cell in the order IZ, IX, IY (IY fastest).
template <class Visit>
void mb_every_cell(Visit f) {
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) f(mb_cell(ix, iy, iz));
    }
  }
}

}  // namespace braxo
