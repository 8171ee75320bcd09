// Stand-in for the thin-plate resistances of the immersed objects in the neighbour coefficients
// until the objects are built: without objects it is never reached; a run that reaches it stops
// with "PLTSRC is not built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "objects/object_plates.hpp"

namespace braxo {

// The run has geometry objects.
inline bool geometry_objects() { return !object_list.empty(); }

// Plate resistance terms of face NDIREC into the coefficient store L (cell widths DX).
inline void PLTSRC(int32_t /*ndirec*/, int32_t /*l*/, int32_t /*dx*/) { MODEL_NOT_BUILT("PLTSRC"); }

}  // namespace braxo
