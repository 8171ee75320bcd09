// The sweep test's verdict on each solved variable, given at the variable's last slab of a sweep,
// and the round-off bound that lets a settled field pass it.
//
// A variable passes the sweep test when its residual ratio is below 1, when its residual sum lies
// within the round-off of the single-precision field store, or (from the tenth part of the sweeps
// on) when its smoothed ratio has stopped changing. The verdicts are kept so that the end of the
// run can say which way it ended: every ratio below 1, at the precision of the field store, or
// stopped on residuals that no longer changed.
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
  int32_t sweeps = 1;           // the sweeps of the time step judged so far, this one included
  float smoothed = 0.0f;        // the ratios of those sweeps, smoothed (SETTLING_WEIGHT)
};

// At the start of a run's solution: no verdict yet.
void clear_sweep_verdicts();
// The verdict on variable n (1..MAX_NPHI) in the current time step and sweep.
void note_sweep_verdict(int32_t n, float ratio, SweepVerdict verdict);
// The verdict given to variable n in the current time step and sweep; nullptr when none was.
const VariableVerdict* sweep_verdict(int32_t n);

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

// The flow total of variable n's last complete sweep (|TOTFLO|, kept when the residual reference
// is formed from it).
void note_flow_total(int32_t n, float total);
// The flow total whose round-off bounds variable n's residual: its own; for a velocity component
// the largest of its phase's solved components, for momentum is one vector: the cross-stream
// component's own total collects only its near-zero terms, while its residual carries the
// round-off of the momentum and pressure that are there.
float round_off_flow_total(int32_t n);

// Whether variable n's residual ratio, at or above 1, lies at the precision of the field store:
// within the round-off bound of `flow_ratio` (the flow total whose round-off bounds the residual,
// in units of the residual reference), and settled: judged in at least SETTLING_SWEEPS sweeps of
// this time step, and no more than a tenth below the ratios of those sweeps smoothed by a tenth
// a sweep (a ratio that falls by more than about 1 % a sweep is still converging).
// Every term of a cell's equation is held to half an ulp, so a field can bring its residual sum
// no lower than about half an ulp of the terms it balances: some 2^-24 to 2^-23 of the equation's
// flow total (the sum over the cells of the magnitudes of its terms, which the residual reference
// is made of). Settled fields measure 0.6 to 1.3 times 2^-23 of it (cylinder and cavity
// velocities, the pressure correction); the bound allows 2. The stored centre coefficient would
// not do for a scale: it carries the false time step, which no residual contains and which can
// be as large as one likes. A ratio that is not finite is at the precision of nothing.
inline constexpr float FIELD_STORE_ROUND_OFF = 2.0f * std::numeric_limits<float>::epsilon();
inline constexpr float SETTLED_FALL = 0.1f;
inline constexpr float SETTLING_WEIGHT = 0.1f;
inline constexpr int32_t SETTLING_SWEEPS = 10;
bool at_field_store_precision(int32_t n, float ratio, float flow_ratio);

}  // namespace braxo
