// What the neighbour coefficients of the assembly take from the body-fitted method: the neighbour
// resolutes (BCURVE) and the slab records of geometry items and slab work stores by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "bfc/neighbour_resolutes.hpp"

namespace braxo {

// Store L := slab record IZS of the geometry item named `name` (MFAEPE, DHZPH, ...), or the
// current slab's body-fitted slab store of that name (MHPH, ...). An item the layout did not
// store, or a store this build does not fill, stops the run naming it: a stale buffer is never
// used.
void body_fitted_item(std::string_view name, int32_t izs, int32_t l);

// Store L := L times the metric ratio `item` (MFAEPE, MFANPN, MFAHPH) of slab IZSTEP, cell by
// cell, read from the item itself: no work slab of the assembly is touched, and the metric slabs
// MEPE.. are not relied on (with SYMBFC, MLENH uses them as work space). With `walls` the
// boundary line of the item's face (the last column of a non-cyclic slab for MFAEPE, the last
// row for MFANPN) keeps its value: the ratio of a face on the domain boundary is 0 (no mass
// crosses it), yet a wall there takes its friction or heat through the face's conductance. An
// item not stored stops the run.
void scale_by_face_ratio(int32_t l, int32_t item, bool walls = true);

}  // namespace braxo
