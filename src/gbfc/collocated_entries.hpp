// The entries of the collocated body-fitted method, of the Cartesian velocity option (GXCCV,
// cartesian_velocity.hpp) and of the swirl terms of two-dimensional body-fitted runs (GXBFSW,
// swirl_terms.hpp).
//
// GXGBFS is the single entry of the collocated body-fitted method: the dispatcher calls it at
// every call point once the run selects the method (GCV, neither CCM nor CCV), and it hands the
// point's work to the routine that owns it (start checks, blocks and geometry at group 1; the
// convection, diffusion and solution of a variable at group 8; source patches at group 13; step,
// sweep and last-step work at group 19).
#pragma once

#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/swirl_terms.hpp"

namespace braxo {

void GXGBFS();

}  // namespace braxo
