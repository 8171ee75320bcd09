// Stand-in for the body-fitted pressure-correction update until it is built: the equations are
// left as they are and only the residual of the current equation set is recomputed.
#include "bfc/pressure_correction.hpp"

#include "solvers/residuals.hpp"

namespace braxo {

void BPCOEF(int32_t dimension, int32_t /*itrn*/, float /*relax*/, bool /*prflag*/) {
  if (dimension == 3) {
    RESID3();
  } else {
    RESID2();
  }
}

}  // namespace braxo
