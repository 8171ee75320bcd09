// The generation function of the mean flow for the turbulence models on the collocated
// body-fitted grid: G = 2(du/dx^2 + dv/dy^2 + dw/dz^2) + (du/dy + dv/dx)^2 + (du/dz + dw/dx)^2
// + (dv/dz + dw/dy)^2 from the cell-centred UCRT, VCRT, WCRT, their differences along the three
// index directions turned into Cartesian derivatives by each cell's contravariant vectors.
#pragma once

#include <array>
#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Per face k = 1..6: the cell in hand lies on its block's extent boundary on that side (SLBD).
inline std::array<bool, 7> gbfs_block_boundary{};
inline const PerRun generation_term_per_run{gbfs_block_boundary};

// G of every cell of the slab IZSTEP inside a block's solution extents into F(L + IY + (IX-1)*NY);
// 0 at blocked cells. Cells outside every block are not written.
void BFGENB(int32_t L);
// The flags of faces D (I is block B's last index along D) and D+1 (its first), D = 1, 3, 5.
void SLBD(int32_t I, int32_t D, int32_t B);
// The difference across the cell along D of the stored field at LV (N the whole-field and M the
// stored-field index): central, weighted by the centre distances; one-sided (times the thickness
// over the distance) when F1 (no neighbour across D) or F2 (none across D+1); 0 with both.
float GBDIFF(int32_t LV, int32_t N, int32_t M, int32_t D, bool F1, bool F2);
// The x difference next to an x-cyclic plane, G the value beyond it, P the whole-field index of
// the row's column-NX cell.
float GBDIFC(int32_t LV, int32_t N, int32_t M, int32_t P, float G);

}  // namespace braxo
