// The z-lumped pressure correction (LSG(8)): UNZLMP adds the equations of every column into slab
// 1 and switches the solver to that single-slab plane; UNZSPR puts back the dimension words and
// the last IZ of domain 1 as UNZLMP found them and copies the slab-1 correction up every column;
// UNZFLX, after the pressure update, forms the high-face velocity W1 (and WC1) of every cell from
// its mass balance, the top slab's high face closed.
#pragma once

#include <cstdint>

namespace braxo {

void UNZLMP();
// lsol: the store of the correction (KSOL).
void UNZSPR(int32_t lsol);
void UNZFLX();

}  // namespace braxo
