// Case kit: cases solved by the multi-block method (examples/multiblock_*), with the grid and
// property files they read.
#pragma once

#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// examples/conduction along x solved by the multi-block method: the slab of 1 m cut at its middle
// into two body-fitted blocks of 10 cells each, joined by a 1:1 link. The blocks lie side by side
// in one 21 x 1 x 1 index space with column 11 between them in no block; the grid file gives that
// column no width, so the blocks touch at x = 0.5. The east wall is held at `east_wall` (the
// example: 0, both walls cold, and no heat crosses the link by symmetry). With `fine` 2 the
// second block is twice as fine in x and y (20 x 2 cells of 0.025 x 0.5 m, a 1:2 link; the grid
// 31 x 2, the row above block 1 in no block). The grid file may turn the whole grid by
// `degrees` about the z axis, and give the slab the height `height` (m) instead of 1.
BrxdatFile multiblock_conduction(float east_wall = 0.0f, int fine = 1);
CaseFiles multiblock_conduction_files(int fine = 1, double degrees = 0.0, double height = 1.0);

// examples/plane_channel solved by the multi-block method: the channel 2 m long and 0.1 m high,
// kChannelColumns x kChannelRows cells, the Cartesian components UC1 and VC1 solved, U1 and V1
// the face velocities, P1 and H1 as in the plane channel. `blocks` 1: one block; 2: cut
// streamwise at x = 1 m into two blocks joined by a link (a column of no block between them, of
// no width in the grid file); with `fine` 2 the downstream block is twice as fine in x and y (a
// 1:2 link).
inline constexpr int kChannelColumns = 40, kChannelRows = 16;
BrxdatFile multiblock_channel(int blocks = 1, int fine = 1);
CaseFiles multiblock_channel_files(int blocks = 1, int fine = 1);
// The channel's wall patches: LOWER and UPPER of one block; LOWER1, UPPER1, LOWER2, UPPER2 of two.
std::vector<std::string> channel_walls(int blocks);

}  // namespace braxo::testing_support
