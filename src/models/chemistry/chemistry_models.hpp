// The entries of the combustion and chemistry models. Those not built yet are stand-ins: each
// records its call and stops a real run with "not built yet".
//
// GXCHKI is the kinetics-library interface (without arguments at its call points of the
// library; with a cell and a result for the property options 9); GXSCRI the extended simple
// chemistry; GXFSQS the model of that name. GXNOX, the NOx model, is built
// (models/chemistry/nox).
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "models/chemistry/nox/nox_model.hpp"

namespace braxo {

inline void GXCHKI() { MODEL_NOT_BUILT("GXCHKI"); }
inline void GXCHKI(int32_t /*cell*/, float& value) {
  MODEL_NOT_BUILT("GXCHKI");
  value = 0.0f;
}
inline void GXSCRI() { MODEL_NOT_BUILT("GXSCRI"); }
inline void GXFSQS() { MODEL_NOT_BUILT("GXFSQS"); }

}  // namespace braxo
