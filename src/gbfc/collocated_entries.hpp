// The entries of the collocated body-fitted method and of the Cartesian velocity option.
//
// GXGBFS is the single entry of the collocated body-fitted method: the dispatcher calls it at
// every call point once the run selects the method (GCV, neither CCM nor CCV), and it hands the
// point's work to the routine that owns it (start checks, blocks and geometry at group 1; the
// convection, diffusion and solution of a variable at group 8; source patches at group 13; step,
// sweep and last-step work at group 19).
#pragma once

#include "control/not_built.hpp"

namespace braxo {

void GXGBFS();

// Stand-ins until the Cartesian velocity option is built: each records its call and stops a real
// run with "not built yet".
inline void GXCCV() { MODEL_NOT_BUILT("GXCCV"); }
// The single-column (NX = 1) case of the Cartesian-velocity option.
inline void GXBFSW() { MODEL_NOT_BUILT("GXBFSW"); }

}  // namespace braxo
