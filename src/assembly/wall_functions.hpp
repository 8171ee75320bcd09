// Wall functions of the assembly at the faces between fluid and solid cells of a conjugate run.
#pragma once

#include <cstdint>

namespace braxo {

// Wall functions of the variable INDVAR on the faces of direction NDIREC (1 north, 3 east,
// 5 high) of the current slab: the resistance corrections go into the + face coefficient store A
// (storage word), DX is the cell-width store of the direction; DG (the node distances) is not
// used.
void STEGWF(int32_t a, int32_t dx, int32_t dg);

}  // namespace braxo
