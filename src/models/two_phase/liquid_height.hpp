// GXHOL: the liquid-height model. A liquid and a gas share one set of equations; the domain is
// cut into columns along the HOL direction, the liquid mass of every column is booked as it
// crosses side faces and open patches, and on update sweeps each column is refilled from its
// bottom (or its top) with exactly that mass, so that the level stays sharp. From the liquid
// fraction VFOL the model sets the material index PRPS, adds the density-change source of the
// continuity equation and gives the open patches of the volume-fraction equations their mass
// flow.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The words the model keeps between calls, for the whole run.
struct LiquidHeightState {
  int32_t direction = 0;        // |IHOLA|: 1 x, 2 y, 3 z columns; 0 not set
  bool from_top = false;        // IHOLA < 0: columns fill from the high end
  int32_t first_update = 1;     // B: steady runs, first sweep of the level updates
  int32_t period = 1;           // C: steady runs, update period in sweeps
  float rlx0 = 1.0f, rlx = 1.0f;
  float dth = 1.0f;             // the time step; 1 in steady runs
  float rho_liquid = 0.0f, rho_gas = 0.0f;
  int32_t vfol = 0, oldp = 0, wave = 0;   // variable numbers (0: not stored)
  // Column stores (locations before their first word).
  int32_t tmol = 0, molo = 0, lmol = 0, inou = 0, tliq = 0, voll = 0;
  int32_t columns = 0;
  int32_t slab_count = 0;       // slab iterations since the start of the step or sweep
  int32_t next_slab = 0;        // z: the next slab whose volumes LMOL takes in
  bool north_due = false, east_due = false, high_due = false, patches_due = false;
};
inline LiquidHeightState liquid_height_state;
inline const PerRun liquid_height_per_run{liquid_height_state};

void GXHOL();

}  // namespace braxo
