// NCOARS, NLEVMX, NCBLK, LEVPTR: level sizes and the places of the levels in the work array.
#include "amg/grid_levels.hpp"

#include <algorithm>

namespace braxo {

// Applies the coarsening L - 1 times. The second term of the max matters only for N = 3, where N /
// 2 + 1 would give 2: 10 cells become 6, 4, 3 and then stay at 3.
int32_t NCOARS(int32_t L, int32_t N) {
  for (int32_t l = 2; l <= L; ++l) N = std::max(N / 2 + 1, std::min(N, 3));
  return N;
}

// Uses the bare N / 2 + 1, under which 3 becomes 2, so the loop ends for every size: 10 goes to 6,
// 4, 3 and the next step gives 2, hence 4 levels.
int32_t NLEVMX(int32_t NI, int32_t NJ, int32_t NK) {
  int32_t count = 1;
  for (;;) {
    const int32_t ni = NI / 2 + 1, nj = NJ / 2 + 1, nk = NK / 2 + 1;
    if (ni < 3 && nj < 3 && nk < 3) return count;
    ++count;
    NI = ni, NJ = nj, NK = nk;
  }
}

int32_t NCBLK(int32_t IAR, int32_t NV) {
  switch (IAR) {
    case 1: return 7;
    case 2: return 9;
    case 3: return 10;
    case 4: return 16;
    case 5: return 4;
    default: return NV * NV;
  }
}

LevelSize level_size(int32_t NI, int32_t NJ, int32_t NK, int32_t L) {
  return {NCOARS(L, NI), NCOARS(L, NJ), NCOARS(L, NK)};
}

int32_t LEVPTR(int32_t NI, int32_t NJ, int32_t NK, int32_t NV, int32_t NCOEF, int32_t NPTS,
               int32_t NWFINE, int32_t NWLEV, int32_t L, int32_t ITEM) {
  const int32_t per_cell = NCOEF * NPTS + 3 * NV + NWLEV;
  int32_t first = NWFINE * NI * NJ * NK + 1;
  // The sum is empty for L = 2, whose items start right after the finest level's area.
  for (int32_t l = 2; l <= L - 1; ++l) first += level_size(NI, NJ, NK, l).cells() * per_cell;
  return first + (ITEM - 1) * level_size(NI, NJ, NK, L).cells();
}

LevelItems level_items(float* W, int32_t NI, int32_t NJ, int32_t NK, int32_t NV, int32_t NCOEF,
                       int32_t NPTS, int32_t NWFINE, int32_t NWLEV, int32_t L) {
  auto item = [&](int32_t first) {
    // LEVPTR counts words from 1 and W points at word 1, hence the - 1.
    return W + LEVPTR(NI, NJ, NK, NV, NCOEF, NPTS, NWFINE, NWLEV, L, first) - 1;
  };
  const int32_t op = NCOEF * NPTS;
  return {item(1), item(op + 1), item(op + NV + 1), item(op + 2 * NV + 1), item(op + 3 * NV + 1)};
}

}  // namespace braxo
