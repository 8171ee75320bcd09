// The pressure-correction equations of the staggered body-fitted method inside SOLVER's
// iteration.
#pragma once

#include <cstdint>

namespace braxo {

// Updates the pressure-correction equations and recomputes the residual of SOLVER's current
// equation set (RESID3 for dimension 3, else RESID2).
void BPCOEF(int32_t dimension, int32_t itrn, float relax, bool prflag);

}  // namespace braxo
