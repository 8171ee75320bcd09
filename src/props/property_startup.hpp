// Stand-in for the start-up routines of the density, laminar-viscosity, turbulent-viscosity and
// interphase-friction options until they are built: each counts its calls and does nothing.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t iniden_calls = 0;
inline int32_t inivsl_calls = 0;
inline int32_t inivst_calls = 0;
inline int32_t inifrc_calls = 0;

// The interphase-friction option word that INIFRC sets.
inline int32_t interphase_friction_option = 0;

inline void INIDEN() { ++iniden_calls; }
inline void INIVSL() { ++inivsl_calls; }
inline void INIVST() { ++inivst_calls; }
inline void INIFRC() { ++inifrc_calls; }

}  // namespace braxo
