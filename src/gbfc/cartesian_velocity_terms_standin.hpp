// Stand-ins for the terms of the Cartesian-velocity option that are not built yet: the
// second-order corrections on CONM patches, the buoyancy source, the
// cross-diffusion gradients and the end-of-slab face-velocity adjustment. Each records its call and stops a
// real run with "not built yet".
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/not_built.hpp"

namespace braxo {

// Second-order upwind or central corrections on patches named CONM.. (entered at every call).
inline void SOUDGR() { MODEL_NOT_BUILT("SOUDGR"); }
// Buoyancy value of a BUOY.. patch for UC1, VC1, WC1 and their second-phase kin.
inline void BUOYGR(bool /*bfc*/, bool /*cartes*/, int32_t /*nx*/, int32_t /*ny*/) {
  MODEL_NOT_BUILT("BUOYGR");
}
// Cell gradient by octant reciprocal bases and its face products for face code CODE of slab IZ;
// d holds the nine derivative locations D1..D9.
inline void OCTGRD(const int32_t (&/*d*/)[9], int32_t /*code*/, int32_t /*iz*/) {
  MODEL_NOT_BUILT("OCTGRD");
}
// Stands in for LSLDFC of the end-of-slab adjustment family until it is built: true when the
// material index PRPS is stored and at least SOLPRP at cell c = (IX-1)*NY + IY of the current
// slab or at c + IOFF of its storage (NFM for the high slab).
inline bool LSLDFC(int32_t IX, int32_t IY, int32_t IOFF) {
  if (PRPS <= 0 || !LSTORD(PRPS)) return false;
  const int32_t l = L0F(PRPS) + (IX - 1) * NY + IY;
  return F[l] >= SOLPRP || F[l + IOFF] >= SOLPRP;
}
// The interpolated face velocity of face variable IVAR (U1, V1, W1) into "SUu" ("SUv", "SUw").
inline void CADJVL(int32_t /*ivar*/) { MODEL_NOT_BUILT("CADJVL"); }

}  // namespace braxo
