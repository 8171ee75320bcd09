// Stand-in for the multi-fluid terms that the coefficient assembly and its solve step call,
// until that model is built. They are reached only when the model
// is switched on: each records its call and stops the run with "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The multi-fluid model's mixing and reaction sources (stage 1 assembly, 2 solution).
inline void MFMSOL(int32_t, int32_t, int32_t, int32_t) { MODEL_NOT_BUILT("MFMSOL"); }

}  // namespace braxo
