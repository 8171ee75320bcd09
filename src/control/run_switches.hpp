// Run-wide switches of run control that the print-outs read.
//
// Stand-in: only the words are declared here; the run-state defaults, the solution start-up and
// the main loop that set them come with run control.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

// Print-outs are suppressed (set by the main loop).
inline Logical NOPRIN;
// The strain (solid-stress) treatment is active: the run-wide copy of STRA made at start-up.
inline Logical STRAIN;

}  // namespace braxo
