// What the particles give to the gas: per step of each particle, SOURCE adds the parcel's mass,
// heat and momentum exchange (positive when the gas gains) to the stored source fields MASS,
// HEAT, MOMX, MOMY, MOMZ (each only when stored), under linear relaxation. The fields are scaled
// by the same relaxation at the start of every pass (IZFN25), so that with r = -DTFALS of a field
// it becomes (1 - r) old + r (sum of this pass); the source patches TRKMAS and TRKPAT bring them
// into the gas equations. In steady runs the parcel mass is a mass flow and the fields hold rates.
//
// Momentum: the parcel's momentum at the start of the step less that reached under drag alone,
// so body forces give no source; in a step where the velocity was not integrated (stubborn and
// lazy particles, a stuck or leaving particle, a stagnant one) only the mass it lost carries its
// momentum away. On polar grids the x and y amounts are turned into circumferential and radial
// ones; on body-fitted grids into the grid directions of the staggered locations.
//
// The residence field REST (steady runs, final pass, GRESTI not 0) gathers at each change of
// cell the time the particle spent in the cell it left: that particle's time (GRESTI its label),
// all particles' times (-1), or the particle volume fraction (-2).
#pragma once

#include <cstdint>

namespace braxo {

// SOURCE(MVSTAT, TRKTIM): MVSTAT the outcome of the step's move; TRKTIM the time the particle
// has spent in the cell where the step began, this step included.
void SOURCE(int32_t MVSTAT, float TRKTIM);
// GNSRFN: DELTAS times the field's relaxation factor added to stored field `field` at cell
// (IX, IY) of slab IZ; a MASS value never falls below 1E-10 in magnitude. Consecutive amounts to
// the same word are summed in double, the word holding their sum rounded to single precision.
void GNSRFN(int32_t field, int32_t IZ, int32_t IY, int32_t IX, double DELTAS);
// The sums of GNSRFN begin afresh: at the start of every pass.
void forget_running_sums();
// IZFN25: slab IZ of a source field scaled at the start of a pass: by 1 + DTFALS when DTFALS
// <= 0, else by 0.
void IZFN25(int32_t field, int32_t IZ);

// The volume of the structured cell of the loaded geometry (TRKCOM.CORNER).
float structured_cell_volume();

}  // namespace braxo
