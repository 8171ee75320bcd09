// Stand-in for the cut-cell correction of the diffusion coefficients until fine-grid embedding is
// built: a run without cut cells never reaches it; one that does stops with "FGZRDF is not built
// yet".
#pragma once

#include "control/not_built.hpp"

namespace braxo {

// Clears the diffusion of the faces cut by an object (the coefficient store in KD11).
inline void FGZRDF() { MODEL_NOT_BUILT("FGZRDF"); }

}  // namespace braxo
