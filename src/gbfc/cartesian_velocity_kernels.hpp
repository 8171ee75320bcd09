// Geometric and interpolation kernels of the Cartesian-velocity option: face interpolation
// fractions, face and mid-section area vectors from corner coordinates, a face-area estimate from
// the face's mid-lines and the pressure difference across a cell.
//
// Face codes: 1 north, 3 east, 5 high (the face on the high-index side of the direction). A
// slab's cell c = (IX-1)*NY + IY. Corner slabs hold NY+1 corners per column, so the corner
// (IX, IY) of a slab lies at c + (IX-1) from the slab's origin. Locations are F indices (an
// origin plus an offset); none of the kernels keeps state between calls.
#pragma once

#include <cstdint>

namespace braxo {

// The weight of the next cell in the interpolation to face ICODE of cell (IX, IY, IZ):
// value = (1-f) phi(P) + f phi(next), with f = d1/(d1+d2), d1 the cell's length between its two
// opposite faces and d2 the next cell's. The last cell of the direction takes the fraction of
// the last interior face. A direction of one cell gives coincident faces: 0.5.
float FRCCEL(int32_t ICODE, int32_t IX, int32_t IY, int32_t IZ);
// F(location + (IX-1)*NYST + IY) := FRCCEL(ICODE, IX, IY, IZ) over the stored slab; L > 0 a
// variable number (its current slab through L0F), L <= 0 a negated location.
void FRCSLB(int32_t L, int32_t ICODE, int32_t IZ);
// Field function F(L1) := F(L2) / (F(L2) + F(L3)) over the current patch range (storage numbers
// or negated locations); nothing while IXL is negative.
void FNUS2(int32_t L1, int32_t L2, int32_t L3);
// For each of the NX*NY cells of a slab, with A, B, C, D the locations (x, y, z) of the corner
// slabs of the face's four corners in order around it: O = 1/2 (B - D) x (A - C) at OX + c,
// OY + c, OZ + c; a component whose location is not positive is not written.
void FCAREA(int32_t OX, int32_t OY, int32_t OZ, const int32_t (&A)[3], const int32_t (&B)[3],
            const int32_t (&C)[3], const int32_t (&D)[3]);
// As FCAREA with every corner X replaced by the midpoint of X and the corner K positions earlier
// in the corner layout: the area vector of the section through the cell centre.
void MDAREA(int32_t OX, int32_t OY, int32_t OZ, const int32_t (&A)[3], const int32_t (&B)[3],
            const int32_t (&C)[3], const int32_t (&D)[3], int32_t K);
// The product of the lengths of the two lines joining the midpoints of opposite edges of face
// ICODE of cell (IX, IY, IZ).
float FARMID(int32_t IX, int32_t IY, int32_t IZ, int32_t ICODE);
// FARMID of face ICODE of every cell of slab IZ into out[c], c = 1..NX*NY (out holds NX*NY+1
// floats; out[0] is not used): the same values, read from the corner stores in one pass instead
// of corner by corner, for the face routines that need the estimate at every face of a slab.
void face_midline_areas(int32_t ICODE, int32_t IZ, float* out);
// The pressure at the cell's low face minus that at its high face, each interpolated with the
// face fractions: e = f p(L1) + (1-f) p(L2), f = F(LF); w = f' p(L2) + (1-f') p(L3),
// f' = F(LF - IOFF). R1 = 0.0 (no high neighbour): e = 2 p(L2) - w; R2 = 0.0 (no low
// neighbour): w = 2 p(L2) - e; both 0.0: 0.0. A missing neighbour's words are not read.
float FNDPDC(int32_t L1, int32_t L2, int32_t L3, int32_t LF, int32_t IOFF, float R1, float R2);

}  // namespace braxo
