// How a run's sweeps ended, said at the end of the run in the printed output and on the screen
// unit, so that a stop on residuals that no longer change is never taken for convergence.
//
// The sweep test (assembly/sweep_verdicts.hpp) passes a variable whose residual ratio is below
// 1, whose residual sum lies within the round-off of the field store, or whose smoothed ratio has
// stopped changing. A steady run ends with one of
//   " Converged in    301 sweeps: every residual ratio below 1"
//   " Converged in    301 sweeps to the precision of the field store"
//   " Stopped in    301 sweeps because the residuals stopped changing"
//   " Stopped in    301 sweeps before converging"         (an end asked for during the run)
//   " Not converged in    300 sweeps: largest residual ratio  1.234E+00 of U1"
// the second to the fourth followed by " Largest residual ratio  1.234E+00 of U1". A transient
// run ends with a count of its time steps by the way each ended, with the first step that did not
// converge and its largest ratio.
#pragma once

#include <cstdint>

namespace braxo {

enum class SweepsEnding : uint8_t {
  converged,         // every residual ratio below 1
  at_precision,      // converged, some residuals at the round-off of the field store
  stopped_changing,  // stopped by residuals that no longer changed, without converging
  stopped_early,     // an end asked for during the run, before the test held
  not_converged,     // the sweeps used up
};

struct StepEnding {
  SweepsEnding how = SweepsEnding::not_converged;
  int32_t variable = 0;  // the solved variable with the largest residual ratio (0: none)
  float largest = 0.0f;  // its ratio
};

// At the end of a sweep whose test held: the way its variables passed, by the verdicts of this
// sweep (a variable without one by its ratio; a ratio at or above 1 without a passing verdict
// was let through by an end asked for).
StepEnding passed_sweep();
// A time step whose sweeps ended without the test holding: asked to end, or used up.
StepEnding unpassed_sweeps(bool end_asked_for);

// The run's tally, per run.
void start_run_endings();
void note_step_ending(int32_t step, const StepEnding& ending);
// At the end of the run's solution: the steady run's line (`sweeps` made), or the transient
// run's count of its steps. Nothing when the steps could not converge by the test (a single
// sweep, or two in a transient step: the first never counts, the last is not tested).
void report_run_ending(int32_t sweeps);

}  // namespace braxo
