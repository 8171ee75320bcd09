// The object patches' share of the patch sources: VRRSTR confines a source store of the current
// patch range to the object's cells and scales it by the object's size ratio.
#pragma once

#include <cstdint>

#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {

// l0: storage number of the store (a negated location passes through L0F); ipat the object
// patch; lnorat: leave the size ratio out. Over IXF..IXL, IYF..IYL of the current slab:
// - a code divisible by 2 or 3: cells outside the object (mask bit 1 clear) := 0;
// - otherwise a cell is inside by mask bit 2 (codes divisible by 5: bit 4, or a moved plate).
//   The coefficient and value stores of the patch sources (KD8, KD11): outside := 0, inside *= R;
//   another store: inside *= R, or with lnorat its value is moved to the accumulation store KD4
//   (whole-slab index) and the same cell of KD6 := 0.
// R = 1 with lnorat, else OBJGRT(ipat).
void VRRSTR(int32_t l0, int32_t ipat, bool lnorat);
// SODATA's form: the current patch IREG, with its size ratio, tested against its mask slab of
// the current slab (which the mask tests read from object_mask_location).
inline void VRRSTR(int32_t l0) {
  object_mask_location = L0PVAR(PV_MASK, IREG, IZSTEP);
  VRRSTR(l0, IREG, false);
}

}  // namespace braxo
