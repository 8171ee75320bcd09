// Laminar viscosity (VISCLM): the slab routine SLBVSL, the point function GXKNVISL, the option
// set-up VSLSET, the start-up check INIVSL, and the absolute temperature ABSTMP that the
// temperature-dependent property options share.
//
// Options: -1 the setting; 1 linear, 2 quadratic and 3 power of the absolute temperature; 4
// power-law fluid; 5 plastic fluid; 6 Sutherland form; 7 two levels about a temperature; 8 the
// deposition module; 9 the kinetics library.
#pragma once

#include <cstdint>

namespace braxo {

void SLBVSL(int32_t iopt, bool lmat, bool ldbg);
float GXKNVISL(int32_t i);
void VSLSET();
void INIVSL();
// TEMP0 plus the current phase's temperature of cell i, at least 0.001.
float ABSTMP(int32_t i);

}  // namespace braxo
