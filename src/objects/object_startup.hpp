// Stand-ins for the object routines of the solution start-up until the object subsystem is built.
// Each records its call and stops a real run with "<name> is not built yet": ASAP objects
// (VRMASK, OBJINI), moving blockages in the material field (PRPVPR), per-slab object features
// (SLBPRM) and initial values confined to an object's cells (FNVR0, FNVR60).
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void VRMASK() { MODEL_NOT_BUILT("VRMASK"); }
inline void OBJINI() { MODEL_NOT_BUILT("OBJINI"); }
inline void PRPVPR(int32_t /*mode*/, int32_t /*iz*/) { MODEL_NOT_BUILT("PRPVPR"); }
inline void SLBPRM(int32_t /*iz*/) { MODEL_NOT_BUILT("SLBPRM"); }
inline void FNVR0(int32_t /*y*/, int32_t /*x*/) { MODEL_NOT_BUILT("FNVR0"); }
inline void FNVR60(int32_t /*y*/, int32_t /*x*/) { MODEL_NOT_BUILT("FNVR60"); }

}  // namespace braxo
