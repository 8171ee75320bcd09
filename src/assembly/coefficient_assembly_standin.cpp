// Stand-in for the coefficient assembly until it is built: the variable in hand becomes MPHI
// and INDVAR, as in the real assembly; nothing is assembled or solved, and the residual records
// and convergence flags are left as they are.
#include "assembly/coefficient_assembly.hpp"

#include "control/run_state.hpp"
#include "rundata/blocks.hpp"

namespace braxo {

void COMP(int32_t n) {
  MPHI = n;
  INDVAR = n;
}

}  // namespace braxo
