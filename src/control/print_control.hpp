// The main loop's three print-control words: set at the start of each time step and read at its
// end, they decide the field print-out. The steering menu and the monitor's end button set the
// first two true and the third false to force the print-out at the end of the step. The main
// loop reads the first two as the step's and the sweep's field-print flags.
#pragma once

#include "util/per_run.hpp"

namespace braxo {

inline bool step_print_words[3] = {false, false, false};
inline const PerRun print_control_per_run{step_print_words};

inline void force_field_print() {
  step_print_words[0] = true;
  step_print_words[1] = true;
  step_print_words[2] = false;
}

}  // namespace braxo
