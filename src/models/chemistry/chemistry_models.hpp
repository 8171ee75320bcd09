// The entries of the combustion and chemistry models. Those not built yet are stand-ins: each
// records its call and stops a real run with "not built yet".
//
// GXSCRI is the extended simple chemistry; GXFSQS the model of that name. GXNOX, the NOx model,
// and GXCHKI, the kinetics-library interface, are built (models/chemistry/nox, kinetics).
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "models/chemistry/kinetics/kinetics_interface.hpp"
#include "models/chemistry/nox/nox_model.hpp"

namespace braxo {

inline void GXSCRI() { MODEL_NOT_BUILT("GXSCRI"); }
inline void GXFSQS() { MODEL_NOT_BUILT("GXFSQS"); }

}  // namespace braxo
