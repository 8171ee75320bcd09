// The object count and the object number of every patch, which the object set-up (VRBBOX) leaves
// in the storage layout and the patch-wise MASK variable is indexed by: NVROBJ objects, and
// F(L0MSKX+IP) (OBJNUM, a real) the object number of patch IP. Kept here, below the objects, so
// that the patch-wise access reads them without reaching up. Per run: VRBBOX sets them afresh,
// clear_object_data() forgets them.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t NVROBJ = 0;  // objects
inline int32_t L0MSKX = 0;  // OBJNUM (0: not made)

}  // namespace braxo
