// level_hold and tie_level: how firmly an equation set's AP holds its level, and the tie of a
// free level at one cell.
#include "solvers/free_level.hpp"

#include <algorithm>

namespace braxo {

LevelHold level_hold(const float* ap, LevelLinks links, int32_t nx, int32_t ny, int32_t nz) {
  const int64_t nxny = static_cast<int64_t>(nx) * ny;
  auto link = [](const float* store, int64_t i) { return store != nullptr ? store[i] : 0.0f; };
  LevelHold h;
  double link_sum = 0.0;
  int64_t linked = 0;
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
        if (sum <= 0.0) continue;
        if (h.first == 0) h.first = i;
        ++linked;
        link_sum += sum;
        h.ap_sum += ap[i];
        h.ap_largest = linked == 1 ? ap[i] : std::max(h.ap_largest, ap[i]);
      }
  if (linked > 0) h.mean_links = link_sum / static_cast<double>(linked);
  return h;
}

void tie_level(float* ap, const LevelHold& hold) {
  if (hold.first > 0) ap[hold.first] += static_cast<float>(hold.mean_links);
}

}  // namespace braxo
