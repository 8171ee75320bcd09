// Storage words of the whole-field geometry stores that the built-in library asks the layout
// for with MAKE: the x and y distances between cell centres and the v-face radius; the cell-centre
// and face positions XG, XU, YG, YV that the simple chemistry's "SCRS" patches ask for.
//
// Stand-in: the words are declared here; the layout does not lay these stores out yet.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t DXG = 0;
inline int32_t DYG = 0;
inline int32_t RV = 0;
// The cell-centre radius and the distance between v faces, which the coal-combustion module asks
// for on polar grids (RG_RADIUS: the store, not the user array RG).
inline int32_t RG_RADIUS = 0;
inline int32_t DYV = 0;
inline int32_t XG = 0;
inline int32_t XU = 0;
inline int32_t YG = 0;
inline int32_t YV = 0;

}  // namespace braxo
