// The set-up of the blocks and block links of the collocated body-fitted method and its first
// geometry.
//
// GBFSMI (group 1 section 2) reads the "MBD" block patches, the "MBS"/"mbs" sliding marks and the
// "MBL"/"mbl" link patches into the block and link tables (gbfs_words.hpp), builds the link maps,
// then calls the linear solver's set-up BFSLIN and BFPRLM. BFPRLM sets the pointer tables, marks
// the cells outside every block, builds CLFN, runs the geometry GBFGEO and, with Cartesian
// components, the first Cartesian items, face velocities (PRJGBF) and pressure derivatives.
//
// Data that would overrun the tables stop the run naming the patch: more than 200 blocks, more
// than 1200 link sides, blocks holding more cells than the grid, a link patch without a partner
// after it, a block number in a link name that is no digit or no block, two link sides of unequal
// cell counts or a link map pointing outside the grid.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

void GBFSMI();
// The block and link tables of GBFSMI (its steps before BFSLIN).
void gbfs_blocks_and_links();
void BFPRLM();
void GBFGEO();
void PRJGBF();

// Cells inside some block's solution extents (counted by BFPRLM).
inline int32_t gbfs_block_cells = 0;
inline const PerRun block_setup_per_run{gbfs_block_cells};

}  // namespace braxo
