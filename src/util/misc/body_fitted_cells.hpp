// Geometry of the cells of a body-fitted grid from its corner coordinates: the normals of a
// cell's east, north and high faces, the unit vectors along the grid lines at a corner, and the
// local coordinates of a point in a cell.
//
// Corner (i, j, k), i = 0..NX, j = 0..NY, k = 0..NZ, is the low (west-south-low) corner of cell
// (i+1, j+1, k+1); cell (IX, IY, IZ) has the corners WSL, ESL, WNL, ENL, WSH, ESH, WNH, ENH with
// W/E, S/N, L/H its low/high IX, IY and IZ.
#pragma once

#include <cstdint>

namespace braxo {

// The three corner-coordinate arrays of one domain, (NX+1)*(NY+1)*(NZ+1) values each, corner
// (i, j, k) at index k*(NX+1)*(NY+1) + i*(NY+1) + j (the layout of the stored corner items).
struct CornerArrays {
  const float* x = nullptr;
  const float* y = nullptr;
  const float* z = nullptr;
  int32_t nx = 0;
  int32_t ny = 0;
  int32_t nz = 0;

  bool holds_cell(int32_t ix, int32_t iy, int32_t iz) const {
    return ix >= 1 && ix <= nx && iy >= 1 && iy <= ny && iz >= 1 && iz <= nz;
  }
  // p = corner (i, j, k); the indices must lie in the grid.
  void corner(int32_t i, int32_t j, int32_t k, float* p) const;
};

// Unit normal n of the east (FNRMX), north (FNRMY) or high (FNRMZ) face of cell (ix, iy, iz),
// through QUADN4 with the face's corners in the order that makes it point out of the cell on a
// right-handed grid. False, with n zeroed, for a cell outside the grid.
bool FNRMX(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* n);
bool FNRMY(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* n);
bool FNRMZ(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* n);

// Unit vector v from the low corner of cell (ix, iy, iz) to its neighbour corner along the
// IX (BFNRM1), IY (BFNRM2) or IZ (BFNRM3) grid line, normalised with VNORM. False, with v zeroed,
// for a cell outside the grid.
bool BFNRM1(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* v);
bool BFNRM2(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* v);
bool BFNRM3(const CornerArrays& c, int32_t ix, int32_t iy, int32_t iz, float* v);

// The eight corners of one cell as the cell-corner routines give them: 24 values, the x of
// corners 1..8, then their y, then their z; corners 1..4 are WSL, WNL, ENL, ESL of the low plane,
// 5..8 WSH, WNH, ENH, ESH of the high plane.
//
// TRIPRJ: the local coordinate of the point p in direction idir (1 IX, 2 IY, 3 IZ): its distance
// from the cell's low face in that direction over the sum of its distances from the low and the
// high face, each distance taken along that face's normal. 0 on the low face, 1 on the high face;
// exact for a parallelepiped cell. 0 for another idir or a cell without thickness.
float TRIPRJ(const float* p, const float* cell, int32_t idir);
// s[0..2] = the local coordinates of p in the three directions, by TRIPRJ.
void TRILIN(const float* p, const float* cell, float* s);

}  // namespace braxo
