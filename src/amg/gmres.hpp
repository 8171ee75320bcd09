// GMRES acceleration of the coupled multigrid library: one pass of at most m Krylov steps from
// the current residual (Arnoldi with modified Gram-Schmidt, Givens rotations, flexible right
// preconditioning with the preconditioned vectors kept). R serves as the work vector and holds
// B - A X again on return. rho, the step's residual estimate, is |g(k+1)| / sqrt(cells).
//
// A pass ends after m steps, at its stopping test, or early: when H(k,k) of a step is exactly
// 0.0 (the preconditioned direction adds nothing; the earlier columns are used), and when
// H(k+1,k) is exactly 0.0 (the Krylov space is exhausted and the step's own solution is exact;
// no basis vector could be formed for a next step).
#pragma once

#include <cstdint>

namespace braxo {

// The finest level, m = IGMRES, preconditioned by IPRECO multigrid cycles from zero per step.
// The basis vectors V_1..V_m and then Z_1..Z_m lie in the finest-level area of W, after the
// level's D store when IAR >= 1. MAXIT (in/out): the most cycles this pass may spend; it comes
// back as 0 when rho fell below RESTGT, else as the cycles spent when fewer. COUNT (in/out): the
// driver's cycle counter, increased by the cycles spent. With IOUT > 0 a line "COUNT rho" per
// step but the last. The other arguments pass on to MGCYCL.
void GMRESF(float* W, const float* A, float* X, const float* B, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR, float RELAX,
            int32_t NBRELAX, int32_t NBPRER, int32_t ICYCLE, int32_t NLEV, int32_t NCOEF,
            int32_t NWLEV, int32_t NWFINE, int32_t IGMRES, int32_t IPRECO, int32_t& MAXIT,
            int32_t& COUNT, int32_t IOUT, int32_t idbgop, int32_t ITYPE, int32_t ISM, int32_t IGMS,
            float RESTGT);

// A coarse level in place of its smoother, m = IGMS steps preconditioned by NIT sweeps of the
// level's DILU smoother from zero. D is the level's factor area: its D store, then V_1..V_m and
// Z_1..Z_m. Stops when rho < TOL. With idbgop > 0 and IOUT > 0 a line "[ L]  rho" per step but
// the last. Called for LEVEL = 1 it writes "gmresc_stop_igr=1" on IOUT and stops the program.
void GMRESC(float* D, const float* A, float* X, const float* B, float* R, int32_t NI,
            int32_t NJ, int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR,
            float RELAX, int32_t NIT, int32_t LEVEL, int32_t IGMS, int32_t IOUT, int32_t idbgop,
            float TOL);

}  // namespace braxo
