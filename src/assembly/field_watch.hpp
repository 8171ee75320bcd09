// The field watch: how far each solved field still is from where its sweeps are taking it.
//
// A residual at its round-off floor can no longer tell how far its field is from the answer of its
// equations: a smooth error leaves a residual far smaller than itself. The field tells instead.
// Each sweep moves a field by a change delta_k; a field that converges moves by less each sweep,
// its changes shrinking by the rate lambda of its slowest error, delta_{k+1} = lambda delta_k, so
// that what it has still to move is the sum of the changes to come,
//
//   remaining = |delta_k| lambda / (1 - lambda)        (lambda < 1; none can be told otherwise),
//
// with |delta_k| the largest change of a value in the last sweep and lambda estimated from the
// last two changes as the least-squares factor between them, <delta_k, delta_{k-1}> /
// <delta_{k-1}, delta_{k-1}>. A field still converging under heavy relaxation moves a little each
// sweep, always the same way: lambda near 1 and a remaining change many times its last. A field
// re-rounded about its answer moves by a few of the store's spacings this way and that: lambda
// near -1/2, and a remaining change a third of its last. A field swinging between two states has
// lambda -1 and half its swing to go. A field that did not move at all has nothing to go. Where
// the last two changes cannot tell the rate (the change before was 0, or the changes lie within
// the rounding they carry: the rate's bounds, below, reach beyond both -1 and 1), what it has to
// go is its last change itself, as a span's is its displacement: a cell of small values moving
// by its own spacing each sweep the same way shows lambda 1 from changes far beneath the field's
// rounding. A pattern beneath that rounding, a slow mode's, is the spans' to judge.
//
// A field holds still when it did not move at all in the last sweep; or when its last whole span
// of SPAN_SWEEPS sweeps brought it back within its largest change a sweep and its round-off of
// where the span began, and either its remaining change lies within its round-off (by its last
// two changes, and by its last two spans' displacements, the span taken as one sweep: a field
// creeping by less than a spacing a sweep moves only some of its cells each sweep, which the
// factor between two sweeps misreads, while a span adds its sweeps' moves up; the step's first
// span, without a rate, leaves its displacement to go; the factor between two spans is taken at
// its bounds, the rounding of each cell's displacement allowed for, so that a few spacings a span
// in a few cells tell a creep only roughly) or it wanders
// about its answer (over the last half of the step's sweeps its changes reversed their direction
// at least as much as they kept it, the sum of <delta_k, delta_{k-1}> at most 0, and their size
// did not fall: as the store's rounding, carried through the solution of its equation, moves it;
// the residual, within its floor, cannot tell the answer any sharper; a field that swings as it
// converges shrinks its swings). Its round-off is FIELD_ROUND_OFF_SPACINGS of the store's
// spacings at its largest magnitude (a velocity component, also a Cartesian one of the collocated
// methods: at its vector's): a cell's value is the solution of its rounded equation, whose terms
// a_nb phi_nb over a_P round each to epsilon of their size, within 2 epsilon max|phi|, which is at
// most four spacings of the store at max|phi| (a spacing is at least epsilon/2 of the values it
// separates); or where it is more, what its equation's round-off floor moves its values by
// (residual_floor.hpp): a field at rest, whose values are themselves the round-off of its
// equation's terms, has no spacing of its own.
// The neighbours of a cell are cells of its own material: where a material field is stored, the
// changes, the spans and the round-off are each taken over the cells of one material, and the
// field holds still where every material's cells do (a solid's stress far below the pressure
// held in the fluid beside it is judged at its own values). The span shows what
// the factor between two sweeps cannot where the store's rounding of each change swamps it: a
// slow mode still converging beneath that rounding carries the field away over the span, while a
// field that wanders comes back. A span is SPAN_SWEEPS whole sweeps, from the values the span
// before left: a field swinging between two states (lambda -1) comes back over it, where over an
// odd number of sweeps it would seem to move by a whole swing each span, as if creeping without
// end.
//
// The fields' spans start again, together, from the values of a sweep in which every field's change
// came within its round-off after every sweep of the span then running moved some field beyond it,
// once a span has been whole since the step began or they last started again: the convergence the
// sweeps showed has ended there, and the span that held it would judge it a drift, so that a
// field would wait for the span after. Not where a whole span of the step has shown a field
// creeping beneath its rounding (its spans gave it more than its round-off to go where its last
// two sweeps did not): that is the spans' to judge. What follows of a step's first span holds of
// the first after they start again.
//
// Before the step's first span is whole a field also holds still where it has settled: its change
// before the last lay beyond its round-off, so that lambda is the iteration's and not the store's
// rounding, known within (1 + |lambda|) sqrt(3) noise / |delta_{k-1}| (a change is off the
// iteration's own correction by up to the noise, a spacing or the equation's round-off, in each
// cell, evenly and without its pattern: three standard deviations of the rate's error); at either
// bound its remaining change lay within its round-off; and its changes
// since add up to no more than that. Past the first span the spans alone judge: a slow mode whose
// changes fall beneath the rounding while a faster one still shows leaves lambda far below its
// own. A step's early sweeps carry its whole error, beyond the rounding.
//
// A cell whose material leaves it no value of the field (the print-out blanks it: a solid for a
// velocity, an empty cell for a temperature) is left out: no equation holds its value.
//
// The watch measures each field at the end of each sweep, every slab of every domain (read from
// the scratch file where the fields lie there), against its values at the end of the sweep
// before, the change then, the values at the span's start and the last span's displacement (four
// copies of the field, laid out with the run's stores in the work array): the change of a sweep
// is known as it ends, so that the sweep's verdicts judge the fields it leaves. A time step's
// first values are taken at the first visit of each slab, before any solution of the step; its
// first sweep measures its change, its second the rate too. A parabolic march, which holds one
// slab, is measured at the first visit of its slab in a sweep.
#pragma once

#include <cstdint>

#include "assembly/residual_record.hpp"

namespace braxo {

inline constexpr float FIELD_ROUND_OFF_SPACINGS = 4.0f;
// The materials told apart: for the warnings of a level the store cannot resolve, and for the
// groups of cells whose changes are judged each against their own values' round-off.
inline constexpr int32_t LEVEL_MATERIALS = 8;
inline constexpr int32_t WATCH_GROUPS = LEVEL_MATERIALS + 1;

// Per group of cells (the cells of one material: field_watch.cpp): the largest change of a value
// in a sweep (or, of a span, in a sweep of it), the largest magnitude of a value, and the largest
// displacement of a value since the span's start.
struct FieldGroups {
  float change[WATCH_GROUPS] = {};
  float largest[WATCH_GROUPS] = {};
  float drift[WATCH_GROUPS] = {};
};
// Spans of the watch: as many sweeps as the shortest half-window of a residual's record
// (residual_record.hpp), the fewest that tell a drift from jitter.
inline constexpr int32_t SPAN_SWEEPS = MIN_WINDOW;

// The latest complete measurement of a field in this time step.
struct FieldEstimate {
  int32_t step = 0, sweep = 0;  // when it was completed (0: none in this run)
  float change = 0.0f;          // the largest change of a value in the sweep before
  float rate = 0.0f;            // lambda of the last two changes (rate_known only)
  bool rate_known = false;
  bool after_rest = false;      // measured for a rate, but the change before was 0 in every cell
  bool falling = false;         // its changes' size has been falling over the step's window
  bool wandering = false;       // over that window its changes reversed their direction at
                                // least as much as they kept it, their size not falling
  bool span_known = false;      // a whole span has been measured in this time step
  float remaining = 0.0f;       // the change still to come (infinite: none can be told)
  // The rate's bounds where the store's rounding of the last two changes is allowed for
  // (rate_known only): from changes well beyond the store's spacing they lie close about the
  // rate, from changes of a spacing or so they span more than (-1, 1).
  float rate_low = 0.0f, rate_high = 0.0f;
  float moved_before = 0.0f;    // the root mean square of the change before the last
  // The field has settled: at a sweep since the step began its remaining change, taken at the
  // bounds of its rate, lay within its round-off; `settled_moved` (per group) is how far its
  // changes have taken it since, at most.
  bool settled = false;
  float settled_moved[WATCH_GROUPS] = {};
  // The largest change a sweep over the sweeps in a row, to this one, in which it held still, the
  // first of them left out (its change may be the last of its convergence): how far a field that
  // wanders about its answer moves a sweep (0 until it has held still for two sweeps).
  float still_change = 0.0f;
  float span_rate = 0.0f;       // the factor between the last two spans' displacements
  bool span_rate_known = false;
  // Its bounds where the store's rounding of the two displacements is allowed for, each cell's at
  // its own values (span_rate_known only).
  float span_rate_low = 0.0f, span_rate_high = 0.0f;
  FieldGroups groups;           // the sweep's, per group of cells
  FieldGroups span_groups;      // the last whole span's (largest: unused)
  float largest = 0.0f;         // the largest magnitude of a value
  float low = 0.0f, high = 0.0f;  // the range of the values (of the cells that hold one)
};

// The remaining change from a sweep's largest change, the rate and whether the rate is known
// (above): 0 for a field that did not move, the change itself where the rate cannot be told (a
// field that moved after a sweep at rest, or in the second sweep of a step), infinite where the
// changes do not shrink.
float remaining_change(float change, float rate, bool rate_known);

// At the start of a run's solution: every store located, nothing measured.
void start_field_watch();
// At the start of each sweep.
void start_field_watch_sweep();
// Slab IZSTEP of domain IDMN at the start of its visit in pass `pass` of the sweep: its first
// values of the time step kept at its first visit (a march measured there).
void watch_slab_fields(int32_t pass);
// At the end of a sweep's last pass (or of its passes): every field measured, once a sweep.
void watch_fields_at_sweep_end();

// Whether variable n's field is watched at all (a solved variable with its stores laid out).
bool field_watched(int32_t n);
// Variable n's latest complete measurement in this time step; nullptr when none.
const FieldEstimate* field_estimate(int32_t n);
// The round-off of a field whose largest magnitude is `largest` (above), and variable n's by its
// latest measurement (over all its cells).
float round_off_at(float largest);
float field_round_off(int32_t n);
// Variable n's remaining change over its round-off, the largest of its groups of cells (the cells
// of one material, each against the round-off of its own values): 1 or below where it holds still
// by its remaining change; 0 with no measurement.
float remaining_over_round_off(int32_t n);
// Whether variable n's field holds still by its measurement of this sweep, or of the sweep
// before while this sweep's is not complete (a domain's pass before the last).
bool field_still(int32_t n);
// Whether every solved field holds still: false when one is not watched.
bool fields_still();
// Whether some solved field is still going somewhere: neither holding still nor wandering (above:
// a re-rounded field reverses half its changes, a swinging one all, one still converging or
// drifting keeps them or shrinks them). A field whose remaining change
// lies within its round-off but whose last span drifted is still going somewhere (a slow mode
// beneath its rounding, or the span in which it arrived). True where a watched field's record is
// too short to tell; a field without copies is left to its residual.
bool fields_going_somewhere();

// The range of P1 over the cells of each material (the first LEVEL_MATERIALS met, solids left
// out), with a stored material field: for the warnings of a level the store cannot resolve.
struct MaterialRange {
  float material = 0.0f, low = 0.0f, high = 0.0f;
};
int32_t pressure_material_ranges(const MaterialRange*& ranges);

}  // namespace braxo
