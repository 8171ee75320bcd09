// Stand-in for the solid-stress and multi-fluid terms that the coefficient assembly and its
// solve step call, until those models are built. They are reached only when the model
// is switched on: each records its call and stops the run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Displacement-equation AP terms in solid cells (into store L, and the d centre D when not 0).
inline void STRAPD(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) {
  MODEL_NOT_BUILT("STRAPD");
}
// Stiffness terms of the displacement equations next to and inside solids.
inline void STRSTF(int32_t, bool) { MODEL_NOT_BUILT("STRSTF"); }
// High- and low-face terms of the displacement equations.
inline void STRAHL(bool) { MODEL_NOT_BUILT("STRAHL"); }
// The multi-fluid model's mixing and reaction sources (stage 1 assembly, 2 solution).
inline void MFMSOL(int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MFMSOL"); }

}  // namespace braxo
