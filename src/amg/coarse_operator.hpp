// Coarse-level operators of the hierarchy.
//
// Each coarse row is the fine row at the coarse cell's fine cell, with every fine neighbour that
// is not itself a coarse cell replaced by the coarse cells it is linearly interpolated from
// (weight 1/2 per direction in which it lies between two). A fine coefficient pointing beyond
// the grid counts as such a neighbour: half stays at the cell, half points beyond the coarse
// grid. The coarse stencil has the shape of the fine one.
#pragma once

#include <cstdint>

namespace braxo {

// AC (NIC x NJC x NKC cells, completely overwritten) from AF (NIF x NJF x NKF, read only), both
// with NPTS entries of NC words per cell; LEV = the coarse level's number - 1. With ITYPE = 1
// the fine coefficients used at interior coarse cells are first averaged: half their own value
// plus 1/(4d) of the same entry at the 2d axis neighbours of the fine cell (d extended
// directions).
void CGOPER(const float* AF, float* AC, int32_t ITYPE, int32_t NIF, int32_t NJF, int32_t NKF,
            int32_t NIC, int32_t NJC, int32_t NKC, int32_t NPTS, int32_t NC, int32_t LEV);

// Per-level relaxation hook, called before each level's smoother set-up with the level and its
// relaxation factor: returns at once and leaves the factor as the driver computed it.
void RLXLEV(int32_t L, float& RELAX);

}  // namespace braxo
