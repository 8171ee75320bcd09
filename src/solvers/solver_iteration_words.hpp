// Stand-in for the linear solver's iteration words until the solver is built.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t ITRN = 0;        // iteration number of the current solution
inline float ABSSUM = 0.0f;     // sum of absolute residuals of the iteration
inline float OVRPHI = 1.0f;     // over-relaxation factor, used from the next iteration on

}  // namespace braxo
