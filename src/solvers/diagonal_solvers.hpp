// GXCGGR and GXCRGR: conjugate gradient and conjugate residual with the diagonal as
// preconditioner, for the correction equations of the variable INDVAR over a slab (SLBSOL set)
// or the whole field. Their three work arrays lie at the start of the user-reserved block of F.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

void GXCGGR(int32_t nxa, int32_t nya, int32_t nza);
void GXCRGR(int32_t nxa, int32_t nya, int32_t nza);
// D := AP plus the links that exist (the first and last x-columns' x links only with XCYCLE).
void GXDIAG();
// R := SU + sum of a_nb*X_nb over the links that exist - D*X.
void GXRESI(int32_t x, int32_t r);

// Iterations of the last iterative call of each routine (its closing line reports them).
inline int32_t cg_iterations = 0;
inline int32_t cr_iterations = 0;
inline const PerRun diagonal_solvers_per_run{cg_iterations, cr_iterations};

}  // namespace braxo
