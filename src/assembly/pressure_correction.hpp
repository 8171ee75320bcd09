// Pressure correction of a slab: the whole-slab correction along z, the slab's pressure-
// correction equation and the corrections of the velocities and of the pressure.
#pragma once

namespace braxo {

void COMPPP();

}  // namespace braxo
