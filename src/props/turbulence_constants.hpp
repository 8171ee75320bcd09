// The turbulence-model constants: run-wide words, 0.0 at program start, set once at start-up by
// the turbulent-viscosity set-up and read by the viscosity, length-scale, k-e and wall-function
// routines. The run-time re-read of Q1 may change them.
//
// Stand-in: only the words are declared here; the start-up that gives them their defaults comes
// with the turbulent-viscosity options.
#pragma once

namespace braxo {

inline float CMU = 0.0f;
inline float CD = 0.0f;
inline float CMUCD = 0.0f;
inline float C1E = 0.0f;
inline float C2E = 0.0f;
inline float AK = 0.0f;    // von Karman constant
inline float EWAL = 0.0f;  // log-law constant E

}  // namespace braxo
