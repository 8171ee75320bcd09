// The coupled algebraic multigrid solver's entry from SOLVER.
#pragma once

#include <cstdint>

namespace braxo {

// The coupled multigrid solution of the variable being solved, at (group 8, section 14).
void MIGGR(int32_t group, int32_t section);

}  // namespace braxo
