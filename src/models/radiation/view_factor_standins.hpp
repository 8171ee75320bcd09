// Stand-ins for the view-factor routines until they are built (the two-dimensional tracer VIEW2D
// and the deposition module's ray-casting routine GXVIEW). The zone routines call them where the
// exchange matrix has to be computed; each records its call and stops a real run with "<name> is
// not built yet". GXVIEW with MODE 0 (the matrix is already there: set-up only) returns, which
// lets a run that reads its matrix from RADI.DAT or a restart go on.
#pragma once

#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

// Fills RPNO and RFAC from two-dimensional view factors.
inline void VIEW2D() { MODEL_NOT_BUILT("VIEW2D"); }

// MODE 0: set-up only; 2: RFAC from the view factors in GVIEW; otherwise everything.
inline void GXVIEW(int32_t& mode) {
  if (mode == 0) return;
  MODEL_NOT_BUILT("GXVIEW");
}

}  // namespace braxo
