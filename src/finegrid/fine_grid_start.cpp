#include "finegrid/fine_grid_start.hpp"

#include "finegrid/domain_sizes.hpp"

namespace braxo {

void FGPRNB() {
  constexpr int32_t ix[NFACES + 1] = {0, 0, 0, 1, -1, 0, 0};
  constexpr int32_t iy[NFACES + 1] = {0, 1, -1, 0, 0, 0, 0};
  constexpr int32_t iz[NFACES + 1] = {0, 0, 0, 0, 0, 1, -1};
  for (int32_t f = 1; f <= NFACES; ++f) {
    IXOFF[f] = ix[f], IYOFF[f] = iy[f], IZOFF[f] = iz[f];
    ISIGNF[f] = f % 2 == 1 ? 1 : -1;
  }
  for (int32_t n = 1; n <= NUMDMN; ++n) {
    const int32_t ny = IDLIM[n][1];
    const int32_t slab[NFACES + 1] = {0, 1, -1, ny, -ny, NFMDOM[n], -NFMDOM[n]};
    const int32_t whole[NFACES + 1] = {0, 1, -1, ny, -ny, NXNYD[n], -NXNYD[n]};
    for (int32_t f = 1; f <= NFACES; ++f) NBSLB[n][f] = slab[f], NBWFD[n][f] = whole[f];
  }
}

}  // namespace braxo
