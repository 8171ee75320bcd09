// Sources of the Cartesian velocity components of the collocated body-fitted method, added to the
// linear system's source SU while SOLVBF solves a component: the pressure-gradient force
// (APRSR), the corrections of components that follow curved grid lines with the Coriolis force
// of CORIOL (ADVCR), and the coupling across the x-cyclic boundary (ADXCL).
#pragma once

#include <cstdint>

namespace braxo {

void APRSR(int32_t IVAR);
void ADVCR(int32_t IVAR);
// The cyclic coupling of IVAR into the whole-field store T; LC: the components are Cartesian.
void ADXCL(int32_t IVAR, int32_t T, bool LC);

}  // namespace braxo
