// The object count and the object number of every patch, which the object set-up (VRBBOX) leaves
// in the storage layout and the patch-wise MASK variable is indexed by: NVROBJ objects, and
// F(L0MSKX+IP) (OBJNUM, a real) the object number of patch IP. Kept here, below the objects, so
// that the patch-wise access reads them without reaching up. Per run: VRBBOX sets them afresh,
// clear_object_data() forgets them.
//
// The two switches of the objects that the storage layout sizes its stores by live here too.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline int32_t NVROBJ = 0;  // objects
inline int32_t L0MSKX = 0;  // OBJNUM (0: not made)

// The run has model-editor objects; set by the object set-up of the patch storage.
inline Logical OBJPRS;
// The run-wide cut-cell switch: the value of SEGMAL, copied by the patch storage.
inline Logical LCUTCL;
inline const PerRun object_numbers_per_run{NVROBJ, L0MSKX, OBJPRS, LCUTCL};

}  // namespace braxo
