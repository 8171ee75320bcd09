// Run-wide switches of run control that the print-outs read.
//
// The solution start-up sets them at each run's start; the main loop changes NOPRIN.
#pragma once

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Print-outs are suppressed (set by the main loop).
inline Logical NOPRIN;
// The strain (solid-stress) treatment is active: the run-wide copy of STRA made at start-up.
inline Logical STRAIN;
inline const PerRun run_switches_per_run{NOPRIN, STRAIN};

}  // namespace braxo
