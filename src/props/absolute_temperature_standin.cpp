// Stand-in for ABSTMP until the property routines are built: the datum TEMP0 plus the value of
// the first phase's temperature variable TEMP1 in the cell (nothing when it is not stored), never
// below 0.001.
#include "props/absolute_temperature.hpp"

#include <algorithm>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

float ABSTMP(int32_t i) {
  float t = 0.0f;
  if (TEMP1 > 0 && TEMP1 <= NPHI && ISTOF(TEMP1) > 0) t = F[int64_t{L0F(TEMP1)} + i];
  return std::max(TEMP0 + t, 0.001f);
}

}  // namespace braxo
