// Words of the radiation model that the simultaneous solution of variable groups reads.
//
// Stand-in until the radiation model is built: a run has no radiation model, so T3 is never
// coupled with a gas-energy partner by the model's start-up.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// The radiation temperature T3 is solved without a gas-energy partner.
inline Logical T3ONLY;
// The partner of T3 is the enthalpy H1 (the run has no first-phase temperature variable).
inline Logical ENTHEQ;
// Whole-field store of the radiative exchange coefficient of every cell (0: none).
inline int32_t TLINK = 0;

}  // namespace braxo
