// Stand-in for the whole-field convection fluxes of the run set-up until the convection-flux
// family is built: nothing is filled.
#pragma once

namespace braxo {

inline void FILCNV() {}

}  // namespace braxo
