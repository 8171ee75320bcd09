// Stand-in for the storage layout INDX until it is built: nothing is laid out beyond the guard
// words, so a run has no stored fields.
#pragma once

#include "rundata/layout/work_array.hpp"

namespace braxo {

// The layout reads initial fields from the restart file.
inline bool RSTON = false;

inline void INDX() { start_layout(); }

}  // namespace braxo
