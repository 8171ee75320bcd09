// Dense LU factorisation with partial pivoting, condition estimate, solution, determinant and
// inverse, in double precision on a caller-owned column-major matrix.
//
// A(LDA, N): element (i, j) at position i + (j-1)*LDA of A (A points at position 1); only the
// leading N-by-N block is used. N >= 1 and LDA >= N are required: with N < 1 or LDA < N nothing
// is read or written except the status (INFO = -1, RCOND = 0).
//
// The factored form, which only the routines of this family understand: U in the upper triangle
// with the diagonal; below the diagonal, column k holds the NEGATED multipliers of step k; IPVT(k)
// is the row (>= k) exchanged with row k at step k, IPVT(N) = N. The exchange of step k was applied
// to columns k..N only, so A is the product P1 L1 P2 L2 ... U: every solve interleaves the exchange
// of step k with the elimination by column k (never one permutation of b first).
//
// Nothing here prints, stops or allocates; a zero pivot is reported through INFO or RCOND only, and
// the solves and the inverse divide by the diagonal of U without a test (a caller must not call
// them when INFO is nonzero or RCOND is zero).
#pragma once

#include <cstdint>

namespace braxo {

// Factors A in place (A read and written, LDA by N; IPVT written, N words, 1-based row numbers).
// INFO = 0, or the index k of the LAST step whose pivot was exactly zero (the column is then left
// as it is and the factorisation goes on).
void SGEFA(double* A, int32_t LDA, int32_t N, int32_t* IPVT, int32_t& INFO);

// 1-norm of A, then SGEFA (its INFO is not returned), then the reciprocal condition estimate
// RCOND of A in the 1-norm: 0.0 for a singular matrix, tiny (1 + RCOND = 1) when singular to
// working precision. A read and written (factored on return), IPVT written (N words), Z workspace
// of N words that returns the last vector of the estimate scaled to unit 1-norm.
void DLUCON(double* A, int32_t LDA, int32_t N, int32_t* IPVT, double& RCOND, double* Z);

// Solves A*x = b (JOB = 0) or trans(A)*x = b (any other JOB) with the factors of SGEFA or DLUCON.
// A, IPVT read; B read and written (N words: b in, x out).
void DLUSLV(const double* A, int32_t LDA, int32_t N, const int32_t* IPVT, double* B, int32_t JOB);

// With the factors of SGEFA or DLUCON: JOB/10 nonzero gives the determinant DET(1)*10**DET(2)
// with 1 <= |DET(1)| < 10 or DET(1) = 0 (DET written, 2 words, computed first); JOB mod 10 nonzero
// replaces A by its inverse (A read and written; WORK workspace of N words). JOB 11 both, 10 the
// determinant only (A unchanged), 1 the inverse only (DET untouched).
void DLUINV(double* A, int32_t LDA, int32_t N, const int32_t* IPVT, double* DET, double* WORK,
            int32_t JOB);

}  // namespace braxo
