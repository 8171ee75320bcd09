// Stand-in for the storage of the patch-wise variables until it is built: no table is made and
// no block is laid out.
#pragma once

#include <cstdint>

namespace braxo {

inline void INDPWV() {}
inline void INDXPV() {}

}  // namespace braxo
