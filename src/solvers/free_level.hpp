// The level of an equation set that its links alone leave free: the pressure of a closed
// domain, which only the differences between cells drive. Such a set is held at a level only by
// what AP adds to the links (in a closed domain nothing but the continuity stage's seed of
// 1000 TINY per cell), and a solver that cannot fix the level from so weak a hold leaves it where
// its rounding or its few cycles put it. `level_hold` measures the hold; `tie_level` ties the
// level at one cell, whose correction then stays near 0 while the others are taken from it.
//
// Stores are 1-based runs of cells in whole-field order, c = IY + NY (IX-1) + NX NY (IZ-1).
// Each link joins two cells and is read once, from the lower of them: east[c] joins c and
// c + ny, north[c] c and c + 1, high[c] c and c + nx ny; the links across the grid's last face
// in a direction are not read. A null store is a direction without links.
#pragma once

#include <cstdint>

namespace braxo {

struct LevelLinks {
  const float* east = nullptr;
  const float* north = nullptr;
  const float* high = nullptr;
};

struct LevelHold {
  int64_t first = 0;        // the first cell with links (0: no cell has links)
  double mean_links = 0.0;  // the links of a linked cell, on average
  double ap_sum = 0.0;      // AP (without the links) of the linked cells together
  float ap_largest = 0.0f;  // the largest AP of a linked cell
};

// Calls visit(c, links) for each cell c with links, in whole-field order, with the sum of its
// links; cells without links (solid, or cut off) take no part in a level.
template <typename Visit>
void over_linked_cells(LevelLinks links, int32_t nx, int32_t ny, int32_t nz, Visit visit) {
  const int64_t nxny = static_cast<int64_t>(nx) * ny;
  auto link = [](const float* store, int64_t i) { return store != nullptr ? store[i] : 0.0f; };
  int64_t i = 0;
  for (int32_t iz = 1; iz <= nz; ++iz)
    for (int32_t ix = 1; ix <= nx; ++ix)
      for (int32_t iy = 1; iy <= ny; ++iy) {
        ++i;
        double sum = 0.0;
        if (ix < nx) sum += link(links.east, i);
        if (ix > 1) sum += link(links.east, i - ny);
        if (iy < ny) sum += link(links.north, i);
        if (iy > 1) sum += link(links.north, i - 1);
        if (iz < nz) sum += link(links.high, i);
        if (iz > 1) sum += link(links.high, i - nxny);
        if (sum > 0.0) visit(i, sum);
      }
}

// Reads ap[1..nx ny nz] and the links of the linked cells.
LevelHold level_hold(const float* ap, LevelLinks links, int32_t nx, int32_t ny, int32_t nz);

// The first linked cell takes the mean links of a cell into its AP; a set without linked cells
// is left as it is.
void tie_level(float* ap, const LevelHold& hold);

}  // namespace braxo
