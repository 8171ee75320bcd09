// The sweep test's verdict on each solved variable, given at the variable's last slab of a sweep
// (a cut-cell variable solved over the whole field: after that solution).
//
// The test judges each residual ratio as the run prints it: the residual sum over its reference,
// the reference lifted to the residual's round-off floor where it lies below it
// (residual_floor.hpp). A variable passes
// - when its residual lies below its own reference (a ratio below 1);
// - at the precision of the field store: its residual lies below the floor (a ratio below 1 only
//   by the lifted reference), its field has stopped moving (its largest change a sweep at the
//   round-off of its values, or without drift), and the residual has settled there, the more surely the nearer it lies to the
//   floor: below its settled level (a tenth of the floor: residual_floor.hpp) settled, below
//   STEADY_LEVELS times that surely within SETTLED_TREND a sweep, above it within STEADY_TREND,
//   still, or repeating itself (below). The floor bounds what round-off alone can leave, and is a
//   generous bound: settled fields measure a tenth to a quarter of it. A residual still falling
//   below it is a field still converging (a plate conducting a little heat between large
//   temperatures leaves a tenth of its heat flow unbalanced at the floor), and only once it has
//   stopped falling is it the field store's. Nor is a residual whose cells' residuals add up to an
//   imbalance beyond round-off, unless that lies within RESREF itself or within the balance's own
//   floor (the round-off of the terms that do not cancel between cells): beyond what residuals of
//   either sign add up to (COHERENCE_SPREAD/sqrt(N) of their magnitudes over N cells), or still
//   moving with a trend beyond STEADY_TREND a sweep. Round-off leaves residuals of either sign, a
//   field short of its solution of one, and their sum is the heat or mass that the balance
//   misses; a field re-rounded about its solution leaves the balance of a conservative equation
//   as it is, so a balance that falls steadily is a field still converging (a conducting block
//   that floats in a channel can hold a tenth of its heat flow that way, its residual still
//   within the floor its large conductances give, and its balance falling by a per cent a sweep);
// - from the tenth part of the sweeps on (in a steady run whose field starts where an earlier run
//   left it, once its own record of SETTLING_SWEEPS residuals tells), when its residual has
//   stopped changing: with its ratio at or above 1, when smoothed it moved by less than 1E-5 of
//   itself from the sweep before and
//   its trend does not surely lie beyond STEADY_TREND (a residual that swings while it falls
//   crosses its smoothed value, which then stands still for a sweep), or it holds (a field solved
//   again every sweep is re-rounded and jitters by more than 1E-5, without a trend); with its
//   balance beyond round-off, when it holds. It holds when it repeats itself, or a cycle of two
//   sweeps, to 1E-5 over six sweeps, or holds still.
// The residual itself, not its ratio, is watched: a reference that SELREF forms from the same
// flows as the residual falls with it, and the ratio of a field still converging can hold still.
// Smoothed: by a tenth a sweep, from the step's first sweep. The trend of a residual is the
// least-squares slope of its logarithm over its last SETTLING_SWEEPS sweeps (in this time step),
// known to within twice its standard error. Settled: the trend may lie within SETTLED_TREND a
// sweep of 0 (a field converging below its floor falls by several per cent a sweep; jitter about
// a level has no trend, however large its scatter). Steady, and still: the trend surely lies
// within STEADY_TREND, and STILL_TREND, a sweep of 0 (a residual that falls slowly through its
// scatter is neither; a stall that ends the run must be still). Steady is also told over the
// last STEADY_SWEEPS sweeps: a residual that jitters by several per cent a sweep about its level
// leaves the trend of SETTLING_SWEEPS sweeps too unsure to lie surely within STEADY_TREND.
//
// The verdicts of the sweep in which the test held are kept for the end of the time step and its
// table of residuals: the step ends as that sweep stood, and the table shows those ratios, so the
// ending and the table agree. A step whose sweeps end otherwise (used up, or an end asked for)
// ends as the last sweep that judged every variable stood (a last sweep that stops solving before
// the last variable's pass judges only some of them): every ratio below 1, at the precision of
// the field store, stopped on residuals that no longer changed (near their floor, or far above
// it: not converged), or not converged.
#pragma once

#include <cstdint>

namespace braxo {

enum class SweepVerdict : uint8_t {
  failed,            // the variable holds the run back
  below_one,         // residual below its own reference
  at_precision,      // residual settled within its round-off floor, above its own reference
  stopped_changing,  // residual stopped changing, its ratio at or above 1 or its balance not held
};

struct VariableVerdict {
  int32_t step = 0, sweep = 0;  // when it was given (0: not in this run)
  float ratio = 0.0f;           // the residual ratio judged, as the table prints it
  float reference = 0.0f;       // the reference it is judged against (RESREF, or the floor)
  bool lifted = false;          // the reference is the floor
  float residual = 0.0f;        // the residual sum: the ratio times its reference
  float floor = 0.0f;           // the residual's round-off floor (0: not measured)
  bool unbalanced = false;      // its cells' residuals add up to an imbalance beyond round-off,
                                // or to one still moving
  SweepVerdict verdict = SweepVerdict::failed;
};

// At the start of a run's solution: no verdict yet.
void clear_sweep_verdicts();

// The sweep test's verdict on variable n, whose residual ratio over RESREF of the sweep is `ratio`
// (the residual over TINY + RESREF; with RESREF 0 or less the stand-in the tables print), its
// residual sum in its own units `residual` (NaN where not known: the ratio times TINY + RESREF)
// and the signed sum of its cells' residuals over RESREF `net` (NaN where it is not known).
// Given and kept for the current time step and sweep; the first sweep of a step is never passed
// (its residuals are those of the fields before any solution of the step). A variable whose
// RESREF is 0 or less never passes by its ratio: only its residual's stopping to change ends it.
const VariableVerdict& judge_residual(int32_t n, float ratio, float net,
                                      float residual = __builtin_nanf(""));

// The judge-and-record step, the same for every solved variable: variable n is judged on its
// residual ratio over RESREF `ratio` and balance `net` (judge_residual); the smoothed ratio of the
// table L0TTLS follows (the first sweep's ratio, then from the tenth part of the sweeps on a tenth
// of each sweep's); `entry` (the ratio entry, nullptr where a method reports the ratio) takes the
// ratio judged, as the tables print it; and the sweep flag ENUFSW keeps whether every variable
// judged so far passed.
const VariableVerdict& judge_and_record(int32_t n, float ratio, float net, float* entry,
                                        float residual = __builtin_nanf(""));

// The policy the verdict follows: what the sweep test knows of a variable in a sweep, and the
// table of rules that turns it into a verdict, the first rule that applies deciding.
struct VerdictEvidence {
  bool first_sweep = false;    // the step's first sweep: residuals of the fields before solution
  bool below_own = false;      // residual below its own reference (RESREF > 0, a ratio below 1)
  bool within_floor = false;   // a ratio below 1 over the reference lifted to the floor
  bool settled = false;        // the residual has settled enough for its level below the floor
  bool unbalanced = false;     // its cells' residuals add up to an imbalance, or one still moving
  bool fields_settled = false; // its field's largest change a sweep at round-off or without trend
  bool fields_unresolved = false;  // at a level warned of, its field settled without trend but
                                   // still wandering a sweep beyond round-off and 1E-3 of its
                                   // range; or a velocity settled where the level leaves the
                                   // forces that move it unresolved
  bool stall_window = false;   // from the tenth part of the sweeps on (a field carried into a
                               // steady run: from SETTLING_SWEEPS on), past the first two
  bool stalled = false;        // stopped changing: above 1, stopped or held; below, unbalanced
                               // and held, or settled with its field unresolved
};
struct VerdictRule {
  const char* what;
  bool (*applies)(const VerdictEvidence&);
  SweepVerdict verdict;
};
inline constexpr VerdictRule VERDICT_POLICY[] = {
    {"a step's first sweep is never passed", [](const VerdictEvidence& e) { return e.first_sweep; },
     SweepVerdict::failed},
    {"below its own reference", [](const VerdictEvidence& e) { return e.below_own; },
     SweepVerdict::below_one},
    {"settled within its round-off floor, its field still, balanced",
     [](const VerdictEvidence& e) {
       return e.within_floor && e.settled && e.fields_settled && !e.fields_unresolved &&
              !e.unbalanced;
     },
     SweepVerdict::at_precision},
    {"stopped changing, from the tenth part of the sweeps on",
     [](const VerdictEvidence& e) { return e.stall_window && e.stalled; },
     SweepVerdict::stopped_changing},
    {"otherwise it holds the run back", [](const VerdictEvidence&) { return true; },
     SweepVerdict::failed},
};
SweepVerdict verdict_by_policy(const VerdictEvidence& e);

// The test's measures (above).
inline constexpr float COHERENCE_SPREAD = 3.0f;
inline constexpr float STALLED = 1.0E-5f;
inline constexpr float SETTLED_TREND = 1.0E-2f;
inline constexpr float STEADY_TREND = 1.0E-3f;
inline constexpr float STEADY_LEVELS = 2.5f;
inline constexpr float STILL_TREND = 1.0E-4f;
inline constexpr int32_t SETTLING_SWEEPS = 30;
inline constexpr int32_t STEADY_SWEEPS = 4 * SETTLING_SWEEPS;

// The verdict given to variable n in the current time step and sweep; nullptr when none was.
const VariableVerdict* sweep_verdict(int32_t n);
// Variable n's residual over RESREF as its latest verdict of this time step judged it, the ratio
// entry (TTRSOF) where it has none. Whether a variable is solved again follows RESREF: a residual
// within its floor may still be a field converging, which only its solution takes on.
float ratio_over_resref(int32_t n);
// The verdict variable n's time step ends by: the one of the sweep in which the test held, once
// it held (keep_passing_verdicts), else the one of the last sweep of this time step that judged
// every variable; nullptr when none was given in that sweep.
const VariableVerdict* ending_verdict(int32_t n);
// The test held at the end of this sweep: its verdicts are the step's.
void keep_passing_verdicts();
// Whether the test held in the current time step (keep_passing_verdicts): a step whose sweeps
// reach LSWEEP without it has not converged, whatever its last table holds.
bool test_held_this_step();

// Whether a stall lies far above its floor: the residual settled more than FAR_ABOVE_FLOOR times
// the round-off floor of its equation, or its cells' residuals add up to an imbalance beyond
// round-off. Its balance does not hold to the precision the field store gives: the run has not
// converged. Within that factor the field has settled near the floor (a solver that re-rounds a
// field every sweep keeps a residual a few times the floor); where the floor is not measured,
// nothing tells.
inline constexpr float FAR_ABOVE_FLOOR = 10.0f;
inline bool far_above_floor(const VariableVerdict& v) {
  return v.unbalanced || (v.floor > 0.0f && v.residual > FAR_ABOVE_FLOOR * v.floor);
}

// A variable whose verdict waits for its whole-field solution, which measures the residual of the
// equations it solves; taking it ends the wait.
void defer_sweep_verdict(int32_t n);
bool take_deferred_verdict(int32_t n);

// A method that solves variable n by equations of its own reports it to the sweep test, once a
// sweep, after the test has read the slabs:
// - the ratio its own equation measured, which the test judges instead of the ratio entry: the
//   multi-block and collocated methods raise the entry of their Cartesian velocity components
//   (the collocated method also of the pressure) to 1.1 so that every sweep solves them, and
//   the entry would never let the test hold;
// - or that the variable is derived from others (the grid-direction velocities of those methods,
//   formed from the Cartesian components), which leaves it out of the test: its entry of 1.1 is
//   no residual of any equation.
void note_method_ratio(int32_t n, float ratio);
void note_derived_variable(int32_t n);
struct MethodReport {
  bool derived = false;
  float ratio = 0.0f;
};
// The report on variable n made in this time step in this sweep or the one before; nullptr when
// none was: the test then judges the ratio entry.
const MethodReport* method_report(int32_t n);

// Whether the verdicts keep their bookkeeping: the floors measured from the slabs and the fields
// watched. On, unless the environment of the process sets BRAXO_VERDICT_BOOKKEEPING to 0 (read at
// the start of each run's solution), which the sweep's benchmark does to measure what it costs;
// off, no reference is lifted and no field watched.
bool verdict_bookkeeping();

// Whether the sweep now running sums the flow totals (TOTFLO of each solved variable, the inflow
// totals of the continuity stage): where SELREF forms the residual references from them.
bool flow_totals_summed();

}  // namespace braxo
