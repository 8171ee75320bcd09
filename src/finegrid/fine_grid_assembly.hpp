// The fine-grid and cut-cell corrections of the assembly, and a stand-in for the residual
// reference over all domains until the fine-grid solution is built: with one domain, none.
#pragma once

#include <cstdint>

#include "finegrid/cut_cell_terms.hpp"

namespace braxo {

// The total residual reference of variable n over all domains: with one domain, none.
inline float FGVRCF(int32_t /*n*/) { return 0.0f; }

}  // namespace braxo
