// End-of-step services of the collocated body-fitted method: the pressure force on the patches
// whose names begin with F, printed once a step, and the empty-space marking of the display
// fields outside every block at the last step.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The force components of the last PFRC call (each 0.0 while its switch LSG(11..13) is off).
struct PressureForce {
  float FX = 0.0f, FY = 0.0f, FZ = 0.0f;
};
inline PressureForce gbfs_force;
inline const PerRun pressure_force_per_run{gbfs_force};

// Sums s * P1 * (area vector of the patch face's direction) over the unblocked cells of every
// patch whose name begins with a capital F (s = +1 on north, east, high faces, else -1) and
// writes "  IIIIII  TIM  FX  FY  FZ  IS, TIME, Fx, Fy, Fz" to LUPRT. A direction whose area
// stores were not made (one cell across) adds 0.0.
void PFRC();
// Marks every cell outside the solution extents of all blocks as empty space: PRPS = VACPRP,
// VPOR = 0.0, each when stored. This undoes the link-layer exchange of the set-up.
void LUMBX();

}  // namespace braxo
