// Stand-in for what the neighbour coefficients need of the body-fitted method until it is built:
// the velocity resolutes BCURVE, the face velocities and the geometry items of the faces
// (non-orthogonal factors MFANPN, MFAEPE, MHPH; distances DHZPH, DZGPH). Cartesian and polar
// runs never reach them; a body-fitted run that does is stopped naming the routine or item.
#pragma once

#include <cstdint>
#include <string_view>

#include "bfc/body_fitted_slab.hpp"

namespace braxo {

// Velocity resolutes of direction NDIREC into the neighbour-value slabs.
inline void BCURVE(int32_t /*ndirec*/, bool /*dbg*/) { body_fitted_unavailable("BCURVE"); }

// The body-fitted geometry item ITEM of slab IZS into the store L.
inline void body_fitted_item(std::string_view item, int32_t /*izs*/, int32_t /*l*/) {
  body_fitted_unavailable(item);
}

}  // namespace braxo
