// Stand-in for the interface routines' full face area until they are built: the area of face k
// of cell (ix, iy, iz) of domain n from the domain's Cartesian cell widths.
#pragma once

#include <cstdint>

#include "finegrid/domain_services.hpp"

namespace braxo {

inline float FGFARE(int32_t n, int32_t ix, int32_t iy, int32_t iz, int32_t k) {
  const float dx = cell_width(n, 3, ix), dy = cell_width(n, 1, iy), dz = cell_width(n, 5, iz);
  if (k <= 2) return dx * dz;
  if (k <= 4) return dy * dz;
  return dx * dy;
}

}  // namespace braxo
