// Stand-ins for the multi-block (CCM) forms of the k-e model's entries until the method is
// built: each records its call and stops a real run with "not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The k-e buoyancy terms of a CCM run, in place of GXKEGB's own work.
inline void UNKEGB() { MODEL_NOT_BUILT("UNKEGB"); }
// The wall velocities and distances of wall patch ireg on slab iz of a CCM run.
inline void UNWFUN(int32_t /*ireg*/, int32_t /*iz*/) { MODEL_NOT_BUILT("UNWFUN"); }
// The velocity derivatives and the generation store (location lgen) of phase iphase_less_1 + 1,
// block by block.
inline void UNGENB(int32_t /*iphase_less_1*/, int32_t /*lgen*/) { MODEL_NOT_BUILT("UNGENB"); }

}  // namespace braxo
