// Stand-in for the storage requests of models and user routines until that family is built:
// only FTOOSM, which the storage layout's reservations call when F cannot hold what they need.
#pragma once

#include <cstdint>

#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// The work array is too small: says by what factor NFDIM would have to grow and ends the run.
inline int FTOOSM(int32_t need, int32_t have) {
  WRBLNK();
  WRSTAR();
  WRTX40("F-array too small. If your computer has ");
  WRTX40("sufficient memory, please increase NFDIM");
  WRTX40("in d_braxo\\main.htm, which is currently ");
  WRNI1("   nfdim", have);
  WRTX40("by at least the following multiplying   ");
  WRNR1("factor", static_cast<float>(need) / static_cast<float>(have));
  BRXOUT(1);
  return 0;
}

}  // namespace braxo
