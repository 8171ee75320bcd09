// Dense LU factorisation of the multigrid library's small blocks: Crout's decomposition with
// implicit partial pivoting (each row scaled by its largest magnitude when the pivot is chosen)
// and the matching substitutions. Not the block-correction pair LUFACT/LUSOLV of the solvers.
//
// A is N x N, column-major with leading dimension NP: element (i, j) (1-based) at word
// (i-1) + NP*(j-1). N is at most 10 (the library's scale vector).
#pragma once

#include <cstdint>

namespace braxo {

// The magnitude below which a pivot counts as 1.0E-20.
inline constexpr float PIVOT_FLOOR = 1.0e-20f;

// Factorises A in place: the unit lower triangle below the diagonal (its unit diagonal not
// stored), the upper triangle with the diagonal. INDX[j-1]: the row exchanged with row j at step
// j. D: +1.0 or -1.0 after an even or odd number of exchanges. Among equal pivot candidates the
// last row wins; a pivot below 1.0E-20 in magnitude becomes +1.0E-20, and a row whose largest
// magnitude is below that floor (an all-zero row) is scaled as if it were the floor, so that no
// singular block breaks the factorisation.
void LUFACT_DENSE(float* A, int32_t N, int32_t NP, int32_t* INDX, float& D);

// Solves A x = B with the factors of LUFACT_DENSE; B (N words) receives x. The leading zeros of
// the permuted right-hand side are passed over.
void LUSOLV_DENSE(const float* A, int32_t N, int32_t NP, const int32_t* INDX, float* B);

}  // namespace braxo
