// Pressure correction of a slab: the whole-slab correction along z, the slab's pressure-
// correction equation and the corrections of the velocities and of the pressure.
#pragma once

#include "util/per_run.hpp"

namespace braxo {

void COMPPP();

// The whole-slab corrections of the previous, this and the next slab ("ppbarl", "ppbarm",
// "ppbarn") and the parabolic correction "ppmmin". ppbarm carries from the tridiagonal solution
// of a slab's first iteration to its later iterations (and on to a slab whose solution is
// skipped); the others act only in the call that sets them.
struct WholeSlabCorrections {
  float ppbarl = 0.0f;
  float ppbarm = 0.0f;
  float ppbarn = 0.0f;
  float ppmmin = 0.0f;
};
inline WholeSlabCorrections whole_slab_corrections;
inline const PerRun pressure_correction_per_run{whole_slab_corrections};

}  // namespace braxo
