// Stand-in for the body-fitted geometry items that the zone routines read in body-fitted runs
// (the cell widths and face areas of each direction and the cell volume, at a cell's place in the
// whole field), until the body-fitted storage names those items: records the call and stops a
// real run with "GXS2SR body-fitted <what> is not built yet".
#pragma once

#include <string>
#include <string_view>

#include "control/not_built.hpp"

namespace braxo {

inline float body_fitted_zone_geometry(std::string_view what) {
  MODEL_NOT_BUILT("GXS2SR body-fitted " + std::string(what));
  return 0.0f;
}

}  // namespace braxo
