// The work that the built-in library does itself at the stages of group 19: the stop file and
// the run-time limit, the named-data print commands, the dumps, the piston history and plot,
// the mixture velocity and particle pressure, the Mach-number and slip stores, and the
// arrival-time field GXARRT.
#pragma once

#include <cstdint>

namespace braxo {

// Group 1: the arrival-time set-up; group 19: the arrival-time update of the current slab.
void GXARRT();

// Group 19 stages (the dispatcher state gives the section).
void stage_mixture_velocity();       // section 4, two-phase runs
void stage_mach_and_slip();          // section 5 (PARAB) or 6
void stage_sweep_dumps();            // section 6, last slab
void stage_finish_of_sweep();        // section 7
void stage_finish_of_step();         // section 8

// The run-time limit's clock: elapsed seconds of a monotonic clock (tests install theirs).
inline double (*library_clock)() = nullptr;  // lives for the process

// Per-run words of the stage actions (the run-time origin, the print-command count, the piston
// tables); cleared at group 1 section 1.
void reset_stage_actions();

}  // namespace braxo
