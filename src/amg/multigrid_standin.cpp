// Stand-in for the coupled multigrid solver until it is built: it solves nothing and clears
// USER, so that SOLVER solves the variable with its built-in method.
#include "amg/multigrid.hpp"

#include "solvers/solver_state.hpp"

namespace braxo {

void MIGGR(int32_t /*group*/, int32_t /*section*/) { USER = false; }

}  // namespace braxo
