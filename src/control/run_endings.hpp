// How a run's sweeps ended, said at the end of the run in the printed output and on the screen
// unit, so that a stop on residuals that no longer change is never taken for convergence.
//
// The sweep test (assembly/sweep_verdicts.hpp) passes a variable whose residual ratio is below
// 1, whose residual sum lies within the round-off of the field store, or whose smoothed ratio has
// stopped changing. A steady run ends with one of
//   " Converged in    301 sweeps: every residual ratio below 1"
//   " Converged in    301 sweeps to the precision of the field store"
//   " Stopped in    301 sweeps because the residuals stopped changing"
//   " Not converged in    301 sweeps: the residuals stopped changing"   (far above the precision
//                                                                         of the field store)
//   " Stopped in    301 sweeps before converging"         (an end asked for during the run)
//   " Not converged in    300 sweeps: largest residual ratio  1.234E+00 of U1"
//   " Ended in     60 sweeps: no variable solved"
//   " Ended after one sweep, which the sweep test does not judge"
//   " Ended the autopsy of saved fields: no variable solved"
// the second to the fifth followed by " Largest residual ratio  1.234E+00 of U1". The ratios and
// variables are those the test judged. Sweeps used up end as the test would have ended at the
// last of them. The test never judges a step's first sweep (its residuals are those of the fields
// before that sweep's solution), so a step of one sweep is neither converged nor out of sweeps.
// A transient run ends with a count of its time steps by the way each ended, with the first step
// that did not converge and its largest ratio.
#pragma once

#include <cstdint>

namespace braxo {

enum class SweepsEnding : uint8_t {
  converged,         // every residual ratio below 1
  at_precision,      // converged, some residuals at the round-off of the field store
  stopped_changing,  // stopped by residuals that no longer changed, without converging
  stalled,           // the same, some of them far above the round-off: not converged
  stopped_early,     // an end asked for during the run, before the test held
  not_converged,     // the sweeps used up
  nothing_solved,    // no variable solved, nothing judged
  not_judged,        // one sweep, which the test does not judge
};

struct StepEnding {
  SweepsEnding how = SweepsEnding::not_converged;
  int32_t variable = 0;  // the judged variable with the largest residual ratio (0: none)
  float largest = 0.0f;  // its ratio
};

// At the end of a sweep whose test held: the way its variables passed, by the verdicts of this
// sweep (a variable without one by its ratio; a ratio at or above 1 without a passing verdict
// was let through by an end asked for).
StepEnding passed_sweep();
// A time step whose sweeps ended without the test holding: asked to end, or used up. Used-up
// sweeps whose last sweep would have passed the test (`last_sweep_passed`) end as that sweep
// passed; otherwise by the last verdicts given.
StepEnding unpassed_sweeps(bool end_asked_for, bool last_sweep_passed);
// A time step of one sweep, not asked to end: nothing the test could judge.
StepEnding single_sweep();

// The run's tally, per run. A step's ending is noted at the end of its last sweep; a stall that
// its passing sweep could not bound (fixed references) is bounded by that last sweep.
void start_run_endings();
void note_step_ending(int32_t step, const StepEnding& ending);
// At the end of the run's solution: the steady run's line (`sweeps` made), the transient run's
// count of its steps, or the autopsy's line.
void report_run_ending(int32_t sweeps);

}  // namespace braxo
