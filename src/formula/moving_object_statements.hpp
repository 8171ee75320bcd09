// Formula-driven moving objects: their trajectories, joints and trajectory file.
#pragma once

#include <cstdint>

namespace braxo {

// Sets the moving objects up once at start-up; called by the statement reader under LKINEV.
void SKINEV();

// Stand-in record: calls of SKINEV.
inline int32_t skinev_calls = 0;

}  // namespace braxo
