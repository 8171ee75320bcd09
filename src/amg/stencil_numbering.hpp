// Stencil neighbour numbering of the coupled multigrid library.
#pragma once

#include <cstdint>

namespace braxo {

// Fills the 27-word position table NB (offset (di, dj, dk) at word (di+1) + 3(dj+1) + 9(dk+1),
// counted from 0) with the entry numbers of the NPTS-point stencil on a grid of NI x NJ x NK
// cells, 0 where the stencil has no entry. 3 points need a line, 5 and 9 a plane, 7 and 27 a
// three-dimensional grid; another shape writes " ERROR NPTS=n IN NB2L" and stops the program.
// Any other NPTS leaves the table all 0.
void NB2LIN(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t* NB);

}  // namespace braxo
