// The weighting block of the second-order convection sources, which SOUDSB fills before it calls
// FN117: a plain average (SOUAVG), or weights by the cell sizes along IX, IY or IZ (SOUWX, SOUWY,
// SOUWZ), F(SOUL0W + i) being the size of cell i along that direction (for IZ advanced so that
// F(SOUL0W) is the current slab's size).
// The block is FN117's input, so it lives with the field functions; SOUDSB (the second-order
// corrections of the Cartesian-velocity option) sets it before each central-differencing call.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline Logical SOUAVG;
inline Logical SOUWX, SOUWY, SOUWZ;
inline int32_t SOUL0W = 0;
inline const PerRun second_order_weights_per_run{SOUAVG, SOUWX, SOUWY, SOUWZ, SOUL0W};

}  // namespace braxo
