// Stand-in for the property block of the property routing until it is built: the words through
// which the materials table hands a material's special-value option to the property routines,
// the option set-up PRPINI (counts its calls and does nothing) and the point function PRPVAL
// (gives the property's setting PRPRTY, as the routing does for a plain setting).
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t IPROP = 0;   // property number being computed
inline int32_t IFILEP = 0;  // its materials column
inline int32_t ITLPX = -1;  // its option: -1 plain setting, 0 user routine, n built-in option n
inline float PRPRTY = 0.0f; // its setting

// The option's constants A, B, C, D, ... in order (1-based).
inline constexpr int PROPERTY_CONSTANTS = 20;
inline float property_constants[PROPERTY_CONSTANTS + 1] = {};

inline int32_t prpini_calls = 0;
inline void PRPINI() { ++prpini_calls; }
inline float PRPVAL(int32_t /*cell*/) { return PRPRTY; }

}  // namespace braxo
