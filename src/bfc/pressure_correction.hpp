// The velocity update and continuity residual of the whole-field pressure correction of a
// body-fitted run, inside SOLVER's iteration.
#pragma once

#include <cstdint>

namespace braxo {

// Applies the current pressure correction (the solver's correction field, "pcor") to the
// whole-field U1, V1, W1 with the factor CFAC, slab by slab (no W correction on the last slab);
// every N-th iteration (N the nearest integer to ENDIT of variable 2, at least 1) recomputes the
// mass imbalance of every slab from the corrected velocities and puts it, less AP times the
// solver's field, into the residual field. Between those passes the residual comes from RESID2
// (IDIM 2) or RESID3 (IDIM 3). NXNY is left at NXNYNZ; every other word it changes goes back.
void BPCOEF(int32_t IDIM, int32_t ITRN, float CFAC, bool DEBUG);

}  // namespace braxo
