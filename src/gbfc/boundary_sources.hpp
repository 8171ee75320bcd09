// Patches turned into boundary conditions and sources of the collocated body-fitted method: inlet
// conditions of patches named BFC.. (BFSBC), rotating walls of patches named rot../ROT.. (SLDBCU
// straight into the linear system, SLDBC as coefficient and value), and the rotation source in
// rotating blocks named MBS.. (SLFRC).
#pragma once

#include <cstdint>

namespace braxo {

// Group 13 section 15 for the current patch: the inflow of the pressure equation, or the inflow
// value of a grid-direction component. An inlet density that is not positive ends the run.
void BFSBC();
void SLDBCU(int32_t IVAR);
void SLDBC();
void SLFRC(int32_t IVAR);

}  // namespace braxo
