// Stand-ins for the interface-link routines that the transfers, the restart step and the result
// files use until the links are built: the header pointer of link set 1, the record reader
// GETSTF (the plain read of the 13 words; the velocity adjustment of a staggered variable is
// not built, and no caller of this family asks for it) and the ghost values of the correction
// array FGFLXC, which records its call and stops a real run.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// Header of each link set: F(L0STLN+1) the record count, F(L0STLN+2) the record length; the
// records follow. Only set 1 is used; 0 while no link store exists.
inline int32_t L0STLN[2];

// The record at F(l+1..l+13), each word the integer part of the real plus 0.1.
inline void GETSTF(int32_t l, int32_t (&o)[14], int32_t /*ivar*/) {
  o[0] = 0;
  for (int32_t k = 1; k <= 13; ++k) o[k] = static_cast<int32_t>(F[l + k] + 0.1f);
}

inline void FGFLXC() { MODEL_NOT_BUILT("FGFLXC"); }  // ghost values of the correction array

}  // namespace braxo
