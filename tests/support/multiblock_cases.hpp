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

// A one-block grid cut into blocks along x (its columns) or along y (its rows): the cells of each
// block in order, the blocks side by side in one index space with a column (row) of no block and
// no width between each two, joined 1:1 by the links MBLa-b (EAST or NORTH of block a) and MBLb-a
// (WEST or SOUTH of block b).
struct BlockCut {
  std::vector<int> cells;
  bool along_y = false;
};

// multiblock_conduction's slab of 20 cells of 0.05 m, along x or along y, cut so: the source
// HEATb over each block b, the walls COLDL (at the first cell) and COLDH (at the last, held at
// `far_wall`).
BrxdatFile multiblock_conduction_cut(const BlockCut& cut, float far_wall = 0.0f);
CaseFiles multiblock_conduction_cut_files(const BlockCut& cut);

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

// multiblock_channel's one block of kChannelColumns x kChannelRows cells cut so: along x the
// inlet in the first block, the outlet in the last and the walls LOWERb, UPPERb of each block b;
// along y the inlet INLETb and the outlet OUTLETb of each block, the wall LOWER of the first
// block and UPPER of the last. channel_cut_walls names the walls, channel_cut_ends the inlets
// (ends 0) or the outlets (1).
BrxdatFile multiblock_channel_cut(const BlockCut& cut);
CaseFiles multiblock_channel_cut_files(const BlockCut& cut);
std::vector<std::string> channel_cut_walls(const BlockCut& cut);
std::vector<std::string> channel_cut_ends(const BlockCut& cut, int end);

// The plane Couette flow of examples/sliding_couette: a layer of height 1 m, periodic in x
// (`columns` cells over 1 m), of a fluid of density 1 and viscosity 1, between a lower block at
// rest (`rows` cells of the lower half) and an upper block (the upper half) that slides along x
// at 1 m/s over a sliding link. With `fine` 2 the upper block is twice as fine in x and y (a 1:2
// link); with `steps` > 0 the run is transient from rest, `steps` time steps in each of which
// the upper block moves by one of its cells.
struct SlidingCouette {
  int columns = 8;
  int rows = 4;
  int fine = 1;
  int steps = 0;
  // Periodic through the x-cyclic switch instead of the links of each block to itself (both
  // blocks then span the grid's columns: `fine` 1 only).
  bool cyclic = false;
};
BrxdatFile sliding_couette(const SlidingCouette& shape = {});
CaseFiles sliding_couette_files(const SlidingCouette& shape = {});

// The rotating option of the same example: the annulus between r = 1 m and `outer` (unit depth)
// on `columns` cells around (x clockwise, each block periodic through a link of its own) and
// `rows` cells across each block (y outwards): an inner block that turns at 1 rad/s about the z
// axis with the inner cylinder, joined to the outer block at rest mid-gap by a sliding link; the
// outer cylinder is at rest. Steady.
struct RotatingAnnulus {
  int columns = 36;
  int rows = 5;
  double outer = 2.0;  // m
  // false: the blocks at rest, joined by an ordinary link, and the inner wall moving instead
  bool rotating = true;
};
BrxdatFile rotating_annulus(const RotatingAnnulus& shape = {});
CaseFiles rotating_annulus_files(const RotatingAnnulus& shape = {});

}  // namespace braxo::testing_support
