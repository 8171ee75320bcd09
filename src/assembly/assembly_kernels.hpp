// Slab kernels of the coefficient assembly: neighbour-difference terms over the open faces of a
// direction (NBRFLX), the donor-cell index field of the convection scheme (CNVDAC), a face
// difference of a specific-heat-scaled field (BCMPDF), a product-over-sum coefficient with a
// material-interface substitution (PRDVZB) and the pressure correction of a velocity slab
// (ADJVEL). Conventions of the slab primitives; faces 1 north, 2 south, 3 east, 4 west, 5 high,
// 6 low. A flag cell of a slab that does not exist counts as open and not solid, and so does a
// neighbour beyond the last row or column of the slab (but for the first column of an x-cyclic
// slab, the east neighbour of its last column).
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"

namespace braxo {

// The cell beside slab cell i (1-based within the slab) across its east face (east) or its north
// face, 0 when the slab has none there: the last row has no north neighbour, the last column an
// east one only across the x-cyclic seam (the first column of the same slab). Plain index
// arithmetic would take the next column's first row, or the next slab's first column.
inline int32_t slab_neighbour(int32_t i, bool east) {
  if (!east) return i % NYST != 0 ? i + 1 : 0;
  if (i <= NXNYST - NYST) return i + NYST;
  return XCYCLE ? i + NYST - NXNYST : 0;
}

// L = L + C1*(V1 - V0) and/or + C2*(V2 - V0) in each fluid cell whose faces allow it; K is the
// signed face code of the velocity or direction being assembled.
void NBRFLX(int32_t l, int32_t c1, int32_t c2, int32_t v1, int32_t v0, int32_t v2, int32_t k);

// LOUT = the donor-cell store of direction N (first set when LSEC, else second set), filled from
// the face velocities LV: the cell itself where the velocity is >= 0, else its neighbour; with
// DONACC the donor-acceptor choice against RLOLIM and RUPLIM. LOUT = 0 (nothing filled) when the
// store is not reserved.
void CNVDAC(int32_t& lout, int32_t n, bool lsec, int32_t lv);

// L = (A - T)/CP at the cell minus the same at the neighbour in NDIR, for the phase of the
// variable being solved (no TINY guard).
void BCMPDF(int32_t ndir, int32_t l, int32_t a);

// L = L*A*B/(C + TINY), with B first replaced at material interfaces.
void PRDVZB(int32_t l, int32_t a, int32_t b, int32_t c);

// Velocity correction of direction IDIR (1 north, 3 east, otherwise high) for phase 1 and, with
// LTWO, phase 2: U = U + D*PD, bounded to the variable's limits. A record word >= 0 means that
// slab lives on the scratch file (velocities reference 4, coefficients reference 8).
void ADJVEL(int32_t idir, int32_t u1, int32_t u2, int32_t d1, int32_t d2, int32_t pd, bool ltwo,
            bool ldbg, int32_t rd1, int32_t rd2, int32_t ru1, int32_t ru2, int32_t izz);

}  // namespace braxo
