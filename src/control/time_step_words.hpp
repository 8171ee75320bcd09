// Stand-in for the main loop's time words until the main loop is built: the size DT of the
// current time step.
#pragma once

namespace braxo {

inline float DT = 0.0f;

}  // namespace braxo
