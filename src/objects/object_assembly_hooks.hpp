// The immersed objects in the neighbour coefficients: the thin plates (PLTSRC) and the face
// areas of cut cells (PBCAREA).
#pragma once

#include <cstdint>

#include "objects/cut_cell_areas.hpp"
#include "objects/object_data.hpp"
#include "objects/object_plates.hpp"
#include "objects/thin_plate_sources.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

// The run has geometry objects.
inline bool geometry_objects() { return NVROBJ > 0; }
// The run has thin plates: plate objects of the model editor, or "PLT*" patches of the run data
// (which need no object) — either way the plates' faces must not conduct as fluid.
inline bool thin_plates_present() { return geometry_objects() || LPLTPA; }

}  // namespace braxo
