// Numbers of the standard variables of every run, which routines compare INDVAR with.
#pragma once

#include <cstdint>

namespace braxo::stdvar {

inline constexpr int32_t P1 = 1, P2 = 2, U1 = 3, U2 = 4, V1 = 5, V2 = 6, W1 = 7, W2 = 8, R1 = 9,
                         R2 = 10, RS = 11, KE = 12, EP = 13, H1 = 14, H2 = 15;

}  // namespace braxo::stdvar
