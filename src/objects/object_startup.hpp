// The object routines of the solution start-up: OBJINI (patch types and size ratios of the
// objects, after the masks), the field functions FNVR0 and FNVR60 that act only in the masked
// cells of the current object patch, and the stand-ins of the moving blockages in the material
// field (PRPVPR) and the per-slab object features (SLBPRM), which record their call and stop a
// real run with "<name> is not built yet".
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
inline void SLBPRM(int32_t /*iz*/) { MODEL_NOT_BUILT("SLBPRM"); }

}  // namespace braxo
