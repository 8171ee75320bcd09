// The time steps of a transient run: their sizes from the time-fraction table of TLAST (or a
// TGRID statement when TLAST is TLPX), the checks of those settings at the run's start, and the
// time the steps reach.
//
// Sizes and times are worked in double precision from the settings as the run data write them:
// a float keeps seven digits, so a step taken as the difference of two fractions near 1 (0.999001
// - 0.999 of 1000 s) or a millisecond added to a time of 1000 s would lose most of its own. DT,
// DTL and TIM stay the floats the rest of the run reads, each the nearest to its double.
#pragma once

#include <cstdint>
#include <vector>

namespace braxo {

// Per run, from the start of its solution: the table the steps come from and where the steps
// have got to. The lead's home for per-run state takes this struct whole.
struct TimeStepRun {
  // The time-fraction table: each entry as the run data write it, or the float the run holds
  // where it has since changed the word (1-based; entry 0 unused).
  bool pairs = false;  // (count, size) pairs; else cumulative fractions, each the end of its step
  std::vector<double> fractions;
  std::vector<int64_t> pair_end;  // pairs: the last step of pair j (entry j of 1..pairs)
  // The time at the start of the step in hand, its size and the previous step's.
  double step_start = 0.0;
  double step = 0.0;
  double previous_step = 0.0;
};
inline TimeStepRun time_step_run;

// Start-up, second pass, after the formula statements are read: stops the run at its start,
// naming the setting, where its steps cannot be taken as written: LSTEP past the steps of the
// table (either form), a pair's step of 0 or less, TFIRST not below TLAST, no table for TLAST,
// TLAST TLPX without a TGRID statement (or a user's routine to set DT); says once where the
// steps the run takes end when that is not TLAST.
void check_time_step_settings();

// MAIN2's start: the table taken in, TIM at TFIRST, then at the end of step FSTEP - 1 (a run
// that continues another starts where it ended, its steps sized as in the whole run).
void start_time_steps();

// The start of step ISTEP: DT from the table (TLAST > 0) or the TGRID statement (TLAST TLPX);
// a step of 0 or less stops the run naming where it came from. TIM is set to the step's end for
// its stage-1 work.
void ask_time_step();
// After the stage-1 work, which may have changed DT: TIM at the step's end as the run takes it;
// `retaken` when the step is taken again, shorter (RESET), from the previous step's start.
void take_time_step(bool retaken);

// The size of step `step` (1-based) by the table, in seconds (TLAST > 0).
double table_step_size(int32_t step);

}  // namespace braxo
