// Object masks: the patch-wise variable 22 "MASK" of every object patch holds one integer bit
// word per cell of the patch box (slab by slab, IY fastest): bit 1 the cell belongs to the
// object, bit 2 the object is a solid, bit 4 it is a plate or other planar object. VRMASK builds
// them once per run at start-up; the mask tests read the word of cell I of the current object's
// slab at the location the caller last took from L0PVAR(22, patch, slab) into
// object_mask_location.
#pragma once

#include <cstdint>

#include "finegrid/cut_cell_register.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_domains.hpp"
#include "objects/moving_object_points.hpp"
#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t MASK_IN_OBJECT = 1, MASK_SOLID = 2, MASK_PLANAR = 4, VRTC_CUT_CELL = 9;

// Location before the current object patch's mask words of the current slab.
inline int32_t object_mask_location = 0;

// A restart takes the objects' masks from its restart file instead of building them.
bool masks_from_restart();

bool MSKB1(int32_t i);
bool MSKB2(int32_t i);
bool MSKB4(int32_t i);
// DMSKB9(c), bit 9 of word c of the current domain's "vrtc" store (a cut cell), is kept with the
// register (finegrid/cut_cell_register.hpp).
bool MSKB29(int32_t i, int32_t j);

// The masks of every object, the cut-cell register stores and the "ASAP" field; once per run
// from START1 after the storage layout.
void VRMASK();
// The mask of object patch ip over the given box, one line per cell, to the printed output.
void DBMASK(int32_t ip, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl, int32_t izf,
            int32_t izl);
// The 38-character picture of a bit word: bits 1..32 in order, a blank after every five.
std::string bit_picture(int32_t word);

// The facetted objects of the run (the formula language's FACET intrinsic asks PINMOB about them).
inline int32_t NFACOB = 0;
inline const PerRun object_masks_per_run{object_mask_location, NFACOB};

inline void clear_object_masks() {
  object_mask_location = 0;
  NFACOB = 0;
}

}  // namespace braxo
