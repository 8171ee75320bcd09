// Sources scaled by the area or volume that belongs to their patch type.
#pragma once

#include <cstdint>

namespace braxo {

// Multiplies the slab of values at pointer l, over the current patch range, by the face area or
// cell volume of patch type itype (a velocity's area averaged over the cell and its neighbour in
// the velocity's direction when its source also goes to the velocity coefficient store).
void SRCGEO(int32_t l, int32_t ivar, int32_t itype);

}  // namespace braxo
