// FNDAXI: the tracker's grid flags at the first time step of a run.
//
// Structured grids: a polar grid (not CARTES) sets GPOLAR and the z-south axis flag (the south
// face of every cell of the first radial row is the axis), and AXISYM with a single angular
// cell; a Cartesian grid sets CARGRD. Body-fitted grids: the cell at the three axis indices is
// tested direction by direction for a face collapsed onto an axis (x: the south and low faces
// along the edge H-G; y: the west and low faces along H-E; z: the west and south faces along
// H-A); a collapsed face along an edge of (almost) no length moves the direction's axis index on
// by one cell, any other sets its flag. Flags of two different directions, or all three indices
// moved, mean no axis: every flag is cleared. AXISYM then holds when some flag is set and the
// grid has a direction with a single cell.
#pragma once

namespace braxo {

void FNDAXI();

}  // namespace braxo
