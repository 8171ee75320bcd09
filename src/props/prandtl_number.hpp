// Laminar Prandtl number or conductivity of the variable being solved (PRNLAM): the slab routine
// SLBPRL, the option set-up PRLSET and the point function PRLVAL.
//
// Options: -1 the setting; 1 the stored field PRL; 2 quadratic, 3 power and 4 linear in the
// absolute temperature; 5 cubic; 7 two levels about a temperature; 8 the deposition module; 9
// the kinetics library. The value is always the magnitude.
#pragma once

#include <cstdint>

namespace braxo {

void SLBPRL(int32_t iopt, bool lmat, bool ldbg);
void PRLSET();
float PRLVAL(int32_t i);

}  // namespace braxo
