// The grid-adaptation file GRADPT.OLD, written at the end of the last step when LSG(6) is on: the
// domain structure of the run (the number of blocks, the hierarchy, each box in its parent, the
// refinement ratios, the interface faces), the stored variables' names, then per domain its
// cells with the ghost layer of every interface side: vertex coordinates X, Y, Z and one block
// of cell values per stored variable (staggered velocities averaged to the cell centres). Nothing
// in the system reads it back.
#pragma once

namespace braxo {

void FGADPT();

}  // namespace braxo
