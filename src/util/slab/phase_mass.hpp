// Phase mass and mixture density of the cells of the current slab.
#pragma once

#include <cstdint>

namespace braxo {

// F(LPHMS+I) = F(IVOL+I)*F(LRHO+I) (not when LPHMS is the volume store IVOL itself), times
// F(LVF+I) when LVF > 0 (the volume fraction). LDBG prints the stores and stops the run on a
// negative mass.
void PHSMAS(int32_t lphms, int32_t lrho, int32_t lvf, bool ldbg);

// F(LRHOM+I) = F(LR2+I)*F(LRHO2+I) + (1 - F(LR2+I))*F(LRHO1+I); LDBG prints the stores and
// stops the run on a negative density.
void RHOM(int32_t lrhom, int32_t lr2, int32_t lrho1, int32_t lrho2, bool ldbg);

}  // namespace braxo
