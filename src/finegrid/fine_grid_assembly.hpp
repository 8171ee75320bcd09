// The fine-grid and cut-cell corrections of the assembly, and a stand-in for the residual
// reference over all domains until the fine-grid solution is built: with one domain, none.
#pragma once

#include <cstdint>

#include "finegrid/cut_cell_terms.hpp"
#include "finegrid/domain_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

// The normalised residual found at the start of the last solution of variable n over all
// domains (the collocated method keeps its own in the same store); 0 when no store is made.
inline float FGVRCF(int32_t n) { return L0TOTFG == 0 ? 0.0f : F[L0TOTFG + ISOLF(n)]; }

}  // namespace braxo
