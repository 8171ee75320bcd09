// The turbulence-model constants: run-wide words, 0.0 at program start, set once at start-up by
// the turbulent-viscosity set-up INIVST and read by the viscosity, length-scale, k-e and
// wall-function routines. The run-time re-read of Q1 may change them.
#pragma once

#include "util/per_run.hpp"

namespace braxo {

inline float CMU = 0.0f;
inline float CD = 0.0f;
inline float CMUCD = 0.0f;
inline float C1E = 0.0f;
inline float C2E = 0.0f;
inline float AK = 0.0f;    // von Karman constant
inline float EWAL = 0.0f;  // log-law constant E

// The two-scale k-e model's wall-function constant, set by the start-up when IENUTA is 7.
inline float two_scale_wall_constant = 0.0f;
inline const PerRun turbulence_constants_per_run{
    CMU, CD, CMUCD, C1E, C2E, AK, EWAL, two_scale_wall_constant};

}  // namespace braxo
