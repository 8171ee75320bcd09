// The geometry stores of the slab that models ask for with MAKE by their entries of LB.
#pragma once

#include <cstdint>

#include "control/constant_tables.hpp"

namespace braxo {

// The entries of LB by which models ask with MAKE for the geometry stores of the slab and then
// reach them through L0F: the cell height DYV (KXYDY), the radii RG_RADIUS of the cell centres
// (KXYR; the store, not the user array RG) and RV of the v faces (KXYRV), the positions XG, XU,
// YG, YV of the cell centres and faces (KXYXG..KXYYV) and the distances DXG, DYG between cell
// centres (KXYDXG, KXYDYG). The layout lays these stores out in every run that has their
// direction (the radii on polar grids only), so the mark only confirms the request; SETIDX gives
// the entries their storage numbers back after the layout.
inline int32_t& DYV = LB[31];
inline int32_t& RG_RADIUS = LB[33];
inline int32_t& RV = LB[35];
inline int32_t& XG = LB[36];
inline int32_t& XU = LB[37];
inline int32_t& YG = LB[38];
inline int32_t& YV = LB[39];
inline int32_t& DXG = LB[40];
inline int32_t& DYG = LB[41];

}  // namespace braxo
