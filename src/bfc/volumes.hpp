// Cell and swept volumes, the reciprocal basis of the grid directions and the images of cell
// centres across an x-cyclic boundary: the kernels the two geometry passes and the links share.
#pragma once

#include <cstdint>

#include "bfc/slab_vectors.hpp"

namespace braxo {

// Slab of volumes into store V (a variable number, or a negated F location) for slab IZ. MODE 0:
// cell volumes, 0.75 of the eight-tetrahedron sum over the corners (exact for parallelepipeds
// and right prisms over a plane quadrilateral), made positive. MODE 1, 3, 5: the volume swept per
// unit time by the north, east or high face between the old corners (XCORNO..) and the current
// ones, signed: positive when the old face lies on the higher-index side; 0 without old corners.
void VOLUM(int32_t V, int32_t IZ, int32_t MODE);
// The same into n = NXNYST values at v; cell volumes read the driver's slab corner references,
// swept volumes set them for slab iz.
void cell_volumes(float* v);
void swept_volumes(float* v, int32_t iz, int32_t mode);

// Reciprocal basis (r1, r2, r3) of the unit vectors (e1, e2, e3), per cell, following the grid's
// dimension flags: the full 3-D basis (determinant held at 1.0E-5 at least), the two directions
// with more than one cell of a 2-D grid (the third 0), all 0 on a 1-D grid.
void reciprocal_basis(ConstVecSlab e1, ConstVecSlab e2, ConstVecSlab e3, VecSlab r1, VecSlab r2,
                      VecSlab r3, int32_t n);
// r := u.v limited to the components of the grid's dimension (x-y: x and y; 1-D: 0).
void dimension_dot(float* r, ConstVecSlab u, ConstVecSlab v, int32_t n);
// a := a*b + c.
void scaled_plus(float* a, const float* b, float c, int32_t n);

// The image, beyond the end column `to_column` (1 or NX+1), of point p near the end column
// `from_column`, carried by the orthonormal frames at corners (column, iy, iz) of the two ends.
void cyclic_image(const float p[3], int32_t from_column, int32_t to_column, int32_t iy, int32_t iz,
                  float image[3]);
// Beyond-east images of the first column's centres (centres P of the slab) into the last column
// of `image`; the last column of the P-to-E unit vectors `unit` and distances `distance`.
void XCYPVE(ConstVecSlab centres, VecSlab image, VecSlab unit, float* distance, int32_t iz);
// Beyond-west images of the last column's centres into the first column of `image`.
void XCYPVW(ConstVecSlab centres, VecSlab image, int32_t iz);
// The cyclic unit-vector items CYCUX*, CYCUY*, CYCUZ* of slab iz.
void VECUVW(ConstVecSlab centres, VecSlab image, int32_t iz, bool cyclic);

}  // namespace braxo
