// Density derivative with pressure (CMPRS1, CMPRS2): the slab routine SLBDRP, the option set-up
// DRPSET and the point function DRPVAL.
//
// Options: -1 the setting; 1 linear and 2 quadratic in the absolute temperature; 3 B/p; 4 the
// tabulated modulus of a steel at the absolute temperature, times 1.0E9; 5 the ideal-gas form
// C/p, or C*B/(rho*T) with density option 5. Options 6 to 10 have no formula.
#pragma once

#include <cstdint>

namespace braxo {

void SLBDRP(int32_t iopt, bool lmat, bool ldbg);
void DRPSET();
float DRPVAL(int32_t i);

}  // namespace braxo
