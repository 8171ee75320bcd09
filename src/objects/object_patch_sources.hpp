// The object patches' share of the patch sources: VRRSTR confines a source store of the current
// patch range to the object's cells and scales it by the object's size ratio; object_mask_at
// says which mask slab a slab of the sweep reads.
#pragma once

#include <cstdint>

#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {

// Location before the mask words of object patch ip for slab iz (for object_mask_location). A
// slab of the patch's z range reads its own; the slab just below the range reads the first
// slab's, because a W inflow through the patch's low face enters the W cell of that slab through
// the patch's own cells; any other slab has no mask (0: no cell is the object's), never words
// from before or after the patch's block.
inline int32_t object_mask_at(int32_t ip, int32_t iz) {
  const int32_t izf = patch_extent(ip, 7), izl = patch_extent(ip, 8);
  const int32_t slab = iz == izf - 1 ? izf : iz;
  return slab >= izf && slab <= izl ? L0PVAR(PV_MASK, ip, slab) : 0;
}

// l0: storage number of the store (a negated location passes through L0F); ipat the object
// patch; lnorat: leave the size ratio out. Over IXF..IXL, IYF..IYL of the current slab:
// - a code divisible by 2 or 3: cells outside the object (mask bit 1 clear) := 0;
// - otherwise a cell is inside by mask bit 2 (codes divisible by 5: bit 4, or a moved plate).
//   The coefficient and value stores of the patch sources (KD8, KD11): outside := 0, inside *= R;
//   another store: inside *= R, or with lnorat its value is moved to the accumulation store KD4
//   (whole-slab index) and the same cell of KD6 := 0.
// R = 1 with lnorat, else OBJGRT(ipat).
void VRRSTR(int32_t l0, int32_t ipat, bool lnorat);
// SODATA's form: the current patch IREG, with its size ratio, tested against its mask slab for
// the current slab (which the mask tests read from object_mask_location).
inline void VRRSTR(int32_t l0) {
  object_mask_location = object_mask_at(IREG, IZSTEP);
  VRRSTR(l0, IREG, false);
}

}  // namespace braxo
