// The field watch: each solved field measured at the first visit of its slabs in a sweep.
#include "assembly/field_watch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "assembly/residual_floor.hpp"
#include "assembly/residual_record.hpp"
#include "control/main_loop_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// The materials of the run's cells, in the order first met (a material field stored): each field's
// changes are judged against the round-off of the values of the cells of one material, whose
// equations hold their values apart from another's (a solid's displacement and stress beside a
// fluid's pressure). Group 0: every cell where no material is stored, and those of materials
// past the first LEVEL_MATERIALS; group j: the j-th material.
float group_materials[WATCH_GROUPS];
int32_t group_count = 1;

int32_t group_of(float material) {
  for (int32_t j = 1; j < group_count; ++j)
    if (group_materials[j] == material) return j;
  if (group_count == WATCH_GROUPS) return 0;
  group_materials[group_count] = material;
  return group_count++;
}

// What the visits of one sweep add up, per variable.
struct Sums {
  double along = 0.0, before = 0.0;  // <delta_k, delta_{k-1}>, <delta_{k-1}, delta_{k-1}>
  double now = 0.0;                  // <delta_k, delta_k>
  double cells = 0.0;                // the cells of the rate's sums
  float change = 0.0f, largest = 0.0f;
  // Per group of cells: the largest change and magnitude of a value, and displacement since the
  // span's start.
  FieldGroups groups;
  // At a span's end: <D_k, D_{k-1}> and <D_{k-1}, D_{k-1}> of its displacement and the last's
  double span_along = 0.0, span_before = 0.0;
  // and the sum of s_i^2 D_{k-1,i}^2, s_i the rounding a cell's displacement may carry (the
  // spacing at its value, or the equation's round-off where that is more)
  double span_noise = 0.0;
  // Measured sweeps since the step's first span began (0: this sweep begins it; -1: none yet).
  int32_t span_sweeps = -1;
  int32_t slab_sweeps = -1;  // the same, counted by the slabs' visits, whatever the field's restarts
  float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
  bool rate_known = true;  // every slab had a change the visit before
};

// Per run.
Sums sums[MAX_NPHI + 1];
FieldEstimate estimates[MAX_NPHI + 1];
// Each field's record of this time step, an entry for every measured sweep whose rate is known:
// <delta_k, delta_{k-1}> and |delta_{k-1}|^2, and for the trend of its changes' size the entry's
// index t, t^2, y = log |delta_k|, t y and y^2 (|delta_k| over every cell, taken at least a
// thousandth of the store's spacing at the field's values: a change of 0 is a field at rest, not
// an infinite fall); and its spans, per group of cells: the largest change a sweep of the span
// now running, and the last whole span's displacement and largest change.
enum MotionSum { ALONG, BEFORE, T, T2, Y, TY, Y2 };
struct Motion {
  int32_t step = 0;
  BucketRecord<7> record;
  bool span_known = false;
  float group_span_change[WATCH_GROUPS] = {};  // the span now running's, per group
  // The factor between the last whole span's displacement and the one before.
  float span_rate = 0.0f;
  bool span_rate_known = false;
  float span_rate_low = 0.0f, span_rate_high = 0.0f;  // its bounds (span_rate_known only)
  // The last whole span's displacement and largest change a sweep, per group.
  FieldGroups span_groups;
  // Settled (FieldEstimate), and how far the field's changes have taken it since, per group.
  bool settled = false;
  float settled_moved[WATCH_GROUPS] = {};
  // Its spans count from the slabs' measured sweep `span_origin` (0: the step's first span; a
  // count of the slabs' below it, a march's next slab, counts from 0), and start again from the
  // values of sweep `restart_sweep` - 1 (restart_spans).
  int32_t span_origin = 0, restart_sweep = 0;
  bool span_ended = false;       // a span ended in this sweep
  // A span has been whole since the step began, or since its spans last started again.
  bool span_whole = false;
  // A whole span of this step showed it creeping beneath its rounding: by the span's own rule it
  // had more than its round-off to go where by its last two sweeps it had not (restart_spans).
  bool crept = false;
  // The largest change a sweep over the sweeps in a row, to this one, in which it held still, the
  // sweep it came to hold still in left out; and whether it held still in the sweep before.
  float still_change = 0.0f;
  bool held_still = false;
};

// Whether the changes' size has been falling over the last half of the step's sweeps (the window
// of residual_record.hpp) beyond its scatter: the least-squares slope of its logarithm below 0 by
// more than twice its standard error. A field converging, also one that swings as it converges,
// shows it; one wandering about its answer does not.
bool changes_falling(const Motion& m) {
  const int32_t window = judged_window(m.record.entries());
  if (window == 0) return false;
  const BucketRecord<7>::Halves h = m.record.last_halves(window);
  const double n = h.earlier_count + h.later_count;
  auto sum = [&](int k) { return h.earlier[k] + h.later[k]; };
  const double sxx = sum(T2) - sum(T) * sum(T) / n;
  const double sxy = sum(TY) - sum(T) * sum(Y) / n;
  const double syy = sum(Y2) - sum(Y) * sum(Y) / n;
  if (!(sxx > 0.0) || n < 3.0) return false;
  const double slope = sxy / sxx;
  const double error = std::sqrt(std::max(0.0, syy - slope * sxy) / (n - 2.0) / sxx);
  return slope + 2.0 * error < 0.0;
}

Motion motions[MAX_NPHI + 1];
// The sweeps of the fields' span now running in this step, each of which moved some field beyond
// its round-off (-1: one moved none).
struct SpanRestarts {
  int32_t step = 0, beyond = 0;
};
SpanRestarts span_restarts;

// Each slab's visits, per domain: the step and sweep of its last measured visit, and how many
// sweeps of this step in a row it has been visited (1: values kept; 2: a change too).
struct Visit {
  int32_t step = 0, sweep = 0, in_a_row = 0;
};
std::vector<Visit> visits[MAX_DOMAINS + 1];
int32_t watch_pass = 0;     // the pass of this sweep that measures a march (0: none yet)
int32_t measured_step = 0, measured_sweep = 0;  // the sweep at whose end fields were measured

MaterialRange material_ranges[LEVEL_MATERIALS];
int32_t material_count = 0;
const PerRun per_run{
    group_materials, group_count, sums, estimates, motions, span_restarts, visits, watch_pass,
    measured_step, measured_sweep, material_ranges, material_count};

bool watched_variable(int32_t n) { return n >= 1 && n <= NPHI && LSOLVD(n) && LSTORD(n); }

// The scratch file of the copies of a run whose fields lie on the scratch file (0: none). Per
// process: the unit stays connected until the next run's watch closes it.
int32_t scratch_unit = 0;

void close_scratch() {
  if (scratch_unit > 0) recio::close_unit(scratch_unit);
  scratch_unit = 0;
}

// Opens the copies' scratch file on a free unit: records of LENREC words, as the other slab
// stores' scratch files have them. One that cannot be made stops the run, naming it.
void open_scratch() {
  int32_t unit = recio::MAX_UNIT;
  while (unit > 100 && recio::unit_is_open(unit)) --unit;
  recio::OpenOptions o;
  o.status = recio::FileStatus::Scratch;
  o.form = recio::FileForm::Unformatted;
  o.access = recio::FileAccess::Direct;
  o.recl = 4 * LENREC;
  const int status = recio::open_unit(unit, o);
  if (status != recio::IO_OK) {
    line_to_print_and_screen(" The scratch file of the field watch could not be made:");
    line_to_print_and_screen(" " + recio::scratch_file_pattern() + ": " +
                             recio::failure_reason(status));
    error_stop(1);
  }
  scratch_unit = unit;
}

// The first record block of a slab's copy on the scratch file.
int32_t scratch_block(int32_t d, int32_t n, int32_t iz, int32_t which) {
  const int64_t slab =
      ((static_cast<int64_t>(d - 1) * MAX_NPHI + (n - 1)) * NZDMAX + (iz - 1)) * WATCH_COPIES +
      which;
  return static_cast<int32_t>(slab * record_blocks(NXNYDM[d]));
}

// The copies of variable n's field in domain d at slab iz: the values at the last visit, the
// change then, the values at the span's start and the last whole span's displacement (which 0,
// 1, 2, 3); null where the domain keeps none. On the scratch file they are taken
// into the workspace (when `read`) and given back by put_back.
float* copy_at(int32_t d, int32_t n, int32_t iz, int32_t which, bool read) {
  if (WATCH_ON_SCRATCH) {
    if (scratch_unit == 0 || L0WATCH_WORK <= 0) return nullptr;
    const int32_t l0 = L0WATCH_WORK + which * NXNYDM[d];
    if (read) REDFIX(scratch_unit, scratch_block(d, n, iz, which), l0, NXNYDM[d]);
    return F + l0 + 1;
  }
  const int32_t l0 = L0WATCH[d][n];
  const int32_t slabs = WATCH_SLABS[d];
  if (l0 <= 0 || slabs <= 0) return nullptr;
  const int32_t slab = std::clamp(iz, 1, slabs);
  const int64_t cells = NXNYDM[d];
  return F + l0 + (static_cast<int64_t>(which) * slabs + (slab - 1)) * cells + 1;
}

void put_back(int32_t d, int32_t n, int32_t iz) {
  if (!WATCH_ON_SCRATCH || scratch_unit == 0) return;
  for (int32_t which = 0; which < WATCH_COPIES; ++which)
    WRTFIX(scratch_unit, scratch_block(d, n, iz, which), L0WATCH_WORK + which * NXNYDM[d],
           NXNYDM[d]);
}

// Adds one slab's values `phi` (cells values) to the sweep's sums, against the copies `kept`
// (the values at the last visit), `moved` (the change then) and `anchor` (the values at the
// span's start), which take this visit's. `measure`: the last visit was the sweep before;
// `rate`: and the one before that too; `span_sweeps`: the measured sweeps since the step's first
// span began (-1: none yet; a span ends, and the next begins, at each multiple of SPAN_SWEEPS);
// `equation_noise`: the equation's round-off, the least rounding a displacement carries. A cell
// whose material (where given) reaches `blanked` holds no value of the field (its print is
// blanked: a solid for a velocity, an empty cell for a temperature) and is left out.
void add_slab(Sums& s, const float* phi, float* kept, float* moved, float* anchor,
              float* spanned, int32_t cells, bool measure, bool rate, int32_t span_sweeps,
              bool restart, const float* material, float blanked, float equation_noise) {
  auto holds_value = [&](int32_t i) { return material == nullptr || material[i] < blanked; };
  // A span is SPAN_SWEEPS whole sweeps, from the values the span before left to those its last
  // sweep leaves: a field swinging between two states comes back over it.
  const bool in_span = span_sweeps > 0;
  const bool span_ends = in_span && span_sweeps % SPAN_SWEEPS == 0;
  // The group of each cell: the last material met is looked up once.
  float last_material = 0.0f;
  int32_t last_group = -1;
  auto group = [&](int32_t i) {
    if (material == nullptr) return 0;
    if (last_group < 0 || material[i] != last_material) {
      last_material = material[i];
      last_group = group_of(last_material);
    }
    return last_group;
  };
  float largest = s.largest, low = s.low, high = s.high;
  for (int32_t i = 0; i < cells; ++i) {
    if (!holds_value(i)) continue;
    const float v = phi[i];
    largest = std::max(largest, std::fabs(v));
    low = std::min(low, v);
    high = std::max(high, v);
    float& group_largest = s.groups.largest[group(i)];
    group_largest = std::max(group_largest, std::fabs(v));
  }
  s.largest = largest;
  s.low = low;
  s.high = high;
  if (!measure) {
    // The slab's first visit in this step: its values kept, no change yet.
    std::copy(phi, phi + cells, kept);
    std::fill(moved, moved + cells, 0.0f);
    std::fill(spanned, spanned + cells, 0.0f);
    s.rate_known = false;
    return;
  }
  // A span starting again (restart_spans): from the values the sweep before left.
  if (restart) std::copy(kept, kept + cells, anchor);
  double along = 0.0, before = 0.0, now = 0.0;
  int32_t counted = 0;
  float change = 0.0f;
  for (int32_t i = 0; i < cells; ++i) {
    const bool holds = holds_value(i);
    const float d = holds ? phi[i] - kept[i] : 0.0f;
    along += static_cast<double>(d) * moved[i];
    before += static_cast<double>(moved[i]) * moved[i];
    counted += holds ? 1 : 0;
    now += static_cast<double>(d) * d;
    change = std::max(change, std::fabs(d));
    if (holds) {
      const int32_t g = group(i);
      s.groups.change[g] = std::max(s.groups.change[g], std::fabs(d));
      if (in_span) {
        const float displaced = std::fabs(phi[i] - anchor[i]);
        s.groups.drift[g] = std::max(s.groups.drift[g], displaced);
      }
    }
    moved[i] = d;
    kept[i] = phi[i];
  }
  if (span_ends) {
    // The span's displacement against the last span's, which it then replaces.
    double span_along = 0.0, span_before = 0.0, span_noise = 0.0;
    for (int32_t i = 0; i < cells; ++i) {
      const float displaced = holds_value(i) ? phi[i] - anchor[i] : 0.0f;
      const double before = static_cast<double>(spanned[i]) * spanned[i];
      const double rounding = std::max(store_spacing(phi[i]), equation_noise);
      span_along += static_cast<double>(displaced) * spanned[i];
      span_before += before;
      span_noise += rounding * rounding * before;
      spanned[i] = displaced;
    }
    s.span_along += span_along;
    s.span_before += span_before;
    s.span_noise += span_noise;
  }
  if (span_sweeps % SPAN_SWEEPS == 0) std::copy(phi, phi + cells, anchor);
  s.change = std::max(s.change, change);
  s.now += now;
  s.span_sweeps = span_sweeps;
  if (rate) {
    s.along += along;
    s.before += before;
    s.cells += counted;
  } else {
    s.rate_known = false;
  }
}

// P1's range over each material's cells.
void add_material_ranges(const float* p, const float* material, int32_t cells) {
  for (int32_t i = 0; i < cells; ++i) {
    if (std::fabs(material[i]) >= SOLPRP) continue;
    int32_t j = 0;
    while (j < material_count && material_ranges[j].material != material[i]) ++j;
    if (j == material_count) {
      if (material_count == LEVEL_MATERIALS) continue;
      material_ranges[j] = {material[i], p[i], p[i]};
      ++material_count;
    }
    material_ranges[j].low = std::min(material_ranges[j].low, p[i]);
    material_ranges[j].high = std::max(material_ranges[j].high, p[i]);
  }
}

float group_round_off(int32_t n, const FieldEstimate& e, int32_t g);
float span_remaining(float drift, const FieldEstimate& e);

// The largest |r| / (1 - r), the changes still to come per change now, at a rate r between `low`
// and `high` (high below 1).
float largest_remaining_factor(float low, float high) {
  return std::max(std::fabs(low) / (1.0f - low), std::fabs(high) / (1.0f - high));
}

// The largest change still to come of a field whose last change is `change`, at any rate within
// the estimate's bounds (infinite where they reach 1 or -1: the changes need not shrink).
float bounded_remaining(float change, const FieldEstimate& e) {
  if (change == 0.0f) return 0.0f;
  if (!e.rate_known || !(e.rate_low > -1.0f && e.rate_high < 1.0f))
    return std::numeric_limits<float>::infinity();
  return change * largest_remaining_factor(e.rate_low, e.rate_high);
}

// What a field whose last change is `change` has still to move, by its last two changes (above):
// the change itself where the rate cannot be told from them, because the change before was 0 (a
// field that moved after a sweep at rest) or because the rate's bounds reach beyond both -1 and 1
// (the changes lie within the rounding they carry and tell no pattern: as a span's displacements
// within theirs, span_remaining). A pattern beneath that rounding, a slow mode's, is the spans'
// to judge.
float sweep_remaining(float change, const FieldEstimate& e) {
  if (e.rate_known && !(e.rate_low > -1.0f) && !(e.rate_high < 1.0f)) return change;
  return remaining_change(change, e.rate, e.rate_known);
}

// Whether variable n has settled in this sweep, once every field's estimate is this sweep's (a
// velocity component's round-off follows its vector's): its change before the last lay beyond its
// round-off (root mean square over its cells: the rate is then the iteration's, not the store's
// rounding), and at either bound of its rate what it has still to move lies within its round-off
// in every group of cells. A settled field stays so while its later changes, added up, keep within
// that round-off. It holds still by it only until the step's first span is whole: a slow mode
// whose changes fall beneath the store's rounding while a faster one still shows can leave the
// rate of two sweeps far below its own, and only the spans add its changes up. Early in a step
// its changes are those of the step's whole error, beyond that rounding.
void settle(int32_t n) {
  FieldEstimate& e = estimates[n];
  Motion& m = motions[n];
  if (e.step != ISTEP || e.sweep != ISWEEP || m.step != ISTEP) return;
  bool settles = e.rate_known && e.moved_before > group_round_off(n, e, -1);
  for (int32_t g = 0; g < WATCH_GROUPS && settles; ++g)
    settles = bounded_remaining(e.groups.change[g], e) <= group_round_off(n, e, g);
  if (settles) {
    m.settled = true;
    std::fill(std::begin(m.settled_moved), std::end(m.settled_moved), 0.0f);
  } else if (m.settled) {
    for (int32_t g = 0; g < WATCH_GROUPS; ++g) m.settled_moved[g] += e.groups.change[g];
  }
  e.settled = m.settled;
  std::copy(std::begin(m.settled_moved), std::end(m.settled_moved), std::begin(e.settled_moved));
}

// Whether the fields' spans start again from the values this sweep leaves, once every field's
// estimate is this sweep's: past the step's first whole span, and past the first since they last
// started again, where every field's change a sweep has come within its round-off in every
// group of cells after every sweep of the span now running moved some field beyond that. The
// iteration's own convergence, which the sweeps showed, has ended there; the span that held it
// would see it as a drift. From there each field is judged as at a step's start until its next
// span is whole. The fields' spans start together, so that they end together: a field's spans
// judge it still at some of their ends, and fields whose spans ended apart would hold still
// together only where those ends meet. Not where a whole span of the step has shown a field
// creeping beneath its rounding (by the span's own rule it had more than its round-off to go
// where by its last two sweeps it had not): a slow mode that the store's rounding of each sweep's
// change hides is the spans' to judge.
void restart_spans() {
  bool measured = true, beyond = false, whole = true, crept = false;
  int32_t span_sweeps = -1;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n)) continue;
    const FieldEstimate& e = estimates[n];
    Motion& m = motions[n];
    if (e.step != ISTEP || e.sweep != ISWEEP || m.step != ISTEP) {
      measured = false;
      continue;
    }
    for (int32_t g = 0; g < WATCH_GROUPS; ++g) {
      const float round_off = group_round_off(n, e, g);
      if (e.groups.change[g] > round_off) beyond = true;
      if (!m.span_ended || m.crept) continue;
      const float drift = e.span_groups.drift[g], change = e.span_groups.change[g];
      m.crept = sweep_remaining(e.groups.change[g], e) <= round_off &&
                (drift > change + round_off || span_remaining(drift, e) > round_off);
    }
    whole = whole && m.span_whole;
    crept = crept || m.crept;
    span_sweeps = sums[n].span_sweeps;
  }
  if (!measured || span_sweeps < 0) return;
  if (span_restarts.step != ISTEP) span_restarts = SpanRestarts{ISTEP, 0};
  int32_t& since = span_restarts.beyond;
  const bool came_within = !beyond && since > 0;
  if (!beyond) {
    since = -1;
  } else if (since >= 0) {
    ++since;
  }
  if (span_sweeps % SPAN_SWEEPS == 0) since = 0;
  if (!came_within || !whole || crept) return;
  since = 0;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n)) continue;
    Motion& m = motions[n];
    m.span_whole = m.span_known = m.span_rate_known = false;
    m.span_origin = sums[n].slab_sweeps;
    m.restart_sweep = ISWEEP + 1;
    std::fill(std::begin(m.group_span_change), std::end(m.group_span_change), 0.0f);
  }
}

// The sweep's measurement is whole: each variable's estimate from its sums.
void complete_sweep() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n)) continue;
    const Sums& s = sums[n];
    FieldEstimate e;
    e.step = ISTEP;
    e.sweep = ISWEEP;
    e.change = s.change;
    e.rate_known = s.rate_known && s.before > 0.0;
    e.rate = e.rate_known ? static_cast<float>(s.along / s.before) : 0.0f;
    e.after_rest = s.rate_known && s.before == 0.0;
    if (e.rate_known) {
      // Each change is the store's values' difference, off the iteration's own correction by up to
      // the noise of a value in each cell: a spacing of the store at its largest magnitude, or what
      // the equation's round-off moves it by. Spread evenly over +-noise and with no bearing on
      // the pattern of the change before, those errors move <delta_k, delta_{k-1}> by a standard
      // deviation of noise |delta_{k-1}| / sqrt(3), the rate by that over |delta_{k-1}|^2; the
      // bounds lie three of them apart from it, for the last change's errors and the one before's
      // (1 + |lambda|). Errors that follow a pattern, a slow mode's, are the spans' to judge.
      const double noise =
          std::max(static_cast<double>(store_spacing(s.largest)),
                   static_cast<double>(equation_round_off(n)));
      const double spread =
          (1.0 + std::fabs(e.rate)) * std::sqrt(3.0) * noise / std::sqrt(s.before);
      e.moved_before = static_cast<float>(std::sqrt(s.before / s.cells));
      e.rate_low = static_cast<float>(e.rate - spread);
      e.rate_high = static_cast<float>(e.rate + spread);
    }
    e.remaining = sweep_remaining(e.change, e);
    e.largest = s.largest;
    e.low = s.low <= s.high ? s.low : 0.0f;
    e.high = s.low <= s.high ? s.high : 0.0f;
    Motion& m = motions[n];
    if (m.step != ISTEP) {
      m = Motion{};
      m.step = ISTEP;
    }
    m.span_ended = false;
    if (e.rate_known || s.before == 0.0) {
      const double t = m.record.entries();
      const double y = std::log(std::max({std::sqrt(s.now), 1.0e-3 * store_spacing(e.largest),
                                          static_cast<double>(std::numeric_limits<float>::min())}));
      m.record.add({s.along, s.before, t, t * t, y, t * y, y * y});
    }
    e.falling = changes_falling(m);
    const int32_t window = judged_window(m.record.entries());
    if (window > 0) {
      const BucketRecord<7>::Halves h = m.record.last_halves(window);
      e.wandering = h.earlier[ALONG] + h.later[ALONG] <= 0.0 && !e.falling;
    }
    // The span: its largest change a sweep, and at its end whether the field came back within
    // that and its round-off of where the span began.
    if (s.span_sweeps == 0)
      std::fill(std::begin(m.group_span_change), std::end(m.group_span_change), 0.0f);
    if (s.span_sweeps > 0) {
      for (int32_t g = 0; g < WATCH_GROUPS; ++g)
        m.group_span_change[g] = std::max(m.group_span_change[g], s.groups.change[g]);
    }
    if (s.span_sweeps > 0 && s.span_sweeps % SPAN_SWEEPS == 0) {
      // The span taken as one sweep: its displacement is the sum of its sweeps' changes, which
      // the store's rounding of each change does not swamp. Its rate against the last whole
      // span's displacement is known from the step's second span on.
      m.span_rate_known = m.span_known && s.span_before > 0.0;
      m.span_rate = m.span_rate_known ? static_cast<float>(s.span_along / s.span_before) : 0.0f;
      if (m.span_rate_known) {
        // As a sweep's rate (above), with each cell's own rounding: a displacement of a dozen
        // spacings in a few cells tells its rate only roughly, one of thousands of spacings, or
        // spread over many cells, closely.
        const double spread = (1.0 + std::fabs(m.span_rate)) * std::sqrt(3.0) *
                              std::sqrt(s.span_noise) / s.span_before;
        m.span_rate_low = static_cast<float>(m.span_rate - spread);
        m.span_rate_high = static_cast<float>(m.span_rate + spread);
      }
      m.span_known = m.span_ended = m.span_whole = true;
      std::copy(std::begin(s.groups.drift), std::end(s.groups.drift),
                std::begin(m.span_groups.drift));
      std::copy(std::begin(m.group_span_change), std::end(m.group_span_change),
                std::begin(m.span_groups.change));
      std::fill(std::begin(m.group_span_change), std::end(m.group_span_change), 0.0f);
    }
    e.span_known = m.span_known;
    e.span_rate = m.span_rate;
    e.span_rate_known = m.span_rate_known;
    e.span_rate_low = m.span_rate_low;
    e.span_rate_high = m.span_rate_high;
    e.groups = s.groups;
    e.span_groups = m.span_groups;
    estimates[n] = e;
  }
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (watched_variable(n)) settle(n);
  restart_spans();
  // How far each field moves a sweep while it holds still: from the sweep after it came to, whose
  // change may be the last step of its convergence, not its wander.
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    Motion& m = motions[n];
    if (!watched_variable(n) || m.step != ISTEP) continue;
    const bool still = field_still(n);
    m.still_change = still && m.held_still ? std::max(m.still_change, estimates[n].change) : 0.0f;
    m.held_still = still;
    estimates[n].still_change = m.still_change;
  }
}

bool estimate_of_this_step(const FieldEstimate& e) { return e.step == ISTEP && e.sweep != 0; }

}  // namespace


float round_off_at(float largest) { return FIELD_ROUND_OFF_SPACINGS * store_spacing(largest); }

float remaining_change(float change, float rate, bool rate_known) {
  if (change == 0.0f) return 0.0f;
  if (!rate_known) return change;
  if (!(rate < 1.0f)) return std::numeric_limits<float>::infinity();
  return change * std::fabs(rate) / (1.0f - rate);
}

void start_field_watch() {
  for (Sums& s : sums) s = Sums{};
  for (FieldEstimate& e : estimates) e = FieldEstimate{};
  for (Motion& m : motions) m = Motion{};
  span_restarts = SpanRestarts{};
  group_count = 1;
  for (int32_t d = 0; d <= MAX_DOMAINS; ++d) visits[d].clear();
  for (int32_t d = 1; d <= NUMDMN && d <= MAX_DOMAINS; ++d) {
    const int32_t slabs = PARAB ? 1 : std::max(NZDM[d], 1);
    visits[d].assign(static_cast<size_t>(slabs) + 1, Visit{});
  }
  watch_pass = measured_step = measured_sweep = 0;
  material_count = 0;
  close_scratch();
  if (WATCH_ON_SCRATCH && L0WATCH_WORK > 0) open_scratch();
  // A field the layout found no room to watch (a domain beyond the array's reach) is said once:
  // no variable of the run can then pass to the precision of the field store.
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n) || field_watched(n)) continue;
    line_to_print_and_screen(" The field of " + std::string(trim_right(NAME[n].view())) +
                             " is not watched: no variable passes to the precision of the field"
                             " store");
    break;
  }
}

void start_field_watch_sweep() {
  watch_pass = 0;
  // A march is measured in the sweep; other fields at its end, P1's ranges of the sweep before
  // kept until then for the warnings of its level.
  if (!PARAB) return;
  for (Sums& s : sums) s = Sums{};
  material_count = 0;
}

namespace {

// Where the watch reads slab iz of stored variable n of domain d at a sweep's end: in the work
// array where the fields are held whole, else from the scratch file into the work slab `slab`
// (the assembly's, free between sweeps); nullptr where there is none.
const float* stored_slab(int32_t d, int32_t n, int32_t iz, int32_t slab) {
  if (INCORM || NUMDMN > 1)
    return F + (NUMDMN > 1 ? in_core_slab(d, n, iz) : M0F[n] + (iz - 1) * NFM) + 1;
  if (slab <= 0) return nullptr;
  read_stored_slab(n, iz, slab);
  return F + slab + 1;
}

// Slab iz of domain d measured (its copies those of slab `copies`): the slab's count of sweeps
// in a row advanced, and each watched field's values there, `values(n)`, added to the sweep's
// sums against its copies. Whether the sweep's change was measured (the slab had values of the
// sweep before).
template <typename Values>
bool measure_slab(int32_t d, int32_t copies, Visit& v, const float* material, int32_t cells,
                  Values values) {
  const bool in_a_row = v.step == ISTEP && v.sweep == ISWEEP - 1;
  v.in_a_row = in_a_row ? v.in_a_row + 1 : 1;
  v.step = ISTEP;
  v.sweep = ISWEEP;
  const bool measure = v.in_a_row >= 2, rate = v.in_a_row >= 3;
  // Spans of SPAN_SWEEPS measured sweeps, the first starting from the values the step's first
  // measured sweep leaves.
  const int32_t span_sweeps = measure ? v.in_a_row - 2 : -1;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n) || M0F[n] <= 0) continue;
    // The field's own spans: from where they last started again (restart_spans).
    const Motion& m = motions[n];
    const bool from_origin = m.step == ISTEP && span_sweeps >= m.span_origin;
    const int32_t own_span = from_origin ? span_sweeps - m.span_origin : span_sweeps;
    const bool restart = measure && from_origin && own_span == 1 && m.restart_sweep == ISWEEP;
    float* kept = copy_at(d, n, copies, 0, measure);
    float* moved = copy_at(d, n, copies, 1, measure);
    float* anchor = copy_at(d, n, copies, 2, own_span > 0);
    // (Read at every measured sweep: put_back gives every copy back.)
    float* spanned = copy_at(d, n, copies, 3, measure);
    if (kept == nullptr || moved == nullptr || anchor == nullptr || spanned == nullptr) continue;
    const float* phi = values(n);
    if (phi == nullptr) continue;
    const MaterialBlanking b = material != nullptr ? material_blanking(n) : MaterialBlanking{};
    add_slab(sums[n], phi, kept, moved, anchor, spanned, cells, measure, rate, own_span, restart,
             material, b.marked ? b.threshold : std::numeric_limits<float>::infinity(),
             equation_round_off(n));
    sums[n].slab_sweeps = span_sweeps;
    put_back(d, n, copies);
    if (n == stdvar::P1 && material != nullptr) add_material_ranges(phi, material, cells);
  }
  return measure;
}

// A parabolic march holds one slab: its fields are measured at the first visit of the first
// pass that visits slabs in a sweep, against the visit before.
void watch_marched_slab(int32_t pass) {
  if (watch_pass == 0) watch_pass = pass;
  const int32_t d = IDMN;
  if (pass != watch_pass || d < 1 || d > MAX_DOMAINS || visits[d].empty()) return;
  Visit& v = visits[d][1];
  if (v.step == ISTEP && v.sweep == ISWEEP) return;  // visited in this sweep already
  const float* material =
      IPRPS > 0 && LSTORD(IPRPS) && M0F[IPRPS] > 0 ? F + M0F[IPRPS] + 1 : nullptr;
  if (measure_slab(d, 1, v, material, NXNY, [](int32_t n) { return F + M0F[n] + 1; }))
    complete_sweep();
}

}  // namespace

void watch_slab_fields(int32_t pass) {
  if (PARAB) {
    watch_marched_slab(pass);
    return;
  }
  // The slab's values as the step found them, before any solution of the step: the first values
  // its sweeps' changes are measured from.
  const int32_t d = IDMN, iz = IZSTEP;
  if (d < 1 || d > MAX_DOMAINS || iz < 1 || iz >= static_cast<int32_t>(visits[d].size())) return;
  Visit& v = visits[d][iz];
  if (v.step == ISTEP) return;
  v = Visit{ISTEP, ISWEEP - 1, 1};
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n) || M0F[n] <= 0) continue;
    float* kept = copy_at(d, n, iz, 0, false);
    float* moved = copy_at(d, n, iz, 1, false);
    float* spanned = copy_at(d, n, iz, 3, false);
    if (kept == nullptr || moved == nullptr || spanned == nullptr) continue;
    std::copy(F + M0F[n] + 1, F + M0F[n] + 1 + NXNY, kept);
    std::fill(moved, moved + NXNY, 0.0f);
    std::fill(spanned, spanned + NXNY, 0.0f);
    put_back(d, n, iz);
  }
}

void watch_fields_at_sweep_end() {
  if (PARAB || (measured_step == ISTEP && measured_sweep == ISWEEP)) return;
  measured_step = ISTEP;
  measured_sweep = ISWEEP;
  for (Sums& s : sums) s = Sums{};
  material_count = 0;
  int32_t slabs = 0, measured = 0;
  const bool materials = IPRPS > 0 && IPRPS <= NPHI && LSTORD(IPRPS) && M0F[IPRPS] > 0;
  for (int32_t d = 1; d <= NUMDMN && d <= MAX_DOMAINS; ++d) {
    const int32_t cells = NXNYDM[d];
    for (int32_t iz = 1; iz < static_cast<int32_t>(visits[d].size()); ++iz) {
      ++slabs;
      Visit& v = visits[d][iz];
      if (v.step != ISTEP || v.sweep == ISWEEP) continue;  // no first values of the step
      const float* material = materials ? stored_slab(d, IPRPS, iz, KD1) : nullptr;
      const auto values = [&](int32_t n) { return stored_slab(d, n, iz, KDSTAG); };
      if (measure_slab(d, iz, v, material, cells, values)) ++measured;
    }
  }
  if (slabs > 0 && measured == slabs) complete_sweep();
}

bool field_watched(int32_t n) {
  if (!watched_variable(n)) return false;
  if (WATCH_ON_SCRATCH) return scratch_unit > 0;
  for (int32_t d = 1; d <= NUMDMN && d <= MAX_DOMAINS; ++d)
    if (L0WATCH[d][n] <= 0 || WATCH_SLABS[d] <= 0) return false;
  return true;
}

const FieldEstimate* field_estimate(int32_t n) {
  if (n < 1 || n > MAX_NPHI || !estimate_of_this_step(estimates[n])) return nullptr;
  return &estimates[n];
}

namespace {

// The largest magnitude of the values of group g of variable n's cells; of a velocity component,
// of its vector's: momentum is one vector, a component near zero is held to the round-off of the
// others.
float group_largest(int32_t n, const FieldEstimate& e, int32_t g) {
  float largest = g < 0 ? e.largest : e.groups.largest[g];
  auto take = [&](int32_t c) {
    const FieldEstimate* other = field_estimate(c);
    if (other != nullptr)
      largest = std::max(largest, g < 0 ? other->largest : other->groups.largest[g]);
  };
  if (n >= stdvar::U1 && n <= stdvar::W2) {
    for (int32_t c = n % 2 == 1 ? stdvar::U1 : stdvar::U2; c <= stdvar::W2 && c <= NPHI; c += 2)
      take(c);
  } else if (const int32_t phase = momentum_component_phase(n); phase != 0) {
    for (int32_t c = 1; c <= NPHI && c <= MAX_NPHI; ++c)
      if (momentum_component_phase(c) == phase) take(c);
  }
  return largest;
}

// The round-off of group g's values (g < 0: of all the field's cells). A field at rest has values
// that are the round-off of its equation's terms: what that round-off moves it by, where that is
// more than the store's spacings at its values.
float group_round_off(int32_t n, const FieldEstimate& e, int32_t g) {
  return std::max(round_off_at(group_largest(n, e, g)), equation_round_off(n));
}

// What a field whose last span displaced it by `drift` has still to move at any rate within its
// spans' bounds: the displacement itself before a rate is known, or where the bounds reach beyond
// both -1 and 1 (the displacements lie within the rounding they carry, and tell no pattern: the
// span brought the field back within them); none to be told (infinite) where only the upper bound
// reaches 1 (a creep of that factor need not end).
float span_remaining(float drift, const FieldEstimate& e) {
  if (drift == 0.0f || !e.span_rate_known) return drift;
  if (!(e.span_rate_low > -1.0f) && !(e.span_rate_high < 1.0f)) return drift;
  if (!(e.span_rate_high < 1.0f)) return std::numeric_limits<float>::infinity();
  return drift * largest_remaining_factor(e.span_rate_low, e.span_rate_high);
}

}  // namespace

float field_round_off(int32_t n) {
  const FieldEstimate* e = field_estimate(n);
  return e == nullptr ? 0.0f : group_round_off(n, *e, -1);
}

float remaining_over_round_off(int32_t n) {
  const FieldEstimate* e = field_estimate(n);
  if (e == nullptr) return 0.0f;
  float most = 0.0f;
  for (int32_t g = 0; g < WATCH_GROUPS; ++g) {
    const float remaining = sweep_remaining(e->groups.change[g], *e);
    if (remaining > 0.0f) most = std::max(most, remaining / group_round_off(n, *e, g));
  }
  return most;
}

bool field_still(int32_t n) {
  if (!field_watched(n)) return false;
  const FieldEstimate* e = field_estimate(n);
  if (e == nullptr) return false;
  // A domain's pass before the last judges by the sweep before, whose measurement is whole.
  if (e->sweep != ISWEEP) {
    if (e->sweep != ISWEEP - 1) return false;
  }
  // A field that did not move at all holds still at once. One that moves holds still once its last
  // whole span brought it back within its changes and its round-off of where it stood, and it
  // either wanders about its answer (its changes reverse their direction: the store's rounding,
  // carried through the solution of its equation, makes its answer no sharper than that) or has
  // no more than its round-off to go, by its last sweep and by its last two spans. Each group of
  // cells against its own values' round-off (a group without cells has nothing to go).
  if (e->change == 0.0f) return true;
  if (e->settled && !e->span_known) {
    bool kept = true;
    for (int32_t g = 0; g < WATCH_GROUPS && kept; ++g)
      kept = e->settled_moved[g] <= group_round_off(n, *e, g);
    if (kept) return true;
  }
  // Before the step's first whole span, one whose rate is known holds still where it has moved no
  // more than its round-off since the step's first sweep (the span now running holds that) and
  // has no more than its round-off to go: a run picked up at its answer, a linear step its first
  // sweep solved. Its first span would judge it no closer: the span's displacement then counts as
  // its remaining change.
  if (!e->span_known) {
    if (!e->rate_known && !e->after_rest) return false;
    for (int32_t g = 0; g < WATCH_GROUPS; ++g) {
      const float round_off = group_round_off(n, *e, g);
      if (e->groups.drift[g] > round_off ||
          sweep_remaining(e->groups.change[g], *e) > round_off)
        return false;
    }
    return true;
  }
  for (int32_t g = 0; g < WATCH_GROUPS; ++g) {
    const float round_off = group_round_off(n, *e, g);
    const float drift = e->span_groups.drift[g];
    if (drift > e->span_groups.change[g] + round_off) return false;
    if (e->wandering) continue;
    if (sweep_remaining(e->groups.change[g], *e) > round_off ||
        span_remaining(drift, *e) > round_off)
      return false;
  }
  return true;
}

bool fields_still() {
  bool any = false;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!watched_variable(n)) continue;
    if (!field_still(n)) return false;
    any = true;
  }
  return any;
}

bool fields_going_somewhere() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    // A field without copies is not watched: its residual alone tells.
    if (!field_watched(n)) continue;
    const FieldEstimate* e = field_estimate(n);
    if (e == nullptr) return true;
    if (field_still(n) || e->wandering) continue;
    return true;
  }
  return false;
}

int32_t pressure_material_ranges(const MaterialRange*& ranges) {
  ranges = material_ranges;
  return material_count;
}

}  // namespace braxo
