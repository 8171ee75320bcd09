// Stand-in for the restart reader until it is built: READFL reads nothing, so a restart finds a
// file of the current format without property, patch-wise or user storage.
#pragma once

#include <cstdint>

namespace braxo {

// MPHI = -1 the header; MPHI > 0 slab IZ of file variable MPHI into F(L0+1..); MPHI = 0 the
// tail of made storage. UNIT: minus the formatted file's unit, or the direct-access file's.
inline int READFL(int32_t /*l0*/, int32_t /*mphi*/, int32_t /*iz*/, int32_t /*unit*/) {
  return 0;
}

}  // namespace braxo
