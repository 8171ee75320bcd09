// The sweep test's verdict on each solved variable, given at the variable's last slab of a sweep
// (a variable solved over the whole field after that solution) and again at the sweep's end, by
// the fields the sweep leaves, and the sweep flag ENUFSW, which this module alone writes.
//
// One principle decides: a run has converged when more sweeps would not change its answer, as far
// as the test can tell. The residuals tell first. A residual below its reference RESREF (a ratio
// below 1) is the user's statement that what remains no longer matters: "every residual ratio
// below 1". A residual also has a round-off floor (residual_floor.hpp), what the rounding of its
// terms leaves in it however exact the field; where RESREF lies below that floor, the residual
// cannot tell how far the field still is from its answer, and the fields tell instead
// (field_watch.hpp): each moves by less each sweep, at a rate that gives what it has still to
// move. Such a residual passes once it lies within its floor, every solved field's remaining
// change lies within the field's own round-off, and its balance (the signed sum of its cells'
// residuals: the heat or mass it misses) closes: "to the precision of the field store". What no
// sweep changes any longer ends the run as well: a residual whose own record shows it has stopped
// changing (residual_record.hpp) stops it, where the test does not hold.
//
// So a variable's verdict, the first rule of VERDICT_POLICY that applies deciding:
// - a time step's first sweep never passes (its residuals are those of the fields before any
//   solution of the step);
// - a residual of exactly 0 over a reference above 0 is exact: it passes (a residual 0 over a
//   reference 0 tells nothing: its ratio is not known, and only the rules below may pass it);
// - below its own reference: it passes (below_one);
// - within its floor, every field still and its balance closed: it passes (at_precision);
// - stopped changing: it no longer holds the run back (stopped_changing); the run's ending then
//   says whether the residual lay within its floor with its balance closed ("Stopped": the
//   fields still wander, as a pressure level the store cannot resolve makes them) or not ("Not
//   converged": a residual above its floor, one whose floor is not measured, or an open balance);
// - otherwise it holds the run back (failed).
// A user's RESREF of 0 or less (or RESFAC 0) asks for no convergence: it never passes, and only
// its stopping to change ends it. A reference SELREF forms from a RESFAC above 0 asks for one
// even where it came out 0 (no flows to form it from): it is raised to the floor like any other.
//
// A balance closes when it lies within RESREF, or within BALANCE_CLOSURE of the flows through the
// boundary it carries (its patches' nett sources, those of cells a patch holds at a value, and in
// a time step what the step stores), or, where no flow crosses that boundary, within its own
// round-off (residual_floor.hpp; for a residual within its floor also what its cells' residuals
// of either sign add up to). Where flows cross it but lie within that round-off while its field
// lies flat at a level that rounds away every change its equation asks (level_warnings.hpp), the
// store cannot tell whether the balance misses them: it is not closed, and the run says so;
// where the field shows them, it is judged as where no flow crosses. A level
// that costs the store the resolution of the flows through the patches that fix the pressure
// keeps P1's balance from closing however it lies.
//
// The verdicts of the sweep in which the test held are kept for the end of the time step and its
// table of residuals: the step ends as that sweep stood, and the table shows those ratios. A step
// whose sweeps end otherwise (used up, or an end asked for) ends as the last sweep that judged
// every variable stood.
#pragma once

#include <cstdint>

namespace braxo {

enum class SweepVerdict : uint8_t {
  failed,            // the variable holds the run back
  below_one,         // residual below its own reference (or exact)
  at_precision,      // residual within its round-off floor, every field still, balance closed
  stopped_changing,  // residual stopped changing without passing
};

struct VariableVerdict {
  int32_t step = 0, sweep = 0;  // when it was given (0: not in this run)
  float ratio = 0.0f;           // the residual ratio judged, as the table prints it
  float reference = 0.0f;       // the reference it is judged against (RESREF, or the floor)
  bool lifted = false;          // the reference is the floor
  bool left_by_solution = false;  // the residual the sweep's solution left, not its start's
  float residual = 0.0f;        // the residual sum: the ratio times its reference
  float floor = 0.0f;           // the residual's round-off floor (0: not measured)
  bool within_floor = false;    // the residual lies within its floor
  bool balance_closed = true;   // its balance closes (true where not known)
  bool balance_untold = false;  // flows cross its boundary within the round-off of its terms
  bool closure_untold = false;  // its miss lies within that round-off, which exceeds the closure
  bool fields_going = false;    // some field was still going somewhere as the residual was measured
  int8_t rule = -1;             // the rule of VERDICT_POLICY that decided (-1: none)
  SweepVerdict verdict = SweepVerdict::failed;
};
// A residual 0 over a reference 0: a ratio that is not known (NaN), neither a pass nor a failure.
inline bool ratio_known(const VariableVerdict& v) { return v.ratio == v.ratio; }

// At the start of a run's solution: no verdict yet.
void clear_sweep_verdicts();
// At the start of each sweep: ENUFSW true until a verdict or a model says otherwise.
void start_sweep_verdicts();
// At the end of a sweep's last pass (or of its passes, where that did not): the fields measured
// as the sweep leaves them (field_watch.hpp), and each variable judged in the sweep judged again
// by them, ENUFSW with it; once a sweep. A verdict given at a variable's last slab knows the
// fields as the sweep before left them; given again, it takes the residual the sweep's solution
// left where that was measured (note_residual_left).
void end_sweep_verdicts();
// At the end of a sweep: whether the test held (never in a step's first sweep).
bool sweep_test_held();

// At the end of a step's last sweep (ISWSTP at LSWEEP), unless the test held before: the test
// judges it like every other sweep, where it judged every variable, and keeps its verdicts where
// it held, so that a step whose sweeps leave the same fields ends the same way whatever LSWEEP.
// Whether it held.
bool last_sweep_test_held();

// What a model that solves or watches its own equations tells the test, in the sweep now running:
// that the sweep cannot end the time step (a cell whose chemistry did not converge; the
// condenser, which ends only when its trigger file asks), or that it ends it (a stop file, a
// time limit, the monitor's end), whatever the verdicts.
void hold_sweep_back();
void end_step_with_sweep();

// What the test knows of a variable in a sweep, and the table of rules that turns it into a
// verdict, the first rule that applies deciding.
struct VerdictEvidence {
  bool first_sweep = false;     // the step's first sweep: residuals before any solution
  bool exact = false;           // residual 0 over a reference above 0
  bool below_own = false;       // residual below its own reference (a ratio below 1)
  bool within_floor = false;    // residual within its round-off floor, above its own reference,
                                // a reference that asks for convergence
  bool fields_still = false;    // every solved field's remaining change within its round-off
  bool balance_closed = false;  // its balance closes
  bool stopped = false;         // its residual has stopped changing
};
struct VerdictRule {
  const char* what;
  bool (*applies)(const VerdictEvidence&);
  SweepVerdict verdict;
};
inline constexpr VerdictRule VERDICT_POLICY[] = {
    {"a step's first sweep is never passed", [](const VerdictEvidence& e) { return e.first_sweep; },
     SweepVerdict::failed},
    {"an exact residual", [](const VerdictEvidence& e) { return e.exact; },
     SweepVerdict::below_one},
    {"below its own reference", [](const VerdictEvidence& e) { return e.below_own; },
     SweepVerdict::below_one},
    {"within its round-off floor, every field still, its balance closed",
     [](const VerdictEvidence& e) { return e.within_floor && e.fields_still && e.balance_closed; },
     SweepVerdict::at_precision},
    {"stopped changing", [](const VerdictEvidence& e) { return e.stopped; },
     SweepVerdict::stopped_changing},
    {"otherwise it holds the run back", [](const VerdictEvidence&) { return true; },
     SweepVerdict::failed},
};
SweepVerdict verdict_by_policy(const VerdictEvidence& e);
// The index in VERDICT_POLICY of the rule that decides.
int32_t rule_by_policy(const VerdictEvidence& e);

// The sweep test's verdict on variable n, whose residual ratio over RESREF of the sweep is `ratio`
// (the residual over TINY + RESREF; with RESREF 0 or less the stand-in the tables print), its
// residual sum in its own units `residual` (NaN where not known: the ratio times TINY + RESREF)
// and the signed sum of its cells' residuals over RESREF `net` (NaN where it is not known).
const VariableVerdict& judge_residual(int32_t n, float ratio, float net,
                                      float residual = __builtin_nanf(""));
// Variable n's residual left by this sweep's solution (own_residual.hpp), in the units of
// judge_residual: the sweep's verdict on it is given again at the sweep's end by this residual and
// the fields the sweep leaves, in place of the residual of its start.
void note_residual_left(int32_t n, float ratio, float net, float residual);
// The same, and recorded: the smoothed ratio of the table L0TTLS follows (the first sweep's ratio,
// then from the tenth part of the sweeps on a tenth of each sweep's); `entry` (the ratio entry,
// nullptr where a method reports the ratio) takes the ratio judged, as the tables print it; and
// ENUFSW keeps whether every variable judged so far passed.
const VariableVerdict& judge_and_record(int32_t n, float ratio, float net, float* entry,
                                        float residual = __builtin_nanf(""));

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

// The round-off of a balance whose cells' residuals are their round-off: COHERENCE_SPREAD (three
// standard deviations) times what N residuals of either sign add up to, their sum over sqrt(N).
inline constexpr float COHERENCE_SPREAD = 3.0f;

// How a balance open by `open` (the magnitude of the signed sum of the cells' residuals, in the
// residual's units) stands: closed within `resref` or within BALANCE_CLOSURE of the flows through
// its boundary `boundary`; where no flow crosses, closed within the round-off of its terms
// `own_floor` or `spread`, what its cells' residuals of either sign add up to; where flows cross
// within that round-off, not to be told (`untold`). Where they cross beyond it but their share
// BALANCE_CLOSURE lies within it, a balance that misses by less than its round-off cannot be told
// closed to that share (`closure_untold`); one that misses by more is open.
enum class BalanceState : uint8_t { closed, open, untold, closure_untold };
BalanceState balance_state(float open, float resref, float boundary, float own_floor,
                           float spread = 0.0f);
inline bool balance_closes(float open, float resref, float boundary, float own_floor,
                           float spread = 0.0f) {
  return balance_state(open, resref, boundary, own_floor, spread) == BalanceState::closed;
}

// Whether a variable that stopped changing lies where the store's precision holds it: within its
// floor, with its balance closed. Its run then says "Stopped"; otherwise "Not converged".
inline bool stopped_at_floor(const VariableVerdict& v) { return v.within_floor && v.balance_closed; }

// Variable n's latest verdict of this time step; nullptr when none.
const VariableVerdict* latest_verdict(int32_t n);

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
// watched. On unless a program that measures what it costs (the sweep's benchmark) turns it off
// for the process; off, no reference is lifted and no field is still.
bool verdict_bookkeeping();
void set_verdict_bookkeeping(bool on);

// Whether the sweep now running sums the flow totals (TOTFLO of each solved variable, the inflow
// totals of the continuity stage): where SELREF forms the residual references from them.
bool flow_totals_summed();

}  // namespace braxo
