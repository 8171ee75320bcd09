// The renumbering of the block-correction variable.
#pragma once

namespace braxo {

// Makes the block numbers of the stored variable BLOK contiguous from 1, lowering MAXBLK.
void BLKCNT();

}  // namespace braxo
