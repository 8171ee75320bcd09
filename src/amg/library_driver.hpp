// The entry of the coupled multigrid library and its argument checks.
//
// Defined by stand-ins (library_driver_standin.cpp) until the library's driver layer is built.
#pragma once

#include <cstdint>

namespace braxo {

// Solves A X = S on a grid of NI x NJ x NK cells with NV unknowns per cell and an NPTS-point
// stencil, the control words in CTRL[0..21] (words 1..22: sizes, message unit, cycle shape,
// levels, cycle budget, sweeps, GMRES, arrangement, convergence factor RESFAC, relaxation...).
// W (LW words; LW <= 0 switches the length test off) receives the hierarchy; A and S are scaled
// in place; X is the initial guess on entry and the solution on return; R the residual of the
// scaled system. With printing on or RESFAC > 0, W[0..2] and W[3..5] return the max, mean and
// rms of the initial and the last residual.
void MGSOLV(float* W, float* A, float* X, float* S, float* R, const float* CTRL, int32_t LW);

// Checks the size and method arguments and derives the work layout: NC words per stencil entry,
// NWFINE extra words per finest cell, NWCRS factor-area words per coarse cell, NLEV levels and
// the least work length LWMIN. A failing check writes its message on IOUT (6 when IOUT <= 0)
// and stops the program.
void MGCHCK(int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NV, int32_t IAR, int32_t LW,
            int32_t NBGRID, int32_t ISM, int32_t IGMRES, int32_t IGMS, int32_t IOUT, int32_t& NC,
            int32_t& NWFINE, int32_t& NWCRS, int32_t& NLEV, int32_t& LWMIN);

}  // namespace braxo
