// The generation function of the mean strain rate on multi-block grids (UNGENB, the CCM form of
// GXGENF's work when the run has blocks), and the difference routines it and the k-e buoyancy
// term use:
//   G = 2(du/dx^2 + dv/dy^2 + dw/dz^2) + (du/dy + dv/dx)^2 + (du/dz + dw/dx)^2 + (dv/dz + dw/dy)^2
// from the Cartesian components of a phase. Each grid direction gives the difference of the
// components across the cell (neighbours through a block link, across an x-cyclic seam or a
// sliding interface where the face lies on one); the inverse metric turns them into Cartesian
// derivatives. Widths are ratios to the cell's own width, so a cell one unit of grid coordinate
// wide needs no lengths here.
#pragma once

#include <cstdint>

namespace braxo {

// G of every cell of slab IZSTEP into F(P + (IX-1)*NY + IY) (nothing written for P = 0); solid
// cells 0. PHASE 0: UC1, VC1, WC1; otherwise UC2, VC2, WC2.
void UNGENB(int32_t PHASE, int32_t P);
// Differences of three components across a cell along one grid direction: rW, rE the
// neighbours' widths over the cell's; both sides shut 0, one side shut the one-sided form.
void UNDRV3(float uW, float uP, float uE, float vW, float vP, float vE, float wW, float wP,
            float wE, float rW, float rE, bool shutW, bool shutE, float& dU, float& dV, float& dW);
float UNDRV1(float phiW, float phiP, float phiE, float rW, float rE, bool shutW, bool shutE);
// The Cartesian velocity of PHASE seen from the ghost cell IXG (0 or NX+1) of an x-cyclic slab:
// the partner row's velocity (row NX or 1) in the partner's grid directions, rebuilt along the
// ghost cell's. A degenerate partner cell gives the partner's velocity unchanged.
void UNCYCV(int32_t PHASE, int32_t IXG, int32_t IY, int32_t IZ, float& U, float& V, float& W);
// The volume-weighted velocity of PHASE over the cells facing face D of cell L across a sliding
// interface, each taken in the frame of cell L's block (the block's motion added or removed)
// and turned from the far cell's grid directions into the near cell's.
void UNSLDV(int32_t PHASE, int32_t D, int32_t L, float& U, float& V, float& W);

// The Cartesian gradient at cell (ix, iy, iz) of the field whose whole-field store is `store`,
// from UNDRV1 differences along the grid directions that use[1..3] (X, Y, Z) allows.
void cell_gradient(int32_t store, int32_t ix, int32_t iy, int32_t iz, const bool use[4], float grad[3]);

}  // namespace braxo
