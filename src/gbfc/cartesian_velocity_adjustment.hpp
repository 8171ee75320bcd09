// The face velocities that momentum interpolation gives from the current pressure, for the
// correction of the Cartesian components at the end of a slab's iteration (group 19 section 11).
#pragma once

#include <cstdint>

namespace braxo {

// Face velocity of every face of the direction of IVAR (U1 east, V1 north, W1 high) in the
// current slab into "SUu" ("SUv", "SUw"): the interpolated pseudo-velocity plus the interpolated
// pressure coefficient times the face area and the pressure difference (none beside a solid
// cell). Grids not body-fitted. The top slab's high faces are boundary faces: W1 writes nothing
// there.
void CADJVL(int32_t IVAR);
// The same on body-fitted grids, with the face component of the direction, the cells' cross
// pressure differences and the projected face area; a face of porosity 0 or beside a solid cell
// keeps its value, and a direction with one cell gives 0.
void BFADJV(int32_t IVAR);
// The material index PRPS is stored and at least SOLPRP at cell (IX, IY) or IOFF words further.
bool LSLDFC(int32_t IX, int32_t IY, int32_t IOFF);

}  // namespace braxo
