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

// The coarse operator of a velocity-pressure arrangement (IAR 1..5) brought back to the balance
// of its terms that the equations have on the coarse grid. The product rule above keeps what a
// fine row does to a field that varies linearly, but a coupling of second differences - the
// momentum equation's diffusion links, the continuity row's pressure links - comes out twice as
// strong as on the fine grid at each coarsening, while the pressure gradient and the divergence
// come out as they should: on the 512 x 512 lid cavity the momentum links of the 3 x 3 level
// stood 256 times too strong against the pressure gradient. Along every direction that was
// coarsened (a finer count of 4 or more), the part that a cell's two opposite momentum links
// have in common (the diffusion; what one has beyond the other is the upwinded convection, which
// the product rule keeps right) is halved, the centre keeping the row's sum; and the pressure
// links of the continuity rows are doubled, so that they keep their measure against the
// momentum diagonals they stand for. A direction that was not coarsened keeps its links. This
// is what rediscretising the equations on the coarse grid gives their balance, the coarse
// grid's stencil and the fine row's handling at the walls kept.
void rebalance_coarse_operator(float* AC, int32_t IAR, int32_t NIF, int32_t NJF, int32_t NKF,
                               int32_t NIC, int32_t NJC, int32_t NKC, int32_t NPTS);

// Per-level relaxation hook, called before each level's smoother set-up with the level and its
// relaxation factor: returns at once and leaves the factor as the driver computed it.
void RLXLEV(int32_t L, float& RELAX);

}  // namespace braxo
