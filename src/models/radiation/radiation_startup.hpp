// LXMINI: the start-up of the LUXOMERE radiation model, called by the solution start-up when the
// run stores a variable named T3 (LBT3 not 0).
//
// Pass 0 (before the storage layout): the Stefan-Boltzmann constant, the flux variables QRX..QRZ,
// the whole-field switches of T3 and of its gas-temperature partner, the floor of T3 (10 K
// absolute), the checks of the stores the model needs (each failure writes its lines and ends the
// run with an error stop), the partner ITEMPR and the initial value of T3. Pass 1 (after the
// initial fields, before the cell flag words): T3ONLY, ENTHEQ, the coupling store TLINK and the
// start value of the wall temperatures.
#pragma once

#include <cstdint>

namespace braxo {

// ipass 0: the first start-up pass; any other value the second.
void LXMINI(int32_t ipass);

}  // namespace braxo
