// Grid geometry of the domain and of each slab.
//
// GEOM builds, once per domain at start-up, the one-dimensional grid arrays of the three
// directions (cell sizes, centre and face co-ordinates, centre distances, radii) and the slab
// stores of areas and volumes for unit slab thickness. GEOMIZ brings the slab stores to the slab
// IZSTEP: its thickness (stretched with STRTCH(1) when asked), the areas that depend on it, the
// volumes, the growth of the cross-section with z (STRTCH(2)) and the porous areas and volume.
//
// Grids: Cartesian (CARTES), cylindrical-polar (x the angle in radians, y the radius, z the axis)
// and body-fitted (BFC: the slab stores come from the body-fitted geometry).
#pragma once

#include <cstdint>

namespace braxo {

void GEOM();

// One direction's four grid arrays from its fraction array: FRAC is the setting that holds the
// fraction array's F pointer, NFRAC its length, TOTAL the extent, N the cell count; KG, KD, KV, KDG
// receive the centres, sizes, high faces and centre distances. START is handed to GRDINT.
void MESH1D(int32_t frac, int32_t nfrac, float total, int32_t n, int32_t kg, int32_t kd,
            int32_t kv, int32_t kdg, bool debug, float start);

// Distance of body-fitted grid corner (IX, IY, IZ) from the z-axis.
float CORRAD(int32_t ix, int32_t iy, int32_t iz);

void GEOMIZ();

// MODE 1 stretches the slab thickness, MODE 2 grows the cross-section.
void STRTCH(int32_t mode);

}  // namespace braxo
