// GXGAUS: point-by-point Gauss-Seidel iteration with relaxation over the whole field, for the
// variable INDVAR, continuing from the values its solution store holds.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// relax: relaxation factor (0 means 1.0); niter: sweeps (negative arms the early stop at the
// monitor cell ixw, iyw, izw when its change falls to tol, and points the print-unit word luprt
// at the screen unit luscr for the call); xcy is not read.
void GXGAUS(float relax, int32_t niter, int32_t ixw, int32_t iyw, int32_t izw, float tol,
            bool xcy, int32_t& luprt, int32_t luscr);

// Whether the whole-field solution store has been cleared in this run.
inline bool gauss_seidel_cleared = false;
inline const PerRun gauss_seidel_per_run{gauss_seidel_cleared};

}  // namespace braxo
