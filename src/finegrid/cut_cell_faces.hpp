// Stand-in for the source assembly's call of the cut-cell face scaling until that call passes
// the patch's face areas and cell range to the real PBFACS (finegrid/cut_cell_terms.hpp): a run
// with cut cells that reaches it records the call and stops with "PBFACS is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "finegrid/cut_cell_terms.hpp"

namespace braxo {

// Scales the field at storage number n by the open fraction of the faces of patch type itype.
inline void PBFACS(int32_t /*n*/, int32_t /*itype*/) { MODEL_NOT_BUILT("PBFACS"); }

}  // namespace braxo
