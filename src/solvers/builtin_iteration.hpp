// The built-in iterative solution: SOLVER's general path for whole-field variables and for
// slabs with more than one row and column.
#pragma once

#include <cstdint>

namespace braxo {

// Debug switches of the variable being solved (SOLVER's debug window).
struct SolverDebug {
  bool dbg = false;   // the variable's debug window
  bool dbg1 = false;  // block-correction coefficients
  bool dbg2 = false;  // two-dimensional problems
  bool dbg3 = false;  // three-dimensional whole-field problems
};

// Prepares the equation set chosen in solver_set (boundary and periodic links, block systems),
// factorises it and iterates; the correction is left in the solution array. A problem with a
// single direction of more than one cell is solved exactly along it. `user_blocks`: the
// user-set block correction is switched on for this call. `header_written` is set when the
// monitor's table header was written.
void builtin_iteration(int32_t n, const SolverDebug& debug, bool user_blocks, bool& header_written);

}  // namespace braxo
