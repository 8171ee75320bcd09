// The link terms that take the place of a neighbour term A*phi at a face on a block link: LNKSUM
// (link coefficients alone, times a field, or times a field difference), LNKVD and LNKVP (link
// coefficients times the difference of a far cell's velocity and a stored field), summed over
// the far cells of the face in box order (IZ, IX, IY fastest).
//
// A face with one far cell takes its coefficient from K3AN..K3AL at the cell's linear index; a
// face with several takes one slot per far cell from the sub-face coefficient store of the phase
// being solved (mb_first_phase), every far cell of the box keeping its slot also when a sum skips
// it. Callers ask for link faces only (CSTATP(D, L)).
//
// These run for every link face in every iteration of the method's linear solver: the entry and
// record of a face are found through an index by cell, rebuilt only after LNKPAK has rewritten
// the link table, so a call allocates nothing and does not search.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// LV 0: the coefficient sum; LV > 0: sum of coefficient * F(LV + far linear index); LV < 0: sum
// of coefficient * (F(|LV| + far storage index) - F(|LV| + own storage index)). For LV other
// than 0, vacant and porous far cells add nothing.
float LNKSUM(int32_t LV, int32_t D, int32_t L);
// Sum of (VELFC2 of the far cell seen from (IX, IY, IZ) across its face - F(LV + far storage
// index)) * coefficient over the far cells that are not solid; COEF is the coefficient of a
// face with one far cell.
float LNKVD(int32_t IX, int32_t IY, int32_t IZ, int32_t LV, int32_t D, int32_t L, float COEF);
// As LNKVD with the far cell's velocity dotted with (E1, E2, E3) and divided by Q (VELPRJ).
float LNKVP(int32_t LV, int32_t D, int32_t L, float COEF, float E1, float E2, float E3, float Q);

// The link of face d of cell l as the index holds it: the signed first and last far cells A, B
// (both 0 for a cell without a link on d) and the offset of the cell's record in the sub-face
// stores (0 for a face with one far cell). Built from the link table on first use after it was
// written.
// The box of far cells is kept as its first cell (smallest index on every axis) and its extents,
// so that the sums walk it without converting indices.
struct LinkPlace {
  int32_t a = 0, b = 0;
  int32_t record = 0;
  int32_t first = 0;
  int16_t nx = 0, ny = 0, nz = 0;
};
const LinkPlace& link_place(int32_t d, int32_t l);

// Counts the writes of the link table (LNKPAK, and SLDLNK as the block slides); the index
// follows it.
inline int32_t link_table_generation = 0;
inline const PerRun link_sums_per_run{link_table_generation};

}  // namespace braxo
