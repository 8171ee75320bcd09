// Neighbour, face and patch-copy field functions over the patch range. Their reads (and the
// writes of FN104) may leave the cell being written: a neighbour is addressed by adding a storage
// distance to the running index (1 the next cell in IY, NYST the next column, NFM the next slab).
// The callers choose ranges and shifts whose shifted cells exist; the functions only make sure
// that every word they address lies in F.
#pragma once

#include <cstdint>

namespace braxo {

// Y = X(neighbour) - X(cell); IDIR 1 north (+1), 2 south (-1), 3 east (+NYST), 4 west (-NYST),
// any other value as 1. East of column NXST is column 1.
void FN103(int32_t y, int32_t x, int32_t idir);
// Net in-flow of the face field X along one direction: Y = -X over the range, then X of each
// cell is added to the cell ISHIFT places on, which is first reset to 0.0 beyond the last row
// (IDIR = 1) or column (IDIR = 3) of the range.
void FN104(int32_t y, int32_t x, int32_t ishift, int32_t idir);
// Face value between two fields for the second-order convection sources: the plain average, or
// (g*X1 + f*X2)/(g + f) with the cell-size weights of the weighting block; a call without an
// active direction uses the weights of the previous call.
void FN117(int32_t y, int32_t x1, int32_t x2, int32_t isgn);
// Cell-centre speed of phase N (1 or 2) from its staggered velocity components: TINY plus the
// squared face averages of the directions asked for (LX, LY, LZ; IDIR leaves out direction
// IDIR = 1 x, 2 y, 3 z), then the square root.
void FN29(int32_t y, int32_t n, int32_t idir, bool lx, bool ly, bool lz);
// Copies field X over the range, packed in loop order, into the patch-wise storage of variable
// VAR for the current patch IREG, or from F(-VAR + 1) on for a negative VAR.
void FNXYPA(int32_t var, int32_t x);

}  // namespace braxo
