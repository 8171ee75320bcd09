// Face areas, volumes, centres and sizes of the domains' cells, read from the width and centre
// tables, for a given cell or the current one.
#include "finegrid/cell_geometry.hpp"

#include "finegrid/domain_services.hpp"

namespace braxo {

namespace {
// The odd face of face f's direction (the tables of a direction are held under both faces).
int32_t odd(int32_t f) { return f % 2 == 1 ? f : f - 1; }
}  // namespace

float FGFARE(int32_t n, int32_t i, int32_t j, int32_t k, int32_t f) {
  const float dx = cell_width(n, 3, i), dy = cell_width(n, 1, j), dz = cell_width(n, 5, k);
  if (f <= 2) return dx * dz;
  if (f <= 4) return dy * dz;
  return dx * dy;
}

float FGCVOL(int32_t n, int32_t i, int32_t j, int32_t k) {
  return cell_width(n, 3, i) * cell_width(n, 1, j) * cell_width(n, 5, k);
}

float FGCCEN(int32_t n, int32_t f) { return cell_centre(n, odd(f), ICURF[f]); }
float FGCSIZ(int32_t n, int32_t f) { return cell_width(n, odd(f), ICURF[f]); }
float FGNSIZ(int32_t n, int32_t f) { return cell_width(n, odd(f), ICURF[f] + ISIGNF[f]); }
float FGNCEN(int32_t n, int32_t f) { return cell_centre(n, odd(f), ICURF[f] + ISIGNF[f]); }

void FGVPOS(int32_t n, int32_t f, float (&xyz)[NFACES + 1]) {
  for (int32_t d = 1; d <= NFACES; d += 2) xyz[d] = FGCCEN(n, d);
  if (f == 0) return;
  xyz[odd(f)] += 0.5f * static_cast<float>(ISIGNF[f]) * FGCSIZ(n, f);
}

}  // namespace braxo
