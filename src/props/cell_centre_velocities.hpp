// Cell-centre velocity and gradient functions, called cell by cell inside the models' own slab
// loops, and PATSQM, which fills a slab store from wall-patch values.
//
// I is the cell's number in the current slab of the stored layout, IY + (IX-1)*NYST. The
// staggered components stand at the north (V), east (U) and high (W) face of a cell; the value
// at the opposite face is the neighbour's (IOFFNB). A face closed in the cell flag word (LZSHUT)
// gives way to the open one. With LCYC (x-cyclic) the west neighbour of the first column is in
// the last column, and for the x-derivatives the east neighbour of the last column in the first.
#pragma once

#include <cstdint>

namespace braxo {

// Sum over the solved phase-1 components of the square of the cell-centre value.
float VSQCEL(int32_t i, bool lcyc, int32_t unused);
// As VSQCEL with the value of the upstream face, and the high face closed on the last slab.
float VSQCE2(int32_t i, bool lcyc, int32_t unused);
// Magnitude of the phase-1 minus phase-2 velocity at the cell; LXONE takes the east face of the
// x-component alone.
float SLPMAG(int32_t i, bool lcyc, bool lxone);
// Strain-rate magnitude of the phase-1 velocity at the cell: the normal strains of its solved
// components and the shear of the slab's plane, sqrt(2 (ux^2 + vy^2 + wz^2) + (uy + vx)^2).
float STRMAG(int32_t i);
// x-derivative of the phase-1 x-velocity across the cell, plus V/r on polar grids.
float DUCEN1(int32_t i, bool lcyc);
// x-derivative at the cell centre of the cell-centred field at F(L0X + I).
float DUCEN2(int32_t l0x, int32_t i, bool lcyc);
// The L0WALS store on the wall patches that cover slab IZ: min(sqrt(SKIN)*RLVL, 1E10).
void PATSQM(int32_t iz);

}  // namespace braxo
