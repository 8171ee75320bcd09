// Dense LU of the cell chemistry's small single-precision systems: Crout decomposition with
// scaled partial pivoting (LUDCP2) and the solve with its factors (LUBKS2).
//
// A is column-major with leading dimension np (>= n): element (i, j), 1-based, is
// A[(i-1) + (j-1)*np]. The factors replace A: L below the diagonal (unit diagonal implied), U on
// and above it. PIVOTS(1..n) (pivots[0..n-1]) record the row exchanged with row j at step j.
// The decomposition always completes: a row of zeros is reported in the window and never chosen
// as pivot row, and a diagonal element of magnitude below 1E-20 is replaced by +1E-20, so that
// the solve gives finite numbers to look at instead of stopping.
#pragma once

#include <cstdint>

namespace braxo::cvd {

// Factorises A (read and written); pivots written (n words); det receives the determinant,
// +-1E20 where its magnitude exceeds 1E20.
void LUDCP2(float* A, int32_t n, int32_t np, int32_t* pivots, float& det);

// Solves with the factors of LUDCP2 (A and pivots read); rhs (n words) replaced by the solution.
void LUBKS2(const float* A, int32_t n, int32_t np, const int32_t* pivots, float* rhs);

}  // namespace braxo::cvd
