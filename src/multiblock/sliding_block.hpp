// Stand-in for the sliding block of the multi-block method until it is built: no run has one,
// and SLDSHF, which moves it forward (+1) before a field dump and back (-1) after it, records
// its calls.
#pragma once

#include <cstdint>

namespace braxo {

inline bool sliding_block = false;
inline int32_t sldshf_moves = 0;  // sum of the directions moved
inline void SLDSHF(int32_t dir) { sldshf_moves += dir; }

}  // namespace braxo
