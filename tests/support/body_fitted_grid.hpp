// A body-fitted grid for tests: the geometry items laid out by the storage start as a run lays
// them out (from a given word of F on, in core unless NFMAX is squeezed), the corners set through
// the access routines and every item computed by the two geometry passes.
#pragma once

#include <cstdint>

#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/scoped_word.hpp"

namespace braxo::testing_support {

// The grid words of an nx by ny by nz grid (NFM, the whole-field stride, is the caller's).
inline void body_fitted_grid_words(int32_t nx, int32_t ny, int32_t nz) {
  BFC = true;
  NX = nx, NY = ny, NZ = nz;
  NXNY = NXNYST = nx * ny;
  NXST = nx, NYST = ny;
  NXM1NY = (nx - 1) * ny;
  NXNYNZ = nx * ny * nz;
  if (TINY == 0.0f) TINY = 1.0E-30f;
  if (LENREC <= 0) LENREC = 16;
  STORWD[1] = nx > 1;
  STORWD[3] = ny > 1;
  STORWD[5] = nz > 1;
}

// Lays the items out from word `first` on (NFMAX as it stands, NFDIM when 0), the slab work
// stores and KUSER after them, without the count lines.
inline void lay_out_body_fitted_items(int32_t first) {
  if (NFMAX <= 0) NFMAX = NFDIM;
  start_layout();
  NFTOT = first;
  NFBFCS = first;
  {
    const ScopedWord quiet(NULLPR, Logical(true));
    BSTART();
  }
  NFBFCS = -1;
  NXNY = NXNYST;
  BINDEX(5);
  NXNY = NXNYST;
}

// Sets corner (i, j, k) (1-based) to corner(i, j, k, p) and runs both geometry passes.
template <class Corner>
void set_corners_and_geometry(Corner corner) {
  for (int32_t k = 1; k <= NZ + 1; ++k) {
    for (int32_t i = 1; i <= NX + 1; ++i) {
      for (int32_t j = 1; j <= NY + 1; ++j) {
        float p[3];
        corner(i, j, k, p);
        SETXYZ(XCORNR, YCORNR, ZCORNR, i, j, k, p[0], p[1], p[2]);
      }
    }
  }
  BGEOM(1);
  BGEOM(2);
}

}  // namespace braxo::testing_support
