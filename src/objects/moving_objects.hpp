// Stand-in for the moving-object and object-mask facilities until they are built: the KINEV
// object count, the objects' 16-character names, the pointer of the joint table JOINTR, and
// VRDUMP, which turns the object-mask bits of the made storage into numbers that survive the
// text form of the field file (MODE 1) and back (MODE 2); here it counts its calls.
#pragma once

#include <cstdint>
#include <vector>

#include "util/word_types.hpp"

namespace braxo {

inline int32_t kinev_object_count = 0;
inline std::vector<FixedText<16>> kinev_object_names;  // entry i-1 names object i
inline int32_t L0J = 0;                                // joint table JOINTR

inline int32_t vrdump_calls[3] = {0, 0, 0};
inline void VRDUMP(int32_t mode) { ++vrdump_calls[mode == 1 ? 1 : 2]; }

}  // namespace braxo
