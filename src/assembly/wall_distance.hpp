// Wall distance and gap width from the length-scale field.
//
// A run that stores LTLS solves, once, an equation for L with the cell volume as its source and
// the walls as its boundaries. GCY1Y turns the solution into the distance from the nearest wall
// WDIS and the width of the gap between the enclosing walls WGAP (and, when stored, the gradient
// magnitude DLDS and its parts DLDX, DLDY): with G the gradient magnitude of L and
// S = sqrt(G*G + 2L), WDIS = S - G (L/G where 100L < G*G) and WGAP = 2S. Between two parallel
// walls h apart, L = y(h - y)/2, so that WDIS = min(y, h - y) and WGAP = h.
#pragma once

#include <cstdint>

namespace braxo {

// The fields of slab IZSTEP.
void GCY1Y();
// The wall-face codes of the slab's cells into KD1 (x), KD2 (y), KD3 (z): 0 none, 1 a wall on
// the low face, 2 on the high face, 3 on both.
void GCSLWL();
// The faces against solid cells on a multi-block grid, into the code stores at KX, KY, KZ.
void UNSLWL(int32_t kx, int32_t ky, int32_t kz);
// The multi-block form of the cell loop of GCY1Y.
void UNY1Y();
// Coordinate of the centre of the low face of cell (IX, IY, IZ) in direction D (1 x, 2 y, 3 z);
// KC the location of the corner store of that coordinate. The high face of a cell is the low face
// of the next cell (IX + 1 may be NX + 1).
float FACMID(int32_t d, int32_t ix, int32_t iy, int32_t iz, int32_t kc);
// Gradient magnitude on a non-orthogonal cell from the derivatives G1, G2, G3 along its three
// grid directions; sqrt(G1*G1 + G2*G2 + G3*G3) on a degenerate cell.
float GRDMAG(int32_t ix, int32_t iy, int32_t iz, float g1, float g2, float g3);
// Coordinate C of the weighted centre of the cells across the block link of face K of
// whole-field cell I.
float LNKCEN(int32_t k, int32_t i, int32_t c);

}  // namespace braxo
