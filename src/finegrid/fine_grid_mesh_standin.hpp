// Stand-ins for the fine-grid meshes until the fine-grid embedding is built: the object set-up
// calls them only in a fine-grid run (LFGEM). Each records its call and stops a real run with
// "<name> is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// The grid of domain d, refined inside its parent domain p.
inline void FGMESH(int32_t /*d*/, int32_t /*p*/) { MODEL_NOT_BUILT("FGMESH"); }
// range := IXF IXL IYF IYL IZF IZL of the box XMIN XMAX YMIN YMAX ZMIN ZMAX in the grid of
// domain p (stand-in: left as the caller set it).
inline void FGRNGE(int32_t /*p*/, const float* /*box*/, int32_t* /*range*/) {
  MODEL_NOT_BUILT("FGRNGE");
}
// The face fractions of every domain.
inline void FGFRAC() { MODEL_NOT_BUILT("FGFRAC"); }
// The print-out of the domains.
inline void FGPRNB() { MODEL_NOT_BUILT("FGPRNB"); }

}  // namespace braxo
