// Stand-in for the body-fitted geometry-item copy until the body-fitted geometry is built: an
// item held in F (positive location word) is copied from there; an item on the geometry file or
// not stored leaves the target as it was. Also the stand-ins of the corner access (CORXYZ) and of
// the grid-direction vectors (UNIVC1), which read the corner store as CELCRN does.
#include "bfc/geometry_items.hpp"

#include <cmath>

#include "bfc/corner_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/stop.hpp"
#include "util/messages/messages.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

void REDNUM(int32_t item, int32_t loc, int32_t l, int32_t n) {
  if (item < 1 || item > NGEOIX || n <= 0 || loc < 1) return;
  const int64_t from = static_cast<int64_t>(geometry_index[item]);
  if (from <= 0) return;
  const int64_t src = from + static_cast<int64_t>(loc - 1) * NXNYST;
  if (!words_in_work_array(src, n) || !words_in_work_array(l, n)) return;
  for (int32_t i = 1; i <= n; ++i) F[l + i] = F[src + i];
}

namespace {

// Word of corner (ix, iy, iz) in the corner store at `base`.
int64_t corner_word(int32_t base, int32_t ix, int32_t iy, int32_t iz) {
  const int64_t ny1 = NY + 1, plane = int64_t{NX + 1} * ny1;
  return base + (iz - 1) * plane + (ix - 1) * ny1 + iy;
}

}  // namespace

void CORXYZ(int32_t ix, int32_t iy, int32_t iz, float& x, float& y, float& z) {
  x = y = z = 0.0f;
  if (XCORNR <= 0 || YCORNR <= 0 || ZCORNR <= 0 || ix < 1 || ix > NX + 1 || iy < 1 ||
      iy > NY + 1 || iz < 1 || iz > NZ + 1) {
    return;
  }
  x = F[corner_word(XCORNR, ix, iy, iz)];
  y = F[corner_word(YCORNR, ix, iy, iz)];
  z = F[corner_word(ZCORNR, ix, iy, iz)];
}

float UNIVC1(int32_t component, int32_t direction, int32_t ix, int32_t iy, int32_t iz) {
  // The corners of the face the direction points to, less those of the opposite face.
  const int32_t axis = direction <= 2 ? 1 : (direction <= 4 ? 0 : 2);
  const bool forward = direction % 2 == 1;
  double v[3] = {0.0, 0.0, 0.0};
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t di = k & 1, dj = (k >> 1) & 1, dk = (k >> 2) & 1;
    const int32_t side = axis == 0 ? di : (axis == 1 ? dj : dk);
    float p[3];
    CORXYZ(ix + di, iy + dj, iz + dk, p[0], p[1], p[2]);
    for (int c = 0; c < 3; ++c) v[c] += (side == 1 ? 0.25 : -0.25) * p[c];
  }
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0.0) || component < 1 || component > 3) {
    WRTX40("error in univc1");
    BRXOUT(1);
    return 0.0f;
  }
  return static_cast<float>((forward ? v[component - 1] : -v[component - 1]) / length);
}

float CELCRN(int32_t ix, int32_t iy, int32_t iz, int32_t c) {
  const int32_t base = c == 1 ? XCORNR : c == 2 ? YCORNR : ZCORNR;
  if (base <= 0 || ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) return 0.0f;
  const int64_t ny1 = NY + 1, plane = int64_t{NX + 1} * ny1;
  const int64_t c1 = base + (iz - 1) * plane + (ix - 1) * ny1 + iy;
  float s = 0.0f;
  for (const int64_t k : {c1, c1 + plane}) {
    s += F[k] + F[k + 1] + F[k + ny1 + 1] + F[k + ny1];
  }
  return 0.125f * s;
}

}  // namespace braxo
