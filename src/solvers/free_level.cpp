// level_hold and tie_level: how firmly an equation set's AP holds its level, and the tie of a
// free level at one cell.
#include "solvers/free_level.hpp"

#include <algorithm>

namespace braxo {

LevelHold level_hold(const float* ap, LevelLinks links, int32_t nx, int32_t ny, int32_t nz) {
  LevelHold h;
  double link_sum = 0.0;
  int64_t linked = 0;
  over_linked_cells(links, nx, ny, nz, [&](int64_t i, double sum) {
    if (h.first == 0) h.first = i;
    ++linked;
    link_sum += sum;
    h.ap_sum += ap[i];
    h.ap_largest = linked == 1 ? ap[i] : std::max(h.ap_largest, ap[i]);
  });
  if (linked > 0) h.mean_links = link_sum / static_cast<double>(linked);
  return h;
}

void tie_level(float* ap, const LevelHold& hold) {
  if (hold.first > 0) ap[hold.first] += static_cast<float>(hold.mean_links);
}

}  // namespace braxo
