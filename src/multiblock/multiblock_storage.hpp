// Stand-in for the multi-block storage until it is built: MBINDX reserves nothing.
#pragma once

#include <cstdint>

namespace braxo {

// Storage word that MBINDX sets; the layout clears it before each call.
inline int32_t multiblock_storage = 0;

inline int MBINDX() { return 0; }

}  // namespace braxo
