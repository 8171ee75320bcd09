// Case kit: cases solved by the multi-block method (examples/multiblock_*), with the grid and
// property files they read.
#pragma once

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// examples/conduction along x solved by the multi-block method: the slab of 1 m cut at its middle
// into two body-fitted blocks of 10 cells each, joined by a 1:1 link. The blocks lie side by side
// in one 21 x 1 x 1 index space with column 11 between them in no block; the grid file gives that
// column no width, so the blocks touch at x = 0.5. The east wall is held at `east_wall` (the
// example: 0, both walls cold, and no heat crosses the link by symmetry).
BrxdatFile multiblock_conduction(float east_wall = 0.0f);
CaseFiles multiblock_conduction_files();

}  // namespace braxo::testing_support
