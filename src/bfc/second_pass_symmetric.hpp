// The symmetric form of the second geometry pass (SYMBFC), which BFCG2 runs after it has formed
// and written the unit vectors of slab IZ: the face distances, the metric ratios of both cells
// of every face, the Cartesian factors and cyclic vectors, and the pairs of neighbouring cells.
#pragma once

#include <cstdint>

namespace braxo {

void symmetric_second_pass(int32_t iz);

}  // namespace braxo
