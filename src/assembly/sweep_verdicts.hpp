// The sweep test's verdict on each solved variable, given at the variable's last slab of a sweep
// (a cut-cell variable solved over the whole field: after that solution), and the round-off bound
// that lets a settled field pass it.
//
// A variable passes the sweep test when its residual ratio is below 1, when its residual sum lies
// within the round-off of the single-precision field store, or (from the tenth part of the sweeps
// on) when its smoothed ratio has stopped changing. The verdicts are kept so that the end of the
// run can say which way it ended: every ratio below 1, at the precision of the field store, or
// stopped on residuals that no longer changed, near that precision or far above it.
#pragma once

#include <cstdint>
#include <limits>

namespace braxo {

enum class SweepVerdict : uint8_t {
  failed,            // the variable holds the run back
  below_one,         // residual ratio below 1
  at_precision,      // residual sum within the round-off of the field store
  stopped_changing,  // ratio at or above 1 whose smoothed value has stopped changing
};

struct VariableVerdict {
  int32_t step = 0, sweep = 0;  // when it was given (0: not in this run)
  float ratio = 0.0f;           // the residual ratio judged
  SweepVerdict verdict = SweepVerdict::failed;
  float bound = 0.0f;           // the ratio the field store's round-off allows (0: not measured)
  int32_t sweeps = 1;           // the sweeps of the time step judged so far, this one included
  float smoothed = 0.0f;        // the ratios of those sweeps, smoothed (SETTLING_WEIGHT)
};

// At the start of a run's solution: no verdict yet.
void clear_sweep_verdicts();
// The verdict on variable n (1..MAX_NPHI) in the current time step and sweep, with the precision
// bound of its ratio (0 where the run does not measure it).
void note_sweep_verdict(int32_t n, float ratio, SweepVerdict verdict, float bound);
// The verdict given to variable n in the current time step and sweep; nullptr when none was.
const VariableVerdict* sweep_verdict(int32_t n);
// The last verdict given to variable n in the current time step, in any sweep; nullptr when none
// was.
const VariableVerdict* step_verdict(int32_t n);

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

// Where the precision bound can be measured: one domain, whose slabs sum their own flow totals
// and residuals whole (not a parabolic march, nor the multi-block or collocated method, nor
// general curvilinear grids, which form their residuals otherwise).
bool round_off_measurable();
// Whether the sweep now running sums the flow totals (TOTFLO of each solved variable, the inflow
// total of the pressure correction): every sweep where SELREF forms the residual references from
// them. With fixed references, which stay as they are, the totals serve only to tell a stall far
// above the precision bound at the step's end: where the bound can be measured they are summed in
// the step's last sweep, the one that follows the sweep the test passed (or the last of LSWEEP),
// at the cost of one sweep's sums a step; not in a step of one sweep, which the test never judges.
bool flow_totals_summed();
// Whether the verdicts of the sweep now running carry the precision bound: its flow totals are
// summed, and measure it.
bool round_off_measured();

// The flow total of variable n's last complete sweep (|TOTFLO|, kept wherever it is summed).
void note_flow_total(int32_t n, float total);
// The flow total whose round-off bounds variable n's residual: its own; for a velocity component
// the largest of its phase's solved components, for momentum is one vector: the cross-stream
// component's own total collects only its near-zero terms, while its residual carries the
// round-off of the momentum and pressure that are there.
float round_off_flow_total(int32_t n);

// The precision bound: the largest residual ratio that the round-off of the field store
// explains, given `flow_ratio`, the flow total whose round-off bounds the residual, in units of
// the residual reference (0 where it is not measured).
// Every term of a cell's equation is held to half an ulp, so a field can bring its residual sum
// no lower than about half an ulp of the terms it balances: some 2^-24 to 2^-23 of the equation's
// flow total (the sum over the cells of the magnitudes of its terms, which the residual reference
// is made of). Settled fields measure 0.6 to 1.3 times 2^-23 of it (cylinder and cavity
// velocities, the pressure correction); the bound allows 2. The stored centre coefficient would
// not do for a scale: it carries the false time step, which no residual contains and which can
// be as large as one likes.
inline constexpr float FIELD_STORE_ROUND_OFF = 2.0f * std::numeric_limits<float>::epsilon();
inline float precision_bound(float flow_ratio) { return FIELD_STORE_ROUND_OFF * flow_ratio; }

// Whether variable n's residual ratio, at or above 1, lies at the precision of the field store:
// within the precision bound, and settled: judged in at least SETTLING_SWEEPS sweeps of this time
// step, and no more than a tenth below the ratios of those sweeps smoothed by a tenth a sweep (a
// ratio that falls by more than about 1 % a sweep is still converging). A ratio that is not
// finite is at the precision of nothing.
inline constexpr float SETTLED_FALL = 0.1f;
inline constexpr float SETTLING_WEIGHT = 0.1f;
inline constexpr int32_t SETTLING_SWEEPS = 10;
bool at_field_store_precision(int32_t n, float ratio, float bound);

// Whether a verdict's ratio lies far above its precision bound: its residual sum leaves more of
// the flow total unbalanced than the square root of the round-off bound's share (2^-11), so that
// fewer than half of the digits the field store holds balance. A field whose residuals have
// stopped changing there has stopped short of a solution, not at the round-off of one; below it
// the field has settled on its equations (a plate whose surface temperatures lag a pass, at some
// 20 times the bound; a coupled group whose members are each solved with its own links, at some
// 300). False where the bound is not measured.
inline constexpr float FAR_ABOVE_PRECISION = 2048.0f;
static_assert(FAR_ABOVE_PRECISION * FAR_ABOVE_PRECISION * FIELD_STORE_ROUND_OFF == 1.0f);
inline bool far_above_precision(const VariableVerdict& v) {
  return v.bound > 0.0f && v.ratio > FAR_ABOVE_PRECISION * v.bound;
}

}  // namespace braxo
