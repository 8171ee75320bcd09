// Block correction over user-set blocks: every cell carries the number of its block in the
// stored field BLOK, and every cell of a block receives the same correction, chosen so that the
// residuals summed over each block vanish. The NB by NB block matrix (stored by columns: entry
// (i, j) is word i + (j-1)*NB) is assembled and factorised once per SOLVER call.
#pragma once

#include <cstdint>

namespace braxo {

// Assembles the block matrix from the links of solver_set: diagonal = the block's sum of AP plus
// every link leaving the block; entry (b', b) = minus the links from block b to block b'.
void BLKCOF(int32_t kaco, int32_t nb, int32_t ap, int32_t an, int32_t as, int32_t ae,
            int32_t aw, int32_t ah, int32_t al, int32_t lblok);
// Adds link a to entry (b', b) when the neighbour's block b' = INT(bloknb + 0.1) is not b.
void BLKLNK(int32_t kaco, int32_t nb, int32_t b, float bloknb, float a);
// Doolittle factors without pivoting: the unit lower factor into kuco, the upper into klco.
void LUFACT(int32_t kaco, int32_t klco, int32_t kuco, int32_t nb);
// krs(b) := sum of R over the cells of block b.
void BLKRES(int32_t r, int32_t krs, int32_t nb, int32_t lblok);
// kcr := solution of the transposed block system (the block-summed equations) for krs.
void LUSOLV(int32_t klco, int32_t kuco, int32_t kcr, int32_t krs, int32_t nb);
// X(c) := X(c) + kcr(b(c)) over every cell.
void BLKCOR(int32_t x, int32_t kcr, int32_t lblok);

// Block number of cell c (1..cells of the range) of the BLOK field at lblok, INT(BLOK + 0.1); a
// value outside 1..nb is reported and stops the run.
int32_t block_of_cell(int32_t lblok, int32_t c, int32_t nb);

}  // namespace braxo
