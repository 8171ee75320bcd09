// Stand-in for the cut-cell geometry builder until it is built: VRPBGMCC marks the cells of a
// faceted object in its mask (and, in cut-cell runs, registers the cut cells). It records its call
// and stops a real run with "VRPBGMCC is not built yet"; a test may put in the cells it marks.
#pragma once

#include <cstdint>
#include <functional>

#include "control/not_built.hpp"

namespace braxo {

// What a test puts in for the builder: (object, patch, orientation code, IXF..IZL).
inline std::function<void(int32_t, int32_t, int32_t, const int32_t*)> vrpbgmcc_cells;

inline void VRPBGMCC(int32_t ivr, int32_t ipat, int32_t code, const int32_t* box) {
  MODEL_NOT_BUILT("VRPBGMCC");
  if (vrpbgmcc_cells) vrpbgmcc_cells(ivr, ipat, code, box);
}

}  // namespace braxo
