// Stand-in for the patch and COVAL storage until it is built: INDPAT reserves nothing and leaves
// the run without patches.
#pragma once

#include "rundata/blocks.hpp"

namespace braxo {

inline void INDPAT() {
  IR1 = 0;
  IR2 = 0;
}

}  // namespace braxo
