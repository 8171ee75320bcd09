// Temperature from enthalpy (TEMPR1, TEMPR2): the slab routine SLBTMP and the point function
// TMPVAL, which also writes the enthalpy offset H0 (temperature = (enthalpy - H0)/Cp).
//
// Options: -1 the setting; 1 uniform A; 2 H/Cp + A; 3 with a third concentration; 4 with the
// first concentration; 5 and 6 the static temperature of a total enthalpy; 7 and 8 the simple
// chemistry; 9 and 10 the extended simple chemistry.
#pragma once

#include <cstdint>

namespace braxo {

void SLBTMP(int32_t iopt, bool ldbg);
float TMPVAL(int32_t i);

}  // namespace braxo
