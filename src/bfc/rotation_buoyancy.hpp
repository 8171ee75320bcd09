// Rotating-frame and buoyancy sources of the velocity resolutes of a body-fitted run: the force
// per unit mass projected on the grid direction of the resolute being solved, into the source
// value field of the current patch.
#pragma once

#include <cstdint>

namespace braxo {

// Coriolis and centrifugal force of a frame turning at -ANGVEL about the axis from A to B (the
// rotation vector w = -ANGVEL*(B-A)/|B-A|): VAL := (V x 2w - w x (w x R)) . e over the slab, V
// the Cartesian velocity and R the distance from the axis at the resolute's face, e its grid
// direction. IROTAA 1 drops the centrifugal part; ANGVEL 0 gives 0. Coincident axis points with
// ANGVEL not 0 stop the run. VAL is a storage number (L0F).
void BFCROT(int32_t VAL, const float (&A)[3], const float (&B)[3], float ANGVEL, int32_t IROTAA);

// The part of (X - x0, Y - y0, Z - z0) perpendicular to the unit vector (nx, ny, nz), cell by
// cell over the slab: R1, R2, R3 written, X, Y, Z read (slab pointers, 1-based).
void BRPERP(int32_t R1, int32_t R2, int32_t R3, int32_t X, int32_t Y, int32_t Z, float x0,
            float y0, float z0, float nx, float ny, float nz);

// Gravity (BUOYA, BUOYB, BUOYC) along the grid direction of the variable being solved, into VAL
// over the current patch range.
void BFBUOH();

}  // namespace braxo
