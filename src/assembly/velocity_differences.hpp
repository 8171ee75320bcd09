// Velocity differences and seam velocities for the velocity-derivative requests, on the
// direction tables, face tests and face distances of the cell-centre gradients.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The nine differences of the face values of U, V and W of phase IDX across every cell of slab
// IZ along the three grid directions of a body-fitted grid.
void GRDGEO(int32_t idx, int32_t iz);
// MODE 1 makes the seam stores UCW, UCE, VCW, VCE, WCW, WCE (NY values each); any other MODE
// turns the velocities of the first and last columns of slab IZ (slab stores at LU, LV, LW; 0
// for a component without a store) across the x-cyclic seam into them.
void FACVEL(int32_t mode, int32_t iz, int32_t lu, int32_t lv, int32_t lw);
// Backward difference of the field at LIN along direction P (1 north, 3 east, 5 high; M the
// opposite code) into LOUT, with the open side's difference next to a closed face.
void GRDNBR(int32_t p, int32_t m, int32_t lin, int32_t lout, int32_t iz);
// z gradient of a cell-centred field from its slabs IZ-1, IZ, IZ+1 at LLOW, LCUR, LHIGH.
void GRDROT(int32_t llow, int32_t lcur, int32_t lhigh, int32_t lout, int32_t iz);

// The seam stores of FACVEL (locations; 0 before MODE 1): UCW, UCE, VCW, VCE, WCW, WCE.
inline int32_t L0SEAM[6];
// Variable numbers of U0X, U0Y, U0Z (0 when the variable does not exist).
inline int32_t seam_velocity_variable[3];

// The locations GRDGEO reads, set by the velocity-derivative set-up of a body-fitted run (GXGENF
// at group 1 section 2): for phase 1 and 2 the whole-field stores of the Cartesian U, V and W (0
// when a component has no store; slab IZ at the location + NFM*(IZ-1)), and the current-slab
// stores of the nine velocity differences: dU along grid directions 1, 2, 3, then dV, then dW
// (0 for a difference not asked for).
inline int32_t derivative_velocity[3][4];
inline int32_t derivative_difference[10];
inline const PerRun velocity_differences_per_run{
    L0SEAM, seam_velocity_variable, derivative_velocity, derivative_difference};

inline void clear_derivative_requests() {
  for (auto& phase : derivative_velocity) {
    for (int32_t& l : phase) l = 0;
  }
  for (int32_t& l : derivative_difference) l = 0;
}

}  // namespace braxo
