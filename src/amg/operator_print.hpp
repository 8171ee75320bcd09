// The coupled operator print of the multigrid library: a level's operator and right-hand side as
// labelled planes, one per coupling. Defined by a stand-in (operator_print_standin.cpp) that
// records its call and stops as not built yet, until the library's driver layer is built.
#pragma once

#include <cstdint>

namespace braxo {

void OPPRNT(const float* A, const float* S, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS,
            int32_t NC, int32_t NV, int32_t unit, int32_t IAR, int32_t ISTEP, int32_t JSTEP);

}  // namespace braxo
