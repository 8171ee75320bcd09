// The main solution loop MAIN2: time steps, within them sweeps, within a sweep the passes (the
// slab-wise pass and one pass for each variable solved whole-field), within a pass the domains,
// within a domain the IZ slabs from low to high, and within a slab the iterations, in which the
// slab's properties are refreshed and its equations assembled and solved by MSOLVE. After the
// slabs of a pass the pass variable is solved over the whole field. At the stage boundaries the
// stored-value statements run and the dispatcher is called at group 19.
#pragma once

#include <cstdint>

namespace braxo {

// The solution of one run; result 0.
int MAIN2();

// The length-scale variable ILTLS becomes stored-only: its SOLUTN word 2 and its mark in the
// solved-variable list negated (it keeps its place in the per-solved-variable tables).
void stop_solving_length_scale();

// The inter-phase pair of variable m in a two-phase run: 1 when m is the first-phase member
// whose solved partner m+1 is solved with it, 2 when m is that partner, 0 for no pair. Phase
// fractions (9..11) never pair, velocities (3..8) not with EQUVEL.
int32_t inter_phase_pair(int32_t m);

// The Cartesian velocity components of a body-fitted grid are due after the variable INDVAR:
// P1, R1, R2 or the potential POT, every NCRT-th sweep.
bool cartesian_velocities_due();

}  // namespace braxo
