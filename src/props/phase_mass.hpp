// Phase mass of the cells of the current slab.
#pragma once

#include <cstdint>

namespace braxo {

// F(LPHMS+I) = F(IVOL+I)*F(LRHO+I), times F(LVF+I) when LVF > 0 (the volume fraction);
// LDBG prints the stores.
void PHSMAS(int32_t lphms, int32_t lrho, int32_t lvf, bool ldbg);

}  // namespace braxo
