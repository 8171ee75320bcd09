// Storage requests of models and user routines.
//
// Stand-ins until that family is built: GXMAKE (see storage_requests_standin.cpp) and FTOOSM,
// which the storage layout's reservations call when F cannot hold what they need.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// One block of n words of F under the four-character name; l0 the location before it.
int GXMAKE(int32_t& l0, int32_t n, std::string_view name);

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
