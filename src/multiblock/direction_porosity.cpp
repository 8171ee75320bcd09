// UNPORC and UNAVNZ: the cell porosity of one direction from the face porosities.
#include <algorithm>

#include "multiblock/multiblock_data.hpp"
#include "multiblock/velocity_source_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

float UNAVNZ(float a, float b) {
  if (a == 0.0f) return b;
  if (b == 0.0f) return a;
  return 0.5f * (a + b);
}

void UNPORC(int32_t& p, int32_t f, bool& flag) {
  flag = true;
  // The result takes over the DIFZ store, so whatever that held is lost.
  p = DIFZ;
  const int64_t n = int64_t{NX} * NY * NZ;
  std::fill(&F[int64_t{p} + 1], &F[int64_t{p} + n + 1], 0.0f);
  const int32_t q = f == 3 ? mb_epor : f == 1 ? mb_npor : mb_hpor;
  // Step back to the cell whose plus face is this cell's minus face.
  const int64_t back = f == 3 ? NY : f == 1 ? 1 : NFM;
  int64_t at = p;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = f == 3 ? ix : f == 1 ? iy : iz;
        const int32_t last = f == 3 ? NX : f == 1 ? NY : NZ;
        const int64_t w = storage_index(ix, iy, iz);
        // The first cell has no minus neighbour to read; 0 lets its plus face decide alone.
        const float a = i == 1 || q <= 0 ? 0.0f : F[q + w - back];
        const float b = i == last || q <= 0 ? 0.0f : F[q + w];
        // Written without gaps, so the loops must keep iy innermost and iz outermost.
        F[++at] = UNAVNZ(a, b);
      }
    }
  }
}

}  // namespace braxo
