// Storage words of the whole-field geometry stores that the built-in library asks the layout
// for with MAKE: the x and y distances between cell centres and the v-face radius.
//
// Stand-in: the words are declared here; the layout does not lay these stores out yet.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t DXG = 0;
inline int32_t DYG = 0;
inline int32_t RV = 0;

}  // namespace braxo
