// Stand-in for body-fitted geometry items that the built-in library reads and the body-fitted
// geometry storage does not lay out yet: the projected high-face area and the cell-centre
// coordinates, whole-field items (NXNY words a slab). 0: the item is absent. The body-fitted
// geometry storage replaces these words with its own index entries.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t APROJH = 0;  // projected area of each cell's high face
inline int32_t XP = 0;      // cell-centre coordinates
inline int32_t YP = 0;
inline int32_t ZP = 0;

}  // namespace braxo
