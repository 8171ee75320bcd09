// Transfers between two successive levels of the hierarchy: the fine residual to the coarse
// right-hand side, the coarse correction back to the fine unknowns. Vectors of NV words per cell;
// LEVEL is the finer level's number, which fixes the cell correspondence of each direction
// (GRPAIR).
#pragma once

#include <cstdint>

namespace braxo {

// BC := the fine residual RF at the fine cells of the coarse cells (injection); with ITYPE = 1
// the interior coarse cells then take 0.5 of their fine cell plus 0.25, 0.125 or 1/12 (grids of
// 1, 2 or 3 extended directions) of the sum of its face neighbours along the extended
// directions. XC := 0.
void MGREST(const float* RF, float* XC, float* BC, int32_t ITYPE, int32_t NIF, int32_t NJF,
            int32_t NKF, int32_t NIC, int32_t NJC, int32_t NKC, int32_t NV, int32_t LEVEL);

// XF += the coarse correction XC interpolated to every fine cell: the plain mean of the 1, 2, 4
// or 8 coarse cells it lies on or between.
void MGPROL(float* XF, const float* XC, int32_t NIF, int32_t NJF, int32_t NKF, int32_t NIC,
            int32_t NJC, int32_t NKC, int32_t NV, int32_t LEVEL);

}  // namespace braxo
