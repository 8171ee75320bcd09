// The multigrid cycle of the coupled library.
//
// A cycle walks the hierarchy one level at a time along MGNEXT's schedule: on the way down it
// moves each level's residual to the next coarser level and smooths there (NBPRER sweeps, the
// level number passed negative); on the way up it adds each coarse correction to the finer
// level, recomputes that level's residual and smooths it (NBRELAX sweeps, positive); the finest
// level is smoothed once, at the end, always by its DILU smoother. A coarse level is smoothed by
// its DILU smoother or, with IGMS >= 1, by GMRESC.
//
// The hierarchy lies in the work array W as grid_levels.hpp describes; the finest operator A,
// unknowns X, right-hand side B and residual R are the caller's. UNITDG is the finest level's
// flag; coarse levels take it for IAR 1..5 and false for IAR 0 (their operators are not scaled).
#pragma once

#include <cstdint>

namespace braxo {

// The next level to visit; LEVEL = 1 starts a new cycle. ICYCLE 0 goes straight down to NLEV
// and back; ICYCLE 1 goes down, then climbs to turning levels NLEV-1, ..., 2, then 3, ...,
// NLEV-1, descending to NLEV after each, and finally climbs to 1. The schedule's state lives
// for the process.
int32_t MGNEXT(int32_t LEVEL, int32_t ICYCLE, int32_t NLEV);

// One cycle: R must equal B - A X on entry; X is improved and R = B - A X on return. With
// idbgop = 1961 each coarse level visited on the way down is printed (a "GRID=" heading and
// OPPRNT) on IOUT.
void MGCYCL(float* W, const float* A, float* X, const float* B, float* R, int32_t NI, int32_t NJ,
            int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR, float RELAX,
            int32_t NBRELAX, int32_t NBPRER, int32_t ICYCLE, int32_t NLEV, int32_t IOUT,
            int32_t NCOEF, int32_t NWLEV, int32_t NWFINE, int32_t idbgop, int32_t ITYPE,
            int32_t ISM, int32_t IGMS);

// Smooths one level in place (R = B - A X on entry and on return): with ISM = 0 the DILU
// smoother of the arrangement (NIT sweeps, print switch idbgop) or, with IGMS >= 1, GMRESC;
// D is the level's factor area.
void MGSMTH(float* D, const float* A, float* X, const float* B, float* R, int32_t NI,
            int32_t NJ, int32_t NK, int32_t NV, int32_t NPTS, bool UNITDG, int32_t IAR,
            float RELAX, int32_t NIT, int32_t LEVEL, int32_t ISM, int32_t IGMS, int32_t IOUT,
            int32_t idbgop);

// Hooks that do nothing: before every level smoothing, and the driver's between cycles.
void LEVHK(int32_t LEVEL, int32_t NIT, float RELAX);
void CYCHK(int32_t COUNT, const float* B, const float* X, const float* R, int32_t NI, int32_t NJ,
           int32_t NK, int32_t NV);

}  // namespace braxo
