// The cells of one plane of a range, for the block corrections: plane k of direction 1 holds
// the cells with IX = k of every slab, direction 2 those with IY = k, direction 3 slab k.
#pragma once

#include <cstdint>

namespace braxo {

// Calls visit(c) for every cell c of plane k of direction d in a range of nx by ny cells per
// slab and nsl slabs (cell c = IY + (IX-1)*ny + (IZ-1)*nx*ny).
template <typename Visit>
inline void for_plane_cells(int32_t d, int32_t k, int32_t nx, int32_t ny, int32_t nsl,
                            Visit&& visit) {
  const int32_t nslab = nx * ny;
  switch (d) {
    case 1:
      for (int32_t iz = 0; iz < nsl; ++iz) {
        const int32_t b = (k - 1) * ny + iz * nslab;
        for (int32_t iy = 1; iy <= ny; ++iy) visit(b + iy);
      }
      break;
    case 2:
      for (int32_t iz = 0; iz < nsl; ++iz) {
        for (int32_t ix = 1; ix <= nx; ++ix) visit(k + (ix - 1) * ny + iz * nslab);
      }
      break;
    default: {
      const int32_t b = (k - 1) * nslab;
      for (int32_t j = 1; j <= nslab; ++j) visit(b + j);
    }
  }
}

}  // namespace braxo
