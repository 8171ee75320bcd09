// Stand-in for the radiation model's terms of the coefficient assembly until the model is built.
// They are reached only when the run has the model's temperature variable T3: each records its
// call and stops the run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The exchange coefficient of the model's temperature over the slab and the high slab.
inline void GAMMT3() { MODEL_NOT_BUILT("GAMMT3"); }
// The solid-region terms of the model's temperature: direction (0 the cell terms), coefficient
// store, distance store.
inline void LXMLD(int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("LXMLD"); }
// Couples a temperature equation (its SU store) to the model's temperature.
inline void LXMTEM(int32_t) { MODEL_NOT_BUILT("LXMTEM"); }

}  // namespace braxo
