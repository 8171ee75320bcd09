// The algebraic-slip model (GXASLP): one continuous and any number of dispersed phases, the
// solved variables from 16 on whose names begin "PT", carried by one set of mixture velocity
// equations. Each dispersed phase slips relative to the continuous phase by the Stokes or the
// constant-drag law; the model finds per face the continuous-phase velocity whose upwinded
// phase fluxes add up to the mixture flux, and updates the phase fractions itself, cell by
// cell, at the end of each slab. It also supplies the mixture density and viscosity.
#pragma once

#include <cstdint>
#include <vector>

#include "models/two_phase/slip_laws.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Acts at group 1 sections 3 and 2, group 9 sections 1 and 6 and group 19 section 6.
void GXASLP();

struct AlgebraicSlipState {
  std::vector<int32_t> phase;  // variable numbers; the first is the continuous phase
  slip_laws::Constants law;
  float nu = 0.0f;
  bool active[3] = {false, false, false};  // x, y, z
  bool accel[3] = {false, false, false};   // acceleration taken in that direction
  bool buoy[3] = {false, false, false};    // and buoyancy added to it
  int32_t asm_first = 0, asm_last = 0;
  int32_t arel = 0, isum = 0, racc = 0, facl = 0, ilw0 = 0, oslb = 0, oswp = 0, ocel = 0,
          chng = 0, infl = 0, slps = 0, grvl = 0;
  int32_t vel0[3] = {0, 0, 0};  // "I_U0", "I_V0", "I_W0"
  int32_t grv[3] = {0, 0, 0};   // "GRVX", "GRVY", "GRVZ"
  // Work of the face solver, sized once at set-up: the slips and upwind fractions of one face.
  std::vector<float> r_first, r_second;
  std::vector<int32_t> order;
  std::vector<int32_t> old_loc;  // previous-time-step slab of each phase, found once per slab
  float last_residual = 0.0f;  // sum |net| of the last slab
};
inline AlgebraicSlipState algebraic_slip_state;
inline const PerRun algebraic_slip_per_run{algebraic_slip_state};

}  // namespace braxo
