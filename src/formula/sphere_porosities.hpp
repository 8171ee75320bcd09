// Porosities of the cells that a moving formula sphere cuts: the open fractions of the east,
// north and high faces and of the volume, from the pattern of cut cell edges.
#pragma once

#include <cstdint>

namespace braxo {

// For the cell (ix, iy) of slab IZSTEP and the sphere of centre (x0, y0, z0) and radius rs: le,
// ln, lh, lv the pointers of slab IZSTEP of EPOR, NPOR, HPOR, VPOR (0 when absent), lz that of
// ZOBMSK. A cell outside the sphere's bounding box is left alone.
void SPHVOL(float x0, float y0, float z0, float rs, int32_t le, int32_t ln, int32_t lh,
            int32_t lv, int32_t lz, int32_t ix, int32_t iy);

// Whether the edge lo..hi is cut by the candidate crossings a, b (a taken first); p the crossing
// and f whether the edge enters the sphere there going towards its high end.
bool EDGCUT(float& p, float a, float b, float lo, float hi, bool& f);

}  // namespace braxo
