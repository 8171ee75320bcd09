// The immersed objects in the neighbour coefficients: the thin plates (PLTSRC) and the stand-in
// of the cut-cell areas, which a run with cut cells reaches and which stops it with "PBCAREA is
// not built yet" rather than leaving the areas unset.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"
#include "objects/object_data.hpp"
#include "objects/object_plates.hpp"
#include "objects/thin_plate_sources.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

// The cut-cell areas of face K of slab IZ into the store L.
inline void cut_cell_areas(int32_t iz, int32_t k, int32_t l) {
  MODEL_NOT_BUILT("PBCAREA");
  PBCAREA(IDMN, iz, k, l);
}

// The run has geometry objects.
inline bool geometry_objects() { return NVROBJ > 0; }
// The run has thin plates: plate objects of the model editor, or "PLT*" patches of the run data
// (which need no object) — either way the plates' faces must not conduct as fluid.
inline bool thin_plates_present() { return geometry_objects() || LPLTPA; }

}  // namespace braxo
