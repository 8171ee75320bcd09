// The body-fitted member of the built-in library: inflow and initial velocities given by their
// Cartesian components.
//
// A user stores UCRT, VCRT, WCRT (phase 1) or U2CR, V2CR, W2CR (phase 2), gives their COVAL or
// initial values on a patch and hands the patch to the library. GXBFC (group 1 sections 1 and 3,
// group 11 for patches "IBFC...", group 13 for patches "BFC...") turns the Cartesian vector into
// the mass flux per unit area through each boundary face or into the resolute along the grid
// direction of each staggered velocity. The patch values are formed in the first sweep, kept in
// the patch-wise mass-flow stores and reused from the second sweep on.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

void GXBFC();
// Y := UC*ex + VC*ey + WC*ez over the patch range, (ex, ey, ez) the unit vector of grid direction
// east (codes I1..I3 = 1 2 3), north (4 5 6) or high (7 8 9) at each cell of slab IZ, through the
// work slab LW (a negated location); a zero component leaves LW alone.
void BFCVFX(int32_t I1, int32_t I2, int32_t I3, float UC, float VC, float WC, int32_t IZ,
            int32_t Y, int32_t LW);

// F(val + cell) := sign*rho*(n . (uc, vc, wc)) over the patch range of slab IZSTEP, n the unit
// normal of each cell's face of patch type `type` (2 EAST .. 7 LOW) pointing along the grid
// direction of the patch (from the cell's low face to its high face, on a right-handed or a
// mirrored grid alike), sign -1 on the high-side faces (EAST, NORTH, HIGH) and +1 on the low
// side: the mass inflow per unit area through a boundary face. The caller has checked the type.
void bfc_face_mass_flux(int32_t type, float uc, float vc, float wc, float rho, int64_t val);

// The work slab DUMM that group 1 section 3 obtains (kept for the run).
inline int32_t bfc_entry_work_slab = 0;
inline const PerRun library_entry_per_run{bfc_entry_work_slab};

}  // namespace braxo
