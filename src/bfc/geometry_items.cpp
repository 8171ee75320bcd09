// Stand-in for the body-fitted geometry-item copy until the body-fitted geometry is built: an
// item held in F (positive location word) is copied from there; an item on the geometry file or
// not stored leaves the target as it was.
#include "bfc/geometry_items.hpp"

#include "bfc/geometry_storage.hpp"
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
