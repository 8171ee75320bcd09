// The moving z grid of the piston model, and the renumbering of the block-correction variable.
#pragma once

#include <cstdint>

namespace braxo {

// ZMOVE, the routine that moves the z grid (the run data's special value of the same name, the
// moving-grid option of W1AD, keeps the plain name): the z range is divided into NPARTS parts, part IDB ending at the high face of
// slab IZW(IDB); ZWN and ZWO are the new and old positions of the part ends, WAV the values of
// the part ends that the faces between take by interpolation (into KZWG). ZWO takes the new
// positions at the end. Arrays are 1-based in IDB: element IDB is array[IDB-1].
void ZMOVE_GRID(const int32_t* izw, const float* wav, const float* zwn, float* zwo, int32_t nparts);

// Makes the block numbers of the stored variable BLOK contiguous from 1, lowering MAXBLK.
void BLKCNT();

}  // namespace braxo
