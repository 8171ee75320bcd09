// Density options: the slab routine SLBDEN of DENST1 and DENST2, the option set-up DENSET, the
// point function GXDENS, the absolute pressure ABSPRES and the start-up checks INIDEN.
//
// Options: -1 the setting; 1 linear in up to three fields (IBUOYA..IBUOYC, else the enthalpy or
// the variable NINT(C)); 2 the reciprocal of option 1; 3 a power of the pressure, times a third
// concentration; 4 linear in the absolute temperature; 5 ideal gas of two molecular weights; 6
// ideal gas of fuel, oxidant and product; 7 the seven-gas mixture; 8 the deposition module; 9
// the kinetics library; 10 the reciprocal of a linear temperature law.
#pragma once

#include <cstdint>

namespace braxo {

void SLBDEN(int32_t iopt, bool lmat, bool ldbg);
void DENSET();
float GXDENS(int32_t i);
float ABSPRES(int32_t i);
void INIDEN();

}  // namespace braxo
