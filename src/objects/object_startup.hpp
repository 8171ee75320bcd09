// The object routines of the solution start-up: OBJINI (patch types and size ratios of the
// objects, after the masks), the field functions FNVR0 and FNVR60 that act only in the masked
// cells of the current object patch. The blockage routines of the material field (PRPVPR) and the
// per-slab feature words (SLBPRM) are in moving_blockages.hpp.
#pragma once

#include <cstdint>

#include "objects/moving_blockages.hpp"
#include "objects/object_masks.hpp"

namespace braxo {

// Patch types and size ratios (VRINFO word 4) of the objects whose patches lie in IR1..IR2.
void OBJINI();
// y := x (FNVR0) or y := y + x (FNVR60) in the masked cells of the current patch IREG over
// IXF..IXL, IYF..IYL; y, x variable or storage numbers. The mask slab is at object_mask_location.
void FNVR0(int32_t y, int32_t x);
void FNVR60(int32_t y, int32_t x);

}  // namespace braxo
