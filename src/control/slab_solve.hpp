// The slab solve driver MSOLVE: the work of one iteration on one slab within one pass of a sweep.
//
// In the slab-wise pass (main_loop_pass 1) it computes the continuity fluxes, assembles and
// solves, in a fixed order, the scalars, the velocities and the slab-wise pressure correction of
// the slab. In a whole-field pass it assembles the slab's share of the coefficients of the pass
// variable MWHOLE, which the main loop then solves over the whole field.
#pragma once

#include <cstdint>

namespace braxo {

void MSOLVE();

// The coefficient pointers of phase 1 or 2 back to the copies the main loop kept at the run's
// start.
void restore_coefficient_pointers(int32_t phase);

}  // namespace braxo
