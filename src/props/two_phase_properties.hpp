// Stand-ins for the two-phase property routines until they are built: the slab routines and
// point functions of the interphase friction, mass transfer, virtual mass, interface values and
// exchange coefficients, and the two-phase start-up INIFRC. Each slab routine and point
// function records its call and stops a real run with "not built yet"; INIFRC counts its calls
// and sets no option.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline void SLBFRC(int32_t /*iopt*/, bool /*ldbg*/) { MODEL_NOT_BUILT("SLBFRC"); }
inline void SLBIMS(int32_t /*iopt*/, bool /*ldbg*/) { MODEL_NOT_BUILT("SLBIMS"); }
inline void SLBVRM(int32_t /*iopt*/, bool /*ldbg*/) { MODEL_NOT_BUILT("SLBVRM"); }
inline void SLBIVL(int32_t /*iopt*/, bool /*ldbg*/) { MODEL_NOT_BUILT("SLBIVL"); }
inline void SLBIDF(int32_t /*iopt*/, bool /*ldbg*/) { MODEL_NOT_BUILT("SLBIDF"); }

inline float FRCVAL(int32_t /*cell*/) {
  MODEL_NOT_BUILT("FRCVAL");
  return 0.0f;
}
inline float IMSVAL(int32_t /*cell*/) {
  MODEL_NOT_BUILT("IMSVAL");
  return 0.0f;
}
inline float VRMVAL(int32_t /*cell*/) {
  MODEL_NOT_BUILT("VRMVAL");
  return 0.0f;
}
inline float IVLVAL(int32_t /*cell*/) {
  MODEL_NOT_BUILT("IVLVAL");
  return 0.0f;
}
inline float IDFVAL(int32_t /*cell*/) {
  MODEL_NOT_BUILT("IDFVAL");
  return 0.0f;
}

// The interphase-friction option word that INIFRC sets.
inline int32_t interphase_friction_option = 0;
inline int32_t inifrc_calls = 0;
inline void INIFRC() { ++inifrc_calls; }

}  // namespace braxo
