// Stand-ins for the thin-plate resistances and the cut-cell areas of the immersed objects in the
// neighbour coefficients until the objects are built: without objects and cut cells they are
// never reached; a run that reaches them stops with "PLTSRC is not built yet" or "PBCAREA is not
// built yet".
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "objects/object_plates.hpp"
#include "rundata/layout/layout_state.hpp"

namespace braxo {

// The cut-cell areas of face K of slab IZ into the store L: cut cells are not built, so a run
// with them is stopped here rather than left with the areas unset.
inline void cut_cell_areas(int32_t iz, int32_t k, int32_t l) {
  MODEL_NOT_BUILT("PBCAREA");
  PBCAREA(IDMN, iz, k, l);
}

// The run has geometry objects.
inline bool geometry_objects() { return !object_list.empty(); }

// Plate resistance terms of face NDIREC into the coefficient store L (cell widths DX).
inline void PLTSRC(int32_t /*ndirec*/, int32_t /*l*/, int32_t /*dx*/) { MODEL_NOT_BUILT("PLTSRC"); }

}  // namespace braxo
