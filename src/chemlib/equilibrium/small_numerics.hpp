// Small numeric routines shared by the element-potential solver: the guarded exponential, the
// small dense solver, a running maximum of magnitudes and the cleaning of negligible sums.
#pragma once

#include <cstdint>

namespace braxo {

// The guarded exponential. The first call of the run stores X as HUGE and fixes the limits
// XMAX = ln HUGE, XMIN = -XMAX, and returns HUGE; later calls return HUGE for X > XMAX, 0 for
// X < XMIN, exp(X) between. With HUGE = 1.0E33, SJUEXP(76) is HUGE and SJUEXP(-76) exactly 0.
double SJUEXP(double X);

// Solves the N by N system in A (column-major, leading dimension LDIM, A points at (1,1)) with
// right-hand side B (N words, the solution on return); A and B are overwritten. Elimination runs
// from the last column backwards with rows scaled by their largest entry and a partial pivot;
// eliminated values below 1.0E-15 of the value they replace become 0, and so does a numerator of
// the substitution below 1.0E-15 of its largest term. IERR = 0, or 1 when LDIM < N or the matrix
// is singular (a zero row or pivot; A and B are then left partly eliminated). N < 1 solves
// nothing (IERR = 0).
void SJLSOL(int32_t LDIM, double* A, double* B, int32_t N, int32_t& IERR);

// VMAX := max(|V|, VMAX).
void SJAMAX(double V, double& VMAX);

// V := 0 when VREF * 1.0E-13 > |V|: a sum set to zero when it is negligible beside the largest of
// its own terms VREF.
void SJZERO(double& V, double VREF);

}  // namespace braxo
