// The main loop's time words: the size DT of the current time step and the time TIM at its end.
#pragma once

namespace braxo {

inline float DT = 0.0f;
inline float TIM = 0.0f;

}  // namespace braxo
