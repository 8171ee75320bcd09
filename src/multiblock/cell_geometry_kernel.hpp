// The cell and face geometry of the multi-block method, computed cell by cell from the corner
// coordinates of the body-fitted grid.
//
// XLCOR loads the eight corners of cell (IX, IY, IZ) into the shared corner record: 1 (IX, IY),
// 2 (IX, IY+1), 3 (IX+1, IY+1), 4 (IX+1, IY) on the low plane, 5..8 the same on the high plane;
// IX = 0 and NX+1 are the ghost cells of an x-cyclic grid (their outer corners from the ghost
// stores XCYGEO fills). A routine with a `reload` argument loads the cell first when it is true,
// else it uses the record as it stands, which must hold the same cell: a caller that works on
// one cell loads it once. Faces 1..6 = N S E W H L; grid directions 1 = IX, 2 = IY, 3 = IZ.
// Every vector length that divides has TINY added (DOT3, CROSS3, VLEN3, UNIT3 in
// vector_frames.hpp); a degenerate cell gives zeros, never Inf or NaN.
#pragma once

#include <cstdint>

#include "multiblock/vector_frames.hpp"
#include "util/per_run.hpp"

namespace braxo {

// The corner record of the cell last loaded.
struct CornerRecord {
  float x[9], y[9], z[9];
};
inline CornerRecord corner_record;
inline const PerRun cell_geometry_kernel_per_run{corner_record};

void XLCOR(int32_t ix, int32_t iy, int32_t iz);
// Covariant base vector of grid direction d (1 IX, 2 IY, else IZ).
void GEOCOE(int32_t ix, int32_t iy, int32_t iz, int32_t d, float& gx, float& gy, float& gz, bool reload);
void XLCCEN(int32_t ix, int32_t iy, int32_t iz, float& xc, float& yc, float& zc);
// Unit outward normal and area of face `face`.
void SNOR(int32_t ix, int32_t iy, int32_t iz, int32_t face, float& ux, float& uy, float& uz, float& area);
// V . (area vector of the face).
float FCFLUX(int32_t ix, int32_t iy, int32_t iz, int32_t face, float vx, float vy, float vz);
// Vector from the centre of the opposite face to the centre of `face`.
void DIRCEL(int32_t ix, int32_t iy, int32_t iz, int32_t face, float& dx, float& dy, float& dz, bool reload);
// Unit direction from the cell towards its structured neighbour across the face.
void DIRFC(int32_t ix, int32_t iy, int32_t iz, int32_t face, float& ux, float& uy, float& uz);
// The same between any two cells I and J.
void DIRFC2(const int32_t i[3], int32_t face, const int32_t j[3], float& ux, float& uy, float& uz);
// Velocity of the cell along DIRFC, in the positive grid sense.
float VELFC(int32_t ix, int32_t iy, int32_t iz, int32_t face);
// Velocity of cell J along DIRFC2(I, face, J), in the positive grid sense.
float VELFC2(const int32_t i[3], int32_t face, const int32_t j[3]);
// (velocity of the cell . A) / Q; 0 for Q = 0.
float VELPRJ(int32_t ix, int32_t iy, int32_t iz, float a1, float a2, float a3, float q);
// Field function of the staggered body-fitted method: over the current patch range of slab
// IZSTEP, the store VAL := (G . V)/|G| with G the base vector of the direction of the current
// variable (UC1: 1, VC1: 2, else 3).
void BFCVCM(float vx, float vy, float vz);

// The two cross products of a face's area vector (S = C1 + C2 is twice the area vector, outward),
// from the corner record.
void face_area_vector(int32_t face, float s[3]);

}  // namespace braxo
