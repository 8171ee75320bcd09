// Cell and face centres, unit vectors of the grid directions and centre-to-face distances of a
// body-fitted grid, from the corner accessors.
//
// Cell (IX, IY, IZ) has the eight corners (IX..IX+1, IY..IY+1, IZ..IZ+1). Face codes: 1 north
// (IY+1), 2 south, 3 east (IX+1), 4 west, 5 high (IZ+1), other low. Direction codes: 1 north,
// 2 south, 3 east, 4 west, 5 high, 6 low. Component codes: 1 x, 2 y, 3 z. A store argument is a
// variable number (L0F) or a negated F location; a slab's cell (IX, IY) is at IY + (IX-1)*NYST.
#pragma once

#include <cstdint>
#include <string_view>

#include "bfc/slab_vectors.hpp"

namespace braxo {

// 0.125 times the sum of component ICOMP of the cell's eight corners, which are kept: an ICOMP
// other than 1..3 fetches nothing and sums the values kept from the previous call.
float CELCRN(int32_t IX, int32_t IY, int32_t IZ, int32_t ICOMP);
// The corner indices of face IFACE in the order north (IX,IY+1,IZ) (IX,IY+1,IZ+1) (IX+1,IY+1,IZ+1)
// (IX+1,IY+1,IZ); south with IY; east (IX+1,IY,IZ) (IX+1,IY+1,IZ) (IX+1,IY+1,IZ+1) (IX+1,IY,IZ+1);
// west with IX; high (IX,IY,IZ+1) (IX,IY+1,IZ+1) (IX+1,IY+1,IZ+1) (IX+1,IY,IZ+1); low with IZ.
void FACIDX(int32_t IX, int32_t IY, int32_t IZ, int32_t IFACE, int32_t I[4], int32_t J[4],
            int32_t K[4]);
// 0.25 times the sum of component ICOMP (1 x, 2 y, other z) of the face's four corners.
float FACCNT(int32_t IX, int32_t IY, int32_t IZ, int32_t ICOMP, int32_t IFACE);
// Slab IZ of store IVAR := component ICOMP of the cell centres.
void CENFLD(int32_t IVAR, int32_t ICOMP, int32_t IZ);
// NAME a stored variable (nothing when there is none): ITEM 999 with "XCEN", "YCEN", "ZCEN" fills
// every slab of its whole-field store with that centre component; ITEM 999 with another ?CEN
// name stops the run with a message; any other ITEM copies the item slab by slab.
void GEOFLD(int32_t ITEM, std::string_view NAME);

// Component ICOMP of the unit vector along the grid line through face IDIR of cell (IX,IY,IZ),
// oriented in the positive grid direction: the difference of the centres of the pair of cells
// across that face (shifted inward at the grid's ends) over the distance item at the lower
// cell. Without the distance item (a direction of one cell): "error in univc1" and a stop.
float UNIVC1(int32_t ICOMP, int32_t IDIR, int32_t IX, int32_t IY, int32_t IZ);
// Slab IZ of store IVAR := UNIVC1(ICOMP, IDIR, ., ., IZ).
void UNIVFL(int32_t IVAR, int32_t ICOMP, int32_t IDIR, int32_t IZ);
// UNIVFL of the three components into IVX, IVY, IVZ; on an x-cyclic slab the last column of
// direction 3 and the first of direction 4 come from the cyclic images of the centres.
void BFCVEC(int32_t IVX, int32_t IVY, int32_t IVZ, int32_t IDIR, int32_t IZ);
// Slab distances from the centres to the centres of faces IFACE and IFACE+1.
void FCDIST(int32_t L1, int32_t L2, int32_t IFACE, int32_t IZ);
// The second pass's face distances of direction IDIR (1 y, 3 x, other z) for slab IZ: LA the
// centre to the upper face, LB that face to the neighbour's centre (LC at the last cell, next to
// a vacant or porous neighbour, and across an x-cyclic seam the first column's west distance).
void FCDSTN(int32_t LA, int32_t LB, int32_t LC, int32_t LD, int32_t IZ, int32_t IDIR);

// The curvature of the wall on face `face` (1..6, as above) of cell (IX, IY, IZ) along the grid
// lines of axis `axis` (0 x, 1 y, 2 z; not the axis across the face), positive where the wall
// bulges into the cell. The cell's edges along those lines lengthen by kappa per unit length away
// from the wall (exactly so on a polar grid): kappa = (l_opposite / l_wall - 1) / width, each l
// the mean of the face's two edges of that direction and `width` the cell's width across the
// face. 0 for a wall edge of no length or no width, and for edges that differ by no more than
// the rounding of their corners (1E-4 of their length).
float wall_curvature(int32_t axis, int32_t face, int32_t IX, int32_t IY, int32_t IZ, float width);

// ---- Pointer forms over the slab (NXNYST values) -------------------------------------------------
// Centres of slab iz (1..NZ) from the corners.
void slab_centres(int32_t iz, VecSlab out);
// The unit vectors of direction idir at every cell of slab iz, as UNIVC1.
void unit_vector_slab(VecSlab out, int32_t idir, int32_t iz);
// BFCVEC into a vector slab.
void grid_direction_slab(VecSlab out, int32_t idir, int32_t iz);
// Distances from the centres to the centres of faces iface and iface+1.
void face_distances(float* a, float* b, int32_t iface, int32_t iz);
// FCDSTN into slabs.
void face_distance_pair(float* la, float* lb, float* lc, float* ld, int32_t iz, int32_t idir);

}  // namespace braxo
