// How a run's sweeps ended, said at the end of the run in the printed output and on the screen
// unit, so that a stop on residuals that no longer change is never taken for convergence.
//
// Each time step ends as the sweep test judged the sweep it ends by (assembly/sweep_verdicts.hpp):
// the one in which the test held, else its last sweep that judged every variable; the step's
// table of residuals prints those same ratios. A steady run ends with one of
//   " Converged in    301 sweeps: every residual ratio below 1"
//   " Converged in    301 sweeps to the precision of the field store"
//   " Stopped in    301 sweeps because the residuals stopped changing"   (within their floors)
//   " Not converged in    301 sweeps: the residuals stopped changing"   (above them, or unbalanced)
//   " Stopped in    301 sweeps before converging"         (an end asked for during the run)
//   " Not converged in    300 sweeps: largest residual ratio  1.234E+00 of U1"
//   " Not converged in    300 sweeps: LSWEEP used up, no residual ratio judged"
//   " Ended in     60 sweeps: no variable solved"
//   " Ended after one sweep, which the sweep test does not judge"
//   " Ended the autopsy of saved fields: no variable solved"
//   " Not converged in    301 sweeps: the flow is choked at a pressure outlet"
// the second to the fifth followed by " Largest residual ratio  1.234E+00 of U1", the last by
// the outlet, its pressure and the cells at Mach 1 or more. The ratios and variables are those
// the test judged; the ratio named is the largest. Sweeps used up without the test's own stop
// have not converged, whatever the solver and whatever the last table holds. The test never
// judges a step's first sweep (its residuals are those of the
// fields before that sweep's solution), so a step of one sweep is neither converged nor out of
// sweeps. A transient run ends with a count of its time steps by the way each ended, with the
// first step of each way that did not converge and its largest ratio.
#pragma once

#include <cstdint>

namespace braxo {

enum class SweepsEnding : uint8_t {
  converged,         // every residual ratio below 1
  at_precision,      // converged, some residuals at the round-off of the field store
  stopped_changing,  // stopped by residuals that no longer changed, within their floors
  stalled,           // the same, some above their floors or unbalanced: not converged
  stopped_early,     // an end asked for during the run, before the test held
  not_converged,     // the sweeps used up
  nothing_solved,    // no variable solved, nothing judged
  not_judged,        // one sweep, which the test does not judge
  choked,            // the flow leaves through a pressure outlet at Mach 1 or more
};

struct StepEnding {
  SweepsEnding how = SweepsEnding::not_converged;
  int32_t variable = 0;  // the judged variable with the largest residual ratio (0: none)
  float largest = 0.0f;  // its ratio
};

// The end of a time step's sweeps, by the verdicts it ends by (sweep_verdicts.hpp): those of the
// sweep in which the test held, else the last given; `end_asked_for` when an end was asked for
// during the run, which stops the sweeps before the test held.
StepEnding step_ending(bool end_asked_for);
// A time step of one sweep, not asked to end: nothing the test could judge.
StepEnding single_sweep();

// The run's tally, per run. A step's ending is noted at the end of its last sweep.
void start_run_endings();
void note_step_ending(int32_t step, const StepEnding& ending);
// At the end of the run's solution: the steady run's line (`sweeps` made), the transient run's
// count of its steps, or the autopsy's line.
void report_run_ending(int32_t sweeps);

}  // namespace braxo
