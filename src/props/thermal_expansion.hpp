// Thermal-expansion coefficient (THRME1, THRME2): the slab routine SLBTHE and the point function
// THERMEX.
//
// Options: -1 the setting; 1 BUOYD; 2 quadratic in the absolute temperature; 3 quadratic in the
// enthalpy H1; 4 linear in the absolute temperature; 5 the tabulated expansion of a steel.
#pragma once

#include <cstdint>

namespace braxo {

void SLBTHE(int32_t iopt, bool lmat, bool ldbg);
float THERMEX(int32_t i);

}  // namespace braxo
