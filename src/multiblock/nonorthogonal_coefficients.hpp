// Face directions and non-orthogonality coefficients of the multi-block method.
//
// For the east (X), north (Y) and high (Z) face of every cell that is neither vacant nor porous,
// UNNTCF builds a local basis of unit grid directions at the face (A along IX, B along IY, C
// along IZ; the face's own slot holds the direction towards the cell across it, the others the
// face's edge directions) and stores, through CFNRT, the three components of the face's area
// vector in that basis over the projected area: the CNO stores read by the diffusion correction.
#pragma once

#include <cstdint>

namespace braxo {

// Unit through-direction v1 and edge directions v2, v3 of face f; the structured neighbour.
void FLFCS(int32_t ix, int32_t iy, int32_t iz, int32_t f, float v1[3], float v2[3], float v3[3]);
// The same for a face on a block link: the far cells from the face's link list.
void FLFCL(int32_t ix, int32_t iy, int32_t iz, int32_t f, float v1[3], float v2[3], float v3[3]);
// The three CNO components of face direction f at cell l from the metric a, b, c and the fluxes.
// A singular metric leaves the components 0.
void CFNRT(int32_t l, float a, float b, float c, int32_t f, float r1, float r2);
void UNNTCF();

}  // namespace braxo
