// The face exchange coefficients of the multi-block method (UNGMIJ, UNGMGD, UNGMFC, UNGMLK) and
// the cross-diffusion correction of a diffused variable on a non-orthogonal grid (UNDIFC).
//
// UNDIFC first fills the direction-difference stores DIFY, DIFX, DIFZ of every active direction
// (entry L: value on the plus face minus value on the minus face of cell L, 0 for a blocked
// cell), then adds through every open plus face the part of the diffusion flux that the
// two-point difference misses: into K3SU only (UNNOC1), or, with LSG(13), distance-weighted and
// with the implicit part moved into the neighbour coefficients (UNNOC2, which never lowers a
// coefficient). Every flux goes into K3SU of one cell and out of its neighbour's, so the sum of
// K3SU over the field is unchanged. A zero edge, distance or width gives the term it divides 0
// rather than Inf or NaN. In an x-cyclic slab the first and last rows are neighbours.
#pragma once

#include <cstdint>

namespace braxo {

void UNDIFC(int32_t N);
// Difference store at pointer P for the plus face d (1, 3, 5): face means / distance-weighted.
void UNDFAV(int32_t P, int32_t d, int32_t N);
void UNDFDW(int32_t P, int32_t d, int32_t N);
// Face value v, or the mean of v and F(idx) when the face is open.
float UNFVAV(float v, int32_t f, int64_t idx, bool closed);
// Distance from the centre of cell (IX, IY, IZ) to the centre of its face f (corners loaded
// first when reload).
float UNFCDS(int32_t IX, int32_t IY, int32_t IZ, int32_t f, bool reload);
void UNNOC1(int32_t d, int32_t N, int32_t PX, int32_t PY, int32_t PZ);
void UNNOC2(int32_t d, int32_t N, int32_t PX, int32_t PY, int32_t PZ);
// Half the length of the sum of the two edges of plus face d along direction k, from the corners
// loaded last.
float UNEDGE(int32_t d, int32_t k);

float UNGMIJ(int32_t N, int32_t IX, int32_t IY, int32_t IZ, int32_t L1, int32_t d1, int32_t L2,
             int32_t d2);
float UNGMGD(bool harm, int32_t IX, int32_t IY, int32_t IZ, int32_t L, int32_t d);
float UNGMFC(bool harm, int32_t L, int32_t d);
float UNGMLK(bool harm, int32_t L1, int32_t d1, int32_t L2, int32_t d2);

}  // namespace braxo
