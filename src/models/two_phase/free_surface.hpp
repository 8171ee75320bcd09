// The free-surface model (GXSURF, switched on by SURF): the liquid fraction "SURN" of a one-fluid
// calculation is solved with the explicit convection of the old fraction "VFOL" as its source.
// The face values come from a second-order upwind scheme with the monotonised-central slope
// limiter and a time-step correction, so the surface stays sharp without over- or undershoots.
// At the first sweep of each time step SURN becomes the new VFOL and sets the material index of
// the fluid cells. The model also supplies patch coefficients and values: the transient term,
// the continuity coefficient and the liquid outflow of an exit patch.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Acts at group 1 sections 2 and 3, group 19 sections 1 and 3, group 8 sections 8 and 12 and
// group 13 sections 1, 2, 12 and 13.
void GXSURF();

// The limited face value of a face whose upwind cell U (value phi_u, width d_u) has the cell UU
// beyond it and the downwind cell D; v is the face velocity, dt the time step. Slopes are taken
// along the coordinate, so for v < 0 the cells stand in the order D, U, UU.
float free_surface_face_value(float phi_uu, float phi_u, float phi_d, float d_uu, float d_u,
                              float d_d, float v, float dt);

struct FreeSurfaceState {
  int32_t vfol = 0, surn = 0;                       // variable numbers
  int32_t cone = 0, conn = 0, conh = 0, area = 0;   // kept face fluxes, high-face carry
  int32_t volo = 0;                                 // cell volumes at the step start, per slab
  bool copy = false;                // SURN still to be copied into VFOL in this time step
  bool transient_by_patch = false;  // a TLPX coefficient patch supplies the transient terms
};
inline FreeSurfaceState free_surface_state;
inline const PerRun free_surface_per_run{free_surface_state};

}  // namespace braxo
