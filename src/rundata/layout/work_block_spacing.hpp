// The room of the unstructured method's work blocks in the solvers' rooms (solver_room_end_whole,
// solver_room_end_slab): up to MB_WORK_BLOCKS blocks, each MB_BLOCK_SPACING words longer than the
// grid's cell count, so that blocks of a power-of-two length do not fall on the same cache sets.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t MB_WORK_BLOCKS = 20;
inline constexpr int32_t MB_BLOCK_SPACING = 16;

}  // namespace braxo
