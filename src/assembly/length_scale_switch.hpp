// Stand-in for the assembly's run-wide words until it is built.
#pragma once

#include <cstdint>

namespace braxo {

// Non-zero when the length-scale (wall-distance) equations are in use.
inline int32_t length_scale_switch = 0;

}  // namespace braxo
