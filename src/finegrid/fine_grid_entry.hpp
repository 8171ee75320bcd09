// The entry of fine-grid embedding: DORE3 calls GXFGEM at every call point of the dispatcher
// when CSG(3) is "FGEM" (every cut-cell run); it hands the point to the routine that owns it:
// (1,1) start checks, (1,2) storage preliminaries, (8,14) the solution of the current variable
// (USER set afterwards, so the built-in solver skips it), (19,1) the residual reset and, for
// sliding grids after the first step of a transient run, the re-linking, (19,8) of the last
// step the grid-adaptation and result files. Every other point does nothing.
#pragma once

namespace braxo {

void GXFGEM();

}  // namespace braxo
