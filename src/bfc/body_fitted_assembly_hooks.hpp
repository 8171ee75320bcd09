// Stand-in for what the neighbour coefficients need of the body-fitted method until it is built:
// the velocity resolutes BCURVE, the face velocities and the geometry items of the faces
// (non-orthogonal factors MFANPN, MFAEPE, MHPH; distances DHZPH, DZGPH). Cartesian and polar
// runs never reach them; a body-fitted run that does is stopped naming the routine or item
// (tests in record-only mode see the call, and the store is left as it is).
#pragma once

#include <cstdint>
#include <string_view>

#include "control/not_built.hpp"

namespace braxo {

// Velocity resolutes of direction NDIREC into the neighbour-value slabs.
inline void BCURVE(int32_t /*ndirec*/, bool /*dbg*/) { MODEL_NOT_BUILT("BCURVE"); }

// The body-fitted geometry item ITEM of slab IZS into the store L.
inline void body_fitted_item(std::string_view item, int32_t /*izs*/, int32_t /*l*/) {
  MODEL_NOT_BUILT(item);
}

}  // namespace braxo
