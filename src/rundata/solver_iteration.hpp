// The quantities of the built-in iteration of the linear-equation solvers that SOLVER keeps
// between calls and the convergence controller EXPSOL reads and steers (the over-relaxation
// factor): kept here, below both, so that the controller among the run's data reaches them
// without depending on the solvers.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// ---- Quantities of the built-in iteration (names as printed) ------------------------------------
inline int32_t ITRN = 0;       // last iteration performed
inline bool solver_debug = false;  // the run's DEBUG, copied by the run driver
inline float SUMCOR = 0.0f;    // sum of |correction| of the iteration
inline float TSTSUM = 0.0f;    // threshold for SUMCOR
inline float SUMRES = 0.0f;    // sum of |residual| after the iteration
inline float RESOLD = 0.0f;    // SUMRES of the previous iteration
inline float ABSSUM = 0.0f;    // sum of |residual| over the cells with AP < 1.0E5
inline float ABSNRM = 0.0f;    // ABSSUM/RESREF
inline float OVRPHI = 1.0f;    // over-relaxation factor of the iteration, as the convergence
inline const PerRun solver_iteration_per_run{
    ITRN, solver_debug, SUMCOR, TSTSUM, SUMRES, RESOLD, ABSSUM, ABSNRM, OVRPHI};
                               // controller sees and changes it

}  // namespace braxo
