// Stand-in for the fine-grid and cut-cell corrections of the assembly until fine-grid embedding
// is built: the run has no embedded grid and no cut cell, so nothing is adjusted.
#pragma once

#include <cstdint>

namespace braxo {

// Geometry of the slab's cut cells.
inline void FGPBGM(int32_t /*izstep*/) {}
// Flux terms of the embedded grid's cells in the continuity stage.
inline void FGFLXB() {}
// The total residual reference of variable n over all domains: with one domain, none.
inline float FGVRCF(int32_t /*n*/) { return 0.0f; }

}  // namespace braxo
