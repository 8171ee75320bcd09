// The lift force that the vorticity of the continuous phase exerts on the dispersed phase
// (GXLIFT): per cell LF = CL * rho_c * RD * (Vrel x omega), once per slab iteration; at the
// "LIFT" source patches of the velocities the face value of the force times the face area and
// the distance between the cell centres, the continuous phase with one sign and the dispersed
// phase with the other. GXVORT makes and fills the vorticity stores of the continuous phase.
#pragma once

#include <cstdint>

#include "models/two_phase/force_fields.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Acts at group 1 section 1, group 19 section 11 and group 13 section 16, like GXINTP.
void GXLIFT();

// IPH 0 (phase 1 continuous) or 1; LOMGX..LOMGZ receive at group 1 section 1 and supply at
// group 19 section 11 the locations of the vorticity components.
void GXVORT(int32_t iph, bool parab, int32_t nx, int32_t ny, int32_t nz, int32_t& lomgx,
            int32_t& lomgy, int32_t& lomgz);

struct LiftForceState {
  int32_t iph = 0;  // 1: phase 2 is continuous
  force_fields::Relaxation relax[3];  // "LISU", "LISV", "LISW"
  int32_t cl = 0, uda = 0, uca = 0, vrlx = 0, vrly = 0, vrlz = 0, scon = 0, lfx = 0, lfy = 0,
          lfz = 0;
  int32_t omgx = 0, omgy = 0, omgz = 0;
  bool first_sweep = false;
  bool debug = false;
};
inline LiftForceState lift_force_state;

// GXVORT's work slab and the stored output variables "OMGX", "OMGY", "OMGZ" (0: not stored).
struct VorticityState {
  int32_t dwdy = 0;
  int32_t omg[3] = {0, 0, 0};
  int32_t stored[3] = {0, 0, 0};
};
inline VorticityState vorticity_state;
inline const PerRun lift_force_per_run{lift_force_state, vorticity_state};

}  // namespace braxo
