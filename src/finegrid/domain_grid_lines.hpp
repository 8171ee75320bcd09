// Stand-in for the fine-grid embedding's per-domain grid lines until it is built: for each
// domain the locations of its six grid-line arrays (of lengths NX, NY, NZ, NX, NY, NZ, in the
// embedding's order) and its six flags. The field file carries them for every domain after the
// first; without fine grids there is no such domain and they stay 0.
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline int32_t domain_grid_lines[MAX_DOMAINS + 1][7];  // F locations L0 (words from L0+1)
inline Logical domain_flags[MAX_DOMAINS + 1][7];

}  // namespace braxo
