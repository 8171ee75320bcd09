// Stand-in for OPPRNT of the multigrid library's driver layer until that layer is built.
#include "amg/operator_print.hpp"

#include "control/not_built.hpp"

namespace braxo {

void OPPRNT(const float*, const float*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
            int32_t, int32_t, int32_t, int32_t) {
  MODEL_NOT_BUILT("OPPRNT");
}

}  // namespace braxo
