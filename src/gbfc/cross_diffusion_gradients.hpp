// The Cartesian gradient of a variable at the cell centres of a body-fitted slab, rebuilt from the
// directional derivatives along the grid lines by averaging over each cell's octants, and its
// face products with the face vectors: the cross-diffusion part of the SCCDIF source of the
// Cartesian-velocity option.
//
// The gradient goes into the option's own stores "UCRT", "VCRT", "WCRT" (ccv.store.gradient),
// which are not the Cartesian velocity items of the body-fitted geometry that carry those names.
#pragma once

#include <cstdint>

namespace braxo {

// d: the nine derivative locations the driver passes (store origin plus slab offset; element c
// is the value for the related cell of P): D1..D3 the derivatives of the lines leaving P, the
// face's own direction first (north: V W U; east: U W V; high: W V U), D4..D9 the same stores
// at the neighbours, which lie at fixed offsets from D1..D3 (one column NY, one row 1, one slab
// NX*NY). CODE 1 north, 3 east, 5 high faces of slab IZ; code 5 also rebuilds slab IZ+1 and, at
// the top slab, returns (there are no high faces inside the grid). Ends with GRDFAC(CODE, IZ).
// With fewer than two directions of more than one cell no gradient can be formed: the face
// products are set to 0, so the source vanishes.
void OCTGRD(const int32_t (&d)[9], int32_t CODE, int32_t IZ);
// The restart reader's record word RECBAS shares the name in namespace braxo: the kernel lives in
// a namespace of its own.
namespace octant {
// The reciprocal basis of the three unit edge vectors at E1..E3, N1..N3, H1..H3 (x, y, z of each;
// element c for cell c) into the slab stores "UCAU".."WCAW", for every cell of the slab. Nearly
// coplanar edges are limited by a Gram determinant of at least 1.0E-5. Two-dimensional cases keep
// the inactive edge as its own reciprocal.
void RECBAS(int32_t E1, int32_t E2, int32_t E3, int32_t N1, int32_t N2, int32_t N3, int32_t H1,
            int32_t H2, int32_t H3);
}  // namespace octant
// The gradient interpolated to the faces of direction CODE in slab IZ by the distances of the
// cell centres from the face centre, times the face-vector components: "LAEE".."LAHH". Cell and
// face centres that coincide stop the run with a message naming the cell.
void GRDFAC(int32_t CODE, int32_t IZ);

}  // namespace braxo
