// Stand-ins for the pieces of the unstructured method's solution driver and whole-field solver
// that the pair coupling calls, until the driver (SOLVUN with UNPHPT, UNK3PT) and the solver
// (CRJLUN with UNDIAG) are built: the table of each phase's coefficient stores, the switch of
// the K3 pointers to a phase, and the solver's diagonal. They do what the pair coupling needs of
// them; the real routines take their names and these go.
#pragma once

#include <cstdint>

#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

// Coefficient stores of each phase: rows 1..8 SU AP AE AW AH AL AN AS, columns phase 1 and 2.
inline int32_t PHCOEF[9][3] = {};

// K3SU .. K3AS := the column of phase 1 (p) or phase 2.
inline void UNK3PT(bool p) {
  const int32_t c = p ? 1 : 2;
  K3SU = PHCOEF[1][c], K3AP = PHCOEF[2][c], K3AE = PHCOEF[3][c], K3AW = PHCOEF[4][c];
  K3AH = PHCOEF[5][c], K3AL = PHCOEF[6][c], K3AN = PHCOEF[7][c], K3AS = PHCOEF[8][c];
}

// DIAG(L) := K3AP(L) + the neighbour coefficients of the active faces: the link sum at a link
// face, nothing at a blocked face (whose coefficient is zeroed). `diag` may be K3AP itself.
inline void UNDIAG(int32_t diag) {
  const int32_t a[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
  auto cell = [&](int32_t l) {
    float sum = F[int64_t{K3AP} + l];
    for (int32_t f = 1; f <= 6; ++f) {
      if (!LDIR[f] || a[f] <= 0) continue;
      if (MBON && CSTATP(f, l)) {
        sum += LNKSUM(0, f, l);
      } else if (LWBO(l, f)) {
        F[int64_t{a[f]} + l] = 0.0f;
      } else {
        sum += F[int64_t{a[f]} + l];
      }
    }
    F[int64_t{diag} + l] = sum;
  };
  if (!MBON) {
    for (int32_t l = 1; l <= NX * NY * NZ; ++l) cell(l);
    return;
  }
  for (int32_t d = 1; d <= NUMDOM; ++d) {
    const int32_t* b = DOMBOX_MB[d];
    for (int32_t iz = b[5]; iz <= b[6]; ++iz) {
      for (int32_t ix = b[1]; ix <= b[2]; ++ix) {
        for (int32_t iy = b[3]; iy <= b[4]; ++iy) cell(cell_index(ix, iy, iz));
      }
    }
  }
}

}  // namespace braxo
