// Stand-ins for the patch storage until it is built: the wall-patch list (empty), the length of
// a patch name, and the patch and COVAL print (prints nothing).
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// The wall-patch list: NMWALL patches, F(IRWALL+k) the number of the k-th.
inline int32_t NMWALL = 0;
inline int32_t IRWALL = 0;

// Length of a blank-terminated name of at most 8 characters.
inline int32_t NAMLEN(const Text8& name) {
  int32_t l = 0;
  while (l < 8 && name[static_cast<std::size_t>(l)] != ' ') ++l;
  return l;
}

inline void PATPRT(bool /*print*/) {}

}  // namespace braxo
