// The whole-field cell-volume store of a body-fitted run, set up by the collocated body-fitted
// method (BFPRLM): the volume of cell I of slab K is F(L0VLBF + (K-1)*NXNY + I).
//
// Stand-in: only the pointer word is declared here; the set-up that fills it comes with the
// collocated body-fitted solver.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t L0VLBF = 0;

}  // namespace braxo
