// The facet table of the current object: NFACQ quadrilateral facets, facet K given by its four
// corner points (x, y, z each) at F[L0FACQ + 12*(K-1) + 1 .. + 12]. The object set-up fills both
// words; the geometry routines read them.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t NFACQ = 0, L0FACQ = 0;

}  // namespace braxo
