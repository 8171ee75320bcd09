// The object routines of the solution start-up: OBJINI (patch types and size ratios of the
// objects, after the masks), the field functions FNVR0 and FNVR60 that act only in the masked
// cells of the current object patch, the per-slab feature word SLBPRM, and the stand-in of the
// moving blockages in the material field (PRPVPR), which records its call and stops a real run
// with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "objects/object_masks.hpp"

namespace braxo {

// Patch types and size ratios (VRINFO word 4) of the objects whose patches lie in IR1..IR2.
void OBJINI();
// y := x (FNVR0) or y := y + x (FNVR60) in the masked cells of the current patch IREG over
// IXF..IXL, IYF..IYL; y, x variable or storage numbers. The mask slab is at object_mask_location.
void FNVR0(int32_t y, int32_t x);
void FNVR60(int32_t y, int32_t x);

inline void PRPVPR(int32_t /*mode*/, int32_t /*iz*/) { MODEL_NOT_BUILT("PRPVPR"); }
// The feature word ZBLK(k) of slab k (F(KZBLK+k)) from the current slabs of the porosity and
// material fields: 1 times 2 (EPOR), 3 (NPOR), 5 (HPOR), 7 (VPOR) where the field is not 1
// somewhere, 13 where VPOR is at most 1E-6 somewhere, 11 where |PRPS| reaches SOLPRP.
void SLBPRM(int32_t k);

}  // namespace braxo
