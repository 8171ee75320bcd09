// Grid geometry of the domain and of each slab.
#pragma once

#include <cstdint>

namespace braxo {

// The one-dimensional grid arrays of the three directions and the slab stores of areas and
// volumes for unit slab thickness, once per domain at start-up.
void GEOM();

// One direction's four grid arrays from its fraction array: FRAC is the setting that holds the
// fraction array's F pointer, NFRAC its length, TOTAL the extent, N the cell count; KG, KD, KV, KDG
// receive the centres, sizes, high faces and centre distances. START is handed to GRDINT.
void MESH1D(int32_t frac, int32_t nfrac, float total, int32_t n, int32_t kg, int32_t kd,
            int32_t kv, int32_t kdg, bool debug, float start);

}  // namespace braxo
