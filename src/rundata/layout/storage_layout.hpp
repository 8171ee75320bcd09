// Stand-in for the storage layout INDX until it is built: only the patch and COVAL storage with
// the grid fractions is laid out (so the run-data file is read to the end of the run's records,
// as far as a run without body-fitted or x-cyclic records has them); a run has no stored fields.
#pragma once

#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_storage.hpp"

namespace braxo {

// The layout reads initial fields from the restart file.
inline bool RSTON = false;

inline void INDX() {
  start_layout();
  INDPAT();
}

}  // namespace braxo
