// Convection fluxes and velocity-correction coefficients of one face direction, and the
// start-of-run fill of the whole-field convection fluxes.
//
// The face direction is the storage-state word NDIR: 1 north (+y, neighbour I+1), 3 east (+x,
// neighbour I+NY), 5 high (+z, the next slab). A slab store of a direction holds for each cell
// the value of its north, east or high face. The stores of the phase being assembled are those
// of the continuity stage (flux_state.hpp).
#pragma once

#include <cstdint>

namespace braxo {

// L holds the face velocities of direction NDIR on entry and the face fluxes on return: the added
// velocity VADD (a number, or a TLPX value for the user's), times the area store A, times the
// donor cell's density when LRHO, weighted by the phase's volume fraction when the stage asks,
// and 0.0 across a face next to a solid cell. MODE 3 is the z-staggered cell of W1 (the next
// slab's cells).
void CONVEC(int32_t l, float vadd, int32_t a, bool lrho, int32_t mode);
// Adds the added velocity VADD to the face velocities L.
void ADVEL(float vadd, int32_t l);
// Multiplies the face values L by the density of the donor cell chosen by the sign of LV.
void UPWDEN(int32_t l, int32_t lv);
// Wall plates of objects: the faces of a plate's cells get the factor 0.0 (or the object's
// porosity); LSKIP passes over the plates that have a porosity.
void POROBJ(int32_t ndir, int32_t ivar, int32_t l, bool lskip);
// Velocity-correction coefficients of direction NDIR: CP := D*A (donor density and volume
// fraction as the stage asks), CM the same seen from the low side, added into SP and SM.
void COEF(int32_t d, int32_t a, int32_t cp, int32_t sp, int32_t sm, int32_t lv, int32_t cm);
// The work slab handed to the user's routine at group 8: at section 8 it holds the fluxes of
// direction user_hook_direction (flux_state.hpp), copied there before the call and back after.
int32_t user_flux_store();
// Fills the whole-field convection-flux stores I1E..I2H of every slab before the first sweep.
void FILCNV();

}  // namespace braxo
