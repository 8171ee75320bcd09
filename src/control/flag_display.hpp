// The cell-flag display fields: selected bits of the cell flag words copied into the stored
// fields named "#" and the bit's name, for the post-processor.
#pragma once

#include <cstdint>

namespace braxo {

void FACDSP(int32_t l0face, int32_t nx, int32_t ny, int32_t nz, int32_t nfm);

}  // namespace braxo
