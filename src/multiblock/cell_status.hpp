// Cell status bits of the multi-block method: STATPR adds to each cell's flag word the bits that
// say which neighbours are vacant (NBO..LBO, 7-12) or porous (NFP..LFP, 16-21) and whether the
// cell itself is vacant (SLD 13, VAC 14), judged from the neighbours' PRPS values along the
// active directions (the x neighbours wrap in an x-cyclic slab). Bits are only set. With DBINDX
// it prints the legend of the bits and the bit string of every cell of the debug box.
#pragma once

namespace braxo {

void STATPR();

}  // namespace braxo
