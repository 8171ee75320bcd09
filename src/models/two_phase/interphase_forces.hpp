// The friction-driven force between a continuous and a dispersed phase (GXINTP): once per slab
// iteration a friction coefficient field from the slip speed of the phases, the continuous
// density and the coefficient option CPIP; at the "INTP" source patches of the velocities the
// face force of the dispersed fraction's difference across each face, handed to the equation as
// the value of a patch source whose coefficient is TINY.
#pragma once

#include <cstdint>

#include "models/two_phase/force_fields.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Acts at group 1 section 1 (set-up), group 19 section 11 (the coefficient field) and group 13
// section 16 (the forces of an "INTP" patch); does nothing elsewhere.
void GXINTP();

// The words GXINTP keeps for the run: the phase roles, the relaxation fields and the stores.
struct InterphaseForceState {
  bool phase1_continuous = true;
  force_fields::Relaxation relax[3];  // "IPSU", "IPSV", "IPSW"
  int32_t cp = 0, dpc = 0, dr = 0, scon = 0, sdis = 0, vrel = 0;
  bool first_sweep = false;
  bool debug = false;
};
inline InterphaseForceState interphase_force_state;
inline const PerRun interphase_forces_per_run{interphase_force_state};

}  // namespace braxo
