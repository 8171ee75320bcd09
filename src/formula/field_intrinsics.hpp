// Field intrinsics of the formula language used by the name resolution: the reductions of a
// field over the selected cells of the current slab into the real of operand entry 1.
#pragma once

#include <cstdint>

namespace braxo {

// RVAL(1) := the largest (smallest) of RVAL(1) and the values of storage number n in the cells
// of the patch range whose condition bit CNDBIT is set.
void FNSMAX(int32_t n);
void FNSMIN(int32_t n);

}  // namespace braxo
