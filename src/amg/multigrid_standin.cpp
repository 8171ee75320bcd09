// Stand-in for the coupled multigrid solver until it is built: it solves nothing and clears
// USER, so that SOLVER solves the variable with its built-in method. At the start of the run
// (group 1 section 3) it asks the run-time monitor to poll at every call, as the solver does.
#include "amg/multigrid.hpp"

#include "solvers/solver_state.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {

void MIGGR(int32_t group, int32_t section) {
  USER = false;
  if (group == 1 && section == 3) MONPOL = 1;
}

}  // namespace braxo
