// What the main loop checks of a run's sweeps besides its convergence rule: values that are not
// finite end the run (a diverged solution is no result, and its fields must not be saved over
// the last good ones). How the sweeps ended is told by control/run_endings.
#pragma once

#include <cstdint>

namespace braxo {

// After the slab's iterations in the slab-wise pass: the slab of every variable solved
// slab-wise, and (for the first cell) its residual sum. Notes the first value that is not
// finite (util/slab/non_finite_values.hpp).
void check_solved_slabs();

// At the end of a sweep (and at the end of the run's sweeps): when a value that is not finite
// was met, the message naming what held it (variable or formula statement), the sweep and the
// cell, and an error stop. The run's fields are then not saved (fields_may_be_saved()).
void stop_on_non_finite_values();

// False once the run met a value that is not finite: its end does not dump the fields.
bool fields_may_be_saved();

}  // namespace braxo
