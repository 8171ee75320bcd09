// Stand-in for the grid words of the assembly until the grid routines are built: the
// direction-present words, the neighbour offsets, the corner counts and GRDBFC, which here sets
// nothing. The current-domain switch sets the words for the domain it makes current.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// The grid has an x, y, z direction (the negations of ONEX, ONEY, ONEZ).
inline Logical XEXIST, YEXIST, ZEXIST;

// Storage distance from a cell to its neighbour across face 1..6 (north, south, east, west,
// high, low): within one whole field (IOFFWF), and within the slab sets of a variable's stores
// (IOFFNB).
inline int32_t IOFFWF[7] = {0, 1, -1, 0, 0, 0, 0};
inline int32_t IOFFNB[7] = {0, 1, -1, 0, 0, 0, 0};

// Corner points of the body-fitted grid: per column and per slab.
inline int32_t NCRNY = 0;
inline int32_t NCRNXY = 0;

// Face vectors of the gradient routines: mode 0 per domain during the layout, 1 afterwards.
inline int GRDBFC(int32_t /*mode*/) { return 0; }

}  // namespace braxo
