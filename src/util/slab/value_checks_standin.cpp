// Stand-ins for the value checks until the slab-check family is built: CHKBIG and CHKNEG check
// nothing; HILOSL finds the extreme values and their cells and prints nothing.
#include "util/slab/value_checks.hpp"

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

void CHKBIG(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void CHKNEG(int32_t) {}

void HILOSL(int32_t l, float& vmax, float& vmin, int32_t& imax, int32_t& imin, bool) {
  vmax = -GREAT;
  vmin = GREAT;
  imax = imin = 0;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float v = F[static_cast<int64_t>(l) + i];
    if (v > vmax) {
      vmax = v;
      imax = i;
    }
    if (v < vmin) {
      vmin = v;
      imin = i;
    }
  }
}

}  // namespace braxo
