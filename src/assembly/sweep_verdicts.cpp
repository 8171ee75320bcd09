// The sweep test's verdicts of the current run, one per variable.
#include "assembly/sweep_verdicts.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <cmath>
#include <limits>
#include <vector>

#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/residual_floor.hpp"
#include "control/main_loop_words.hpp"
#include "control/run_pickup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

constexpr float SMOOTHING = 0.1f;  // weight of a sweep's residual in its smoothed value
constexpr int32_t CYCLE_SWEEPS = 6;  // three cycles of two sweeps
// A field that drifts over a span by no more than this many spacings of the store at its largest
// magnitude holds still: a solution re-rounds most cells by one to four, about its solution.
constexpr float FIELD_ROUND_OFF_ULPS = 4.0f;
// A level that leaves the store fewer than ten bits of the field's differences is warned of.
constexpr float LEVEL_RESOLUTION = 1024.0f;
// The span over which a field's drift is set against its changes a sweep, and the most changes a
// settled field drifts by in it (a field converging by a third of its error a sweep drifts by
// three).
constexpr int32_t DRIFT_SWEEPS = 30;
constexpr float DRIFT_CHANGES = 3.0f;
// A field whose leading cell drifts on alike for TREND_SPANS spans in a row, by at least
// TREND_SHARE of the field's drift, is still converging, however small its drift.
constexpr int32_t TREND_SPANS = 2;
constexpr float TREND_SHARE = 0.5f;
// A steady run that reads its fields from a text field file starts from their values rounded to
// seven digits; its first sweeps carry them, and the fields they drive, to the rounding of the
// solution (a few spacings of the store over some five sweeps): no drift of the solution. The
// watch takes its first span from where these sweeps leave the fields.
constexpr int32_t READ_ROUNDING_SWEEPS = 6;
// A field settled without trend that still changes a sweep by more than this share of its range
// (beyond its round-off), in a run warned of a level the store cannot resolve, is held by the
// store no closer than that: the level's spacing moves the fields it drives. The balances are
// held to the same share.
constexpr float FIELD_WANDER = 1.0e-3f;
// Whether the verdicts keep their bookkeeping (verdict_bookkeeping).
bool bookkeeping_on = true;

// Per run: cleared at the start of its solution, so that a later run never reads an earlier
// run's verdicts.
VariableVerdict verdicts[MAX_NPHI + 1];
struct NotedReport {
  int32_t step = 0, sweep = 0;
  MethodReport report;
};
NotedReport method_reports[MAX_NPHI + 1];
bool deferred[MAX_NPHI + 1];

// The verdicts of the sweep in which the test held, for the step's end, with that step and
// sweep; the last sweep of the current step that gave a verdict.
VariableVerdict passing[MAX_NPHI + 1];
int32_t passed_step = 0, passed_sweep = 0;
int32_t last_judged_sweep = 0;
// Each variable's verdict of the sweep before that of its latest: a step whose last sweep stops
// solving before every variable's pass ends as the sweep before stood.
VariableVerdict earlier[MAX_NPHI + 1];

// Per variable and time step, of its residual and of its balance (the magnitude of its net): the
// value smoothed by a tenth a sweep, and the logarithms of its last STEADY_SWEEPS values (a ring,
// `count` of them so far).
struct Settling {
  int32_t step = 0, sweep = 0;  // of the last residual taken
  float smoothed = 0.0f;
  float smoothed_before = 0.0f;  // the smoothed value before the last sweep's residual
  float logs[STEADY_SWEEPS] = {};
  int32_t count = 0;
};
Settling settling[MAX_NPHI + 1], balances[MAX_NPHI + 1];

bool this_sweep(const VariableVerdict& v) { return v.sweep == ISWEEP && v.step == ISTEP; }

// Variable n's verdict given in sweep `sweep` of this time step; nullptr when none was.
const VariableVerdict* verdict_in_sweep(int32_t n, int32_t sweep) {
  for (const VariableVerdict* v : {&verdicts[n], &earlier[n]})
    if (v->step == ISTEP && v->sweep != 0 && v->sweep == sweep) return v;
  return nullptr;
}

// The last sweep of this time step in which the test judged every variable it judges: the last
// that gave any verdict, unless a variable judged in the sweep before has none in it. The last
// sweep of a step stops solving once it has made as many passes as NHOLEF counts, and where pass
// 1 solves the pressure over the whole field besides (cut cells, the fine-grid method) the last
// variable's pass goes unsolved and unjudged: the step then ends as the sweep before stood, never
// on the verdicts of some variables alone. A component that a method derives from its own ones
// (method_report) is judged no more once the method runs, and has no say.
int32_t last_whole_sweep() {
  const int32_t last = last_judged_sweep;
  for (int32_t n = 1; n <= MAX_NPHI; ++n) {
    if (verdict_in_sweep(n, last - 1) == nullptr || verdict_in_sweep(n, last) != nullptr) continue;
    const MethodReport* report = method_report(n);
    if (report == nullptr || !report->derived) return last - 1;
  }
  return last;
}


// The trend of the last w residuals of the ring: the least-squares slope of their logarithms
// against the sweep (the relative change a sweep), and twice its standard error, from their
// scatter about that line; only once the ring holds w of them.
struct Trend {
  double slope = 0.0, uncertainty = 0.0;
};
Trend trend(const Settling& s, int32_t w) {
  // The oldest of the last w entries is w back from the next one to be written.
  auto log_at = [&](int32_t k) { return s.logs[(s.count - w + k) % STEADY_SWEEPS]; };
  const double mean_x = (w - 1) / 2.0;
  double mean_y = 0.0;
  for (int32_t k = 0; k < w; ++k) mean_y += log_at(k);
  mean_y /= w;
  auto y = [&](int32_t k) { return log_at(k) - mean_y; };
  double sxx = 0.0, sxy = 0.0;
  for (int32_t k = 0; k < w; ++k) {
    sxx += (k - mean_x) * (k - mean_x);
    sxy += (k - mean_x) * y(k);
  }
  const double slope = sxy / sxx;
  double scatter = 0.0;
  for (int32_t k = 0; k < w; ++k) {
    const double e = y(k) - slope * (k - mean_x);
    scatter += e * e;
  }
  return {slope, 2.0 * std::sqrt(scatter / (w - 2) / sxx)};
}

// How variable n's residual has moved (sweep_verdicts.hpp): whether its smoothed value changed by
// less than STALLED of itself from the sweep before while the residual shows no trend (stopped,
// the rule for a ratio at or above 1); whether it repeats itself (repeating); whether its trend
// may lie within SETTLED_TREND a sweep of 0 (settled), and surely lies within it
// (settled_surely), within STEADY_TREND over SETTLING_SWEEPS or STEADY_SWEEPS sweeps (steady) and
// within STILL_TREND (still); whether it surely lies beyond STEADY_TREND over SETTLING_SWEEPS
// sweeps and the value does not repeat (trending).
struct Movement {
  bool stopped = false, repeating = false, settled = false, settled_surely = false;
  bool steady = false, still = false, trending = false;
  // Whether the residual has settled enough for its level: below the settled level, settled;
  // below STEADY_LEVELS of it, steady within SETTLED_TREND; anywhere below the floor, steady
  // within STEADY_TREND, still, or repeating itself.
  bool holds_at(float residual, float level) const {
    if (still || repeating || steady) return true;
    if (residual < level) return settled;
    return residual < STEADY_LEVELS * level && settled_surely;
  }
};
Movement advance(Settling& s, float residual) {
  // The logarithm of a residual of 0 (a field exact to the last bit) is taken at the smallest
  // normal value: it stays there, without a trend.
  const float y = std::log(std::max(residual, std::numeric_limits<float>::min()));
  // A residual first taken in this step starts the record afresh (also one taken before any
  // step began, when the step and sweep counters still hold the record's empty values).
  if (s.step != ISTEP || ISWEEP == FSWEEP || s.count == 0) {
    s = Settling{};
    s.step = ISTEP;
    s.sweep = ISWEEP;
    s.smoothed = s.smoothed_before = residual;
    s.logs[0] = y;
    s.count = 1;
    return {};
  }
  // A variable judged again in the same sweep (once in each domain's pass) takes the sweep's last
  // residual in place of its earlier one.
  if (s.sweep == ISWEEP) {
    s.smoothed = s.smoothed_before;
    --s.count;
  }
  const float before = s.smoothed;
  s.smoothed_before = before;
  s.sweep = ISWEEP;
  s.smoothed = SMOOTHING * residual + (1.0f - SMOOTHING) * s.smoothed;
  s.logs[s.count % STEADY_SWEEPS] = y;
  ++s.count;
  Movement m;
  // Repeating: the residual repeats itself, or a cycle of two sweeps, three times over (a sweep
  // that re-rounds a field can leave it swinging between two states for good).
  auto back = [&](int32_t k) { return s.logs[(s.count - 1 - k + STEADY_SWEEPS) % STEADY_SWEEPS]; };
  bool frozen = s.count >= CYCLE_SWEEPS, cycle = frozen;
  for (int32_t k = 0; k + 2 < CYCLE_SWEEPS; ++k) {
    frozen = frozen && std::fabs(back(k) - back(k + 1)) <= STALLED;
    cycle = cycle && std::fabs(back(k) - back(k + 2)) <= STALLED;
  }
  m.repeating = frozen || cycle;
  if (s.count >= SETTLING_SWEEPS) {
    // Settled where the residuals allow a trend within SETTLED_TREND; still where they allow none
    // beyond STILL_TREND.
    const Trend t = trend(s, SETTLING_SWEEPS);
    m.settled = std::fabs(t.slope) - t.uncertainty <= SETTLED_TREND;
    m.settled_surely = std::fabs(t.slope) + t.uncertainty <= SETTLED_TREND;
    m.steady = std::fabs(t.slope) + t.uncertainty <= STEADY_TREND;
    m.still = std::fabs(t.slope) + t.uncertainty <= STILL_TREND;
    m.trending = std::fabs(t.slope) - t.uncertainty > STEADY_TREND && !m.repeating;
  }
  if (!m.steady && s.count >= STEADY_SWEEPS) {
    // A residual that jitters by several per cent a sweep leaves the trend of SETTLING_SWEEPS
    // sweeps too unsure to tell from STEADY_TREND, however level it lies; the longer span tells.
    const Trend t = trend(s, STEADY_SWEEPS);
    m.steady = std::fabs(t.slope) + t.uncertainty <= STEADY_TREND;
  }
  // The smoothed residual also stands still for a sweep wherever the residual crosses it, as one
  // that swings while it falls does: a residual surely trending has not stopped changing.
  m.stopped = STALLED * s.smoothed > std::fabs(s.smoothed - before) && !m.trending;
  return m;
}

// How each solved field moves from sweep to sweep. A residual at its floor says only that the
// residual can no longer tell: a smooth error leaves a residual far smaller than itself, and a
// level on the field raises the floor without limiting the answer. The field itself tells. Over
// each span of DRIFT_SWEEPS sweeps the test takes its largest change a sweep and how far it has
// drifted from where the span began: a field still converging drifts by many of its changes a
// sweep (all of one sign), one re-rounded about its solution, or moved only by the rounding of
// another field, by about one. It has settled once its drift over the span lies within the
// round-off of its values (FIELD_ROUND_OFF_ULPS spacings at its largest magnitude: it holds
// still), or within DRIFT_CHANGES of its changes a sweep; a field that has not changed at all in
// two sweeps has settled at once. Per run.
struct FieldMotion {
  int32_t step = 0, sweep = 0;  // of the last measurement
  std::vector<float> last;      // the field then
  std::vector<float> anchor;    // the field where the span began
  int32_t span = 0;             // sweeps measured in the span
  int32_t settles_at = 0;       // the sweep that takes the first span anew (0: none)
  float most = 0.0f;            // the largest change a sweep in the span
  float last_change = -1.0f;    // its largest change in the sweep before (-1: none)
  bool settled = false;         // at the last span's end
  bool frozen = false;          // its changes at round-off, or holding still, at that end
  bool wanders = false;         // settled, it changes a sweep by more than FIELD_WANDER of its range
  bool warned = false;          // of a level the store cannot resolve
  bool forces_unresolved = false;  // (the pressure's) the level costs the velocities' forces
                                   // their resolution (unresolved_flow_at_level)
  size_t leading = SIZE_MAX;    // the cell that drifted most over the last span (none: SIZE_MAX)
  float leading_drift = 0.0f;   // its drift then, signed
  int32_t trend_spans = 0;      // spans in a row in which the leading cell drifted on alike
};
FieldMotion motions[MAX_NPHI + 1];

// The whole field of variable n in the work array: its first slab's location (0: not held whole).
int32_t whole_field(int32_t n) {
  if (!LSTORD(n) || ISTOF(n) <= 0) return 0;
  const int32_t l0 = L0WF(n);
  if (l0 <= 0 || int64_t{l0} + int64_t{NZ - 1} * NFM + NXNY > NFDIM) return 0;
  return l0;
}

// The variable's remedy for a level the store cannot resolve: the datum that takes it off the
// stored values.
const char* level_remedy(int32_t n) {
  if (n == stdvar::P1) return "PRESS0";
  if (n == ITEM1 || n == ITEM2) return "TEMP0";
  return nullptr;
}

// Once a run, for the pressure and the temperatures whose residual lies within its floor or that
// may stop by the stall rule (from the tenth part of the sweeps on, as a field the store cannot
// resolve does far above its floor): a level
// so far above the field's differences that the store keeps fewer than ten bits of them. A
// warning: the run goes on, judged by how its fields move.
void warn_of_unresolved_level(int32_t n, FieldMotion& m, float low, float high) {
  const char* remedy = level_remedy(n);
  if (m.warned || remedy == nullptr) return;
  const float level = 0.5f * (high + low);
  const float spacing = store_spacing(std::max(std::fabs(low), std::fabs(high)));
  const float differences = high - low;
  // A level of a few differences is no level, nor one below a unit of the variable's (a pascal, a
  // kelvin: the field is then all but zero); nor is a field without differences.
  if (!(differences > 0.0f) || std::fabs(level) < std::max(1.0f, LEVEL_RESOLUTION * differences))
    return;
  if (!(spacing * LEVEL_RESOLUTION > differences)) return;
  m.warned = true;
  line_to_print_and_screen(recio::format_text(
      "(1X,A,' holds a level of',1PE11.3,' over differences of',1PE10.3)",
      {std::string(trim_right(NAME[n].view())), level, differences}));
  line_to_print_and_screen(recio::format_text(
      "(1X,'  the field store resolves them to',1PE10.3,': give the level as ',A)",
      {spacing, remedy}));
}

// The forces that move a flow against the store's resolution of its pressure force at the
// level: below this many of its spacings, the velocities follow the store's rounding of the
// pressure, not their own balance (a fluid whose pressure all but balances the other forces).
constexpr float FORCE_RESOLUTION = 8.0f;
// The most materials whose pressure differences are told apart (the first met; the rest are
// judged with the whole field).
constexpr int32_t LEVEL_MATERIALS = 8;

// Whether the pressure's level, `level` over the field's `differences`, costs the flow the
// resolution that matters where the field's own differences keep enough bits: the forces that
// move the velocities within FORCE_RESOLUTION of the store's resolution of their pressure force,
// or a material's own differences (the air over a liquid holds a few pascals where the liquid
// holds its weight) within LEVEL_RESOLUTION of the store's spacing. Such a level is one of
// LEVEL_RESOLUTION times what it is set against. Names what lies unresolved: the velocities'
// forces or a material's differences (its index), their size and the store's resolution of them.
struct Unresolved {
  bool found = false, forces = false;
  float what = 0.0f, material = 0.0f, resolution = 0.0f;
};
Unresolved unresolved_flow_at_level(float level, float differences, bool settled, const float* p,
                                    const float* material_field) {
  const VelocityForces f = velocity_forces();
  // Told once the pressure has settled: a flow still starting from rest moves by little.
  if (settled && f.resolution > 0.0f &&
      std::fabs(level) >= std::max(1.0f, LEVEL_RESOLUTION * differences) &&
      f.moving < FORCE_RESOLUTION * f.resolution)
    return {true, true, f.moving, 0.0f, f.resolution};
  if (material_field == nullptr || !(std::fabs(level) > differences)) return {};
  float index[LEVEL_MATERIALS], low[LEVEL_MATERIALS], high[LEVEL_MATERIALS];
  int32_t found = 0;
  for (int32_t k = 1; k <= NZ; ++k) {
    const float* f = p + static_cast<int64_t>(k - 1) * NFM + 1;
    const float* material = material_field + static_cast<int64_t>(k - 1) * NFM + 1;
    for (int32_t i = 0; i < NXNY; ++i) {
      if (std::fabs(material[i]) >= SOLPRP) continue;
      int32_t j = 0;
      while (j < found && index[j] != material[i]) ++j;
      if (j == found) {
        if (found == LEVEL_MATERIALS) continue;
        index[j] = material[i];
        low[j] = high[j] = f[i];
        ++found;
      }
      low[j] = std::min(low[j], f[i]);
      high[j] = std::max(high[j], f[i]);
    }
  }
  for (int32_t j = 0; j < found; ++j) {
    const float own = high[j] - low[j];
    const float at = 0.5f * (high[j] + low[j]);
    const float spacing = store_spacing(std::max(std::fabs(low[j]), std::fabs(high[j])));
    if (own > 0.0f && std::fabs(at) >= std::max(1.0f, LEVEL_RESOLUTION * own) &&
        spacing * LEVEL_RESOLUTION > own)
      return {true, false, own, index[j], spacing};
  }
  return {};
}

// Once a run, for the pressure: a level that costs the flow its resolution where the field's
// differences do not tell (unresolved_flow_at_level), named with its remedy.
void warn_of_unresolved_flow(int32_t n, FieldMotion& m, float low, float high,
                             const float* p, const float* material_field) {
  if (m.warned || n != stdvar::P1) return;
  const float level = 0.5f * (high + low), differences = high - low;
  if (!(differences > 0.0f)) return;
  const Unresolved u = unresolved_flow_at_level(level, differences, m.settled, p, material_field);
  if (!u.found) return;
  m.warned = true;
  m.forces_unresolved = u.forces;
  const std::string name(trim_right(NAME[n].view()));
  if (m.forces_unresolved) {
    line_to_print_and_screen(recio::format_text(
        "(1X,A,' holds a level of',1PE11.3,' over forces that move the flow of',1PE10.3)",
        {name, level, u.what}));
  } else {
    line_to_print_and_screen(recio::format_text(
        "(1X,A,' holds a level of',1PE11.3,' over differences of',1PE10.3,' in material',I5)",
        {name, level, u.what, static_cast<int32_t>(u.material)}));
  }
  line_to_print_and_screen(recio::format_text(
      "(1X,'  the field store resolves them to',1PE10.3,': give the level as ',A)",
      {u.resolution, level_remedy(n)}));
}

// Whether a level at the patches that fix the pressure leaves the store fewer than ten bits of
// the flows through the boundary (a patch's coefficient times the store's spacing there against
// those flows), however well the field's own differences resolve. The domain's mass balance is
// then known no closer than that: no residual of the pressure correction passes on it.
bool pressure_patches_unresolved() {
  const PressurePatchResolution p = pressure_patch_resolution();
  return p.resolution > 0.0f && p.resolution * LEVEL_RESOLUTION > p.flows;
}

// Once a run, for the pressure as for its field: such a level, named with its remedy.
void warn_of_unresolved_patch_level(int32_t n, FieldMotion& m) {
  if (m.warned || n != stdvar::P1 || !pressure_patches_unresolved()) return;
  const PressurePatchResolution p = pressure_patch_resolution();
  m.warned = true;
  line_to_print_and_screen(recio::format_text(
      "(1X,A,' holds a level of',1PE11.3,' where fixed, over flows of',1PE10.3)",
      {std::string(trim_right(NAME[n].view())), p.level, p.flows}));
  line_to_print_and_screen(recio::format_text(
      "(1X,'  the field store resolves them to',1PE10.3,': give the level as ',A)",
      {p.resolution, level_remedy(n)}));
}

// Whether the run has warned of a level the store cannot resolve: the fields the level drives
// may then wander about their solution by the share of its differences the store holds.
bool level_warned() {
  return std::any_of(std::begin(motions), std::end(motions),
                     [](const FieldMotion& m) { return m.warned; });
}

// Measures variable n's field once a sweep; whether it has settled. A field that is not held
// whole (a slab march's) cannot be watched: its residual alone tells.
bool fields_settled(int32_t n, bool within_floor) {
  if (!bookkeeping_on) return true;
  const bool watched = within_floor || ISWEEP >= LSWEEP / 10;
  if (watched) warn_of_unresolved_patch_level(n, motions[n]);
  const int32_t l0 = whole_field(n);
  if (l0 == 0) return true;
  FieldMotion& m = motions[n];
  if (m.step == ISTEP && m.sweep == ISWEEP && !m.last.empty()) return m.settled;
  const size_t cells = static_cast<size_t>(NXNY) * static_cast<size_t>(NZ);
  const bool first = m.step != ISTEP || m.last.size() != cells || ISWEEP == FSWEEP;
  if (m.last.size() != cells) {
    m.last.assign(cells, 0.0f);
    m.anchor.assign(cells, 0.0f);
  }
  const bool span_ends = !first && m.span + 1 >= DRIFT_SWEEPS;
  const bool rounding_settled = !first && ISWEEP == m.settles_at;
  float change = 0.0f, drift = 0.0f, largest = 0.0f;
  // At a span's end, where the field drifted most and how the cell that led the span before
  // drifted in this one (taken before the span's start is moved on).
  size_t leader = SIZE_MAX;
  float leader_drift = 0.0f, follow_drift = 0.0f;
  if (span_ends) {
    float most_drift = -1.0f;
    for (int32_t k = 1; k <= NZ; ++k) {
      const float* f = F + l0 + static_cast<int64_t>(k - 1) * NFM + 1;
      const float* from = m.anchor.data() + static_cast<size_t>(k - 1) * NXNY;
      for (int32_t i = 0; i < NXNY; ++i) {
        const float d = f[i] - from[i];
        if (std::fabs(d) > most_drift) {
          most_drift = std::fabs(d);
          leader = static_cast<size_t>(k - 1) * NXNY + static_cast<size_t>(i);
          leader_drift = d;
        }
      }
    }
    if (m.leading < cells) {
      const size_t k = m.leading / static_cast<size_t>(NXNY), i = m.leading % NXNY;
      follow_drift = F[l0 + static_cast<int64_t>(k) * NFM + 1 + static_cast<int64_t>(i)] -
                     m.anchor[m.leading];
    }
  }
  float low = std::numeric_limits<float>::max(), high = -low;
  // The level and differences of the pressure are those of the cells the flow fills: a cell a
  // material blocks (a solid, or a row of no block between blocks) keeps a value of its own.
  const int32_t materials = n == stdvar::P1 && IPRPS > 0 ? whole_field(IPRPS) : 0;
  for (int32_t k = 1; k <= NZ; ++k) {
    const float* f = F + l0 + static_cast<int64_t>(k - 1) * NFM + 1;
    const float* material =
        materials > 0 ? F + materials + static_cast<int64_t>(k - 1) * NFM + 1 : nullptr;
    float* was = m.last.data() + static_cast<size_t>(k - 1) * NXNY;
    float* from = m.anchor.data() + static_cast<size_t>(k - 1) * NXNY;
    for (int32_t i = 0; i < NXNY; ++i) {
      change = std::max(change, std::fabs(f[i] - was[i]));
      drift = std::max(drift, std::fabs(f[i] - from[i]));
      largest = std::max(largest, std::fabs(f[i]));
      if (material == nullptr || std::fabs(material[i]) < SOLPRP) {
        low = std::min(low, f[i]);
        high = std::max(high, f[i]);
      }
      was[i] = f[i];
      if (first || span_ends || rounding_settled) from[i] = f[i];
    }
  }
  if (watched) {
    warn_of_unresolved_level(n, m, low, high);
    warn_of_unresolved_flow(n, m, low, high, F + l0,
                            materials > 0 ? F + materials : nullptr);
  }
  m.step = ISTEP;
  m.sweep = ISWEEP;
  if (first) {
    // Nothing yet to compare with: a new step starts its own record.
    m.last_change = -1.0f;
    m.span = 0;
    m.most = 0.0f;
    m.settled = m.frozen = m.wanders = false;
    m.leading = SIZE_MAX;
    m.leading_drift = 0.0f;
    m.trend_spans = 0;
    const bool rounded = STEADY && RSTFLD && !run_picks_up() && restart_fields_rounded();
    m.settles_at = rounded ? ISWEEP + READ_ROUNDING_SWEEPS : 0;
    return false;
  }
  if (rounding_settled) {
    m.last_change = change;
    m.span = 0;
    m.most = 0.0f;
    m.leading = SIZE_MAX;
    m.trend_spans = 0;
    return m.settled;
  }
  // A field that has not changed at all in two sweeps holds still at once; a change that merely
  // repeats itself is a field moving steadily.
  if (change == 0.0f && m.last_change == 0.0f) {
    m.settled = m.frozen = true;
    m.wanders = false;
  }
  m.last_change = change;
  ++m.span;
  m.most = std::max(m.most, change);
  if (span_ends) {
    const float round_off = FIELD_ROUND_OFF_ULPS * store_spacing(largest);
    m.frozen = drift <= round_off;
    // A field still converging keeps drifting one way where it drifts most: the cell that led
    // the span before drifts on with the same sign and by a like share of the field's drift. One
    // wandering by re-rounding turns, or hands the lead to other cells.
    const bool kept = m.leading < cells && follow_drift * m.leading_drift > 0.0f &&
                      std::fabs(follow_drift) >= TREND_SHARE * drift;
    m.trend_spans = kept ? m.trend_spans + 1 : 0;
    m.leading = leader;
    m.leading_drift = leader_drift;
    const bool trending = m.trend_spans >= TREND_SPANS;
    m.settled = m.frozen || (drift <= DRIFT_CHANGES * m.most && !trending);
    const float range = high - low;
    m.wanders = m.settled && !m.frozen && m.most > round_off && range > 0.0f &&
                m.most > FIELD_WANDER * range;
    m.span = 0;
    m.most = 0.0f;
  }
  return m.settled;
}

// Variable n's balance, the signed sum `net` of its cells' residuals (over RESREF, as its ratio
// `ratio`; NaN: not known). Held: within RESREF itself (the whole residual's reference), or
// within the round-off of the terms that do not cancel in it. Beyond round-off: not held, and
// beyond what independent residuals of either sign add up to, about 1/sqrt(N) of their
// magnitudes over N cells (COHERENCE_SPREAD times that). Settling: not held, and moving with a
// trend surely beyond STEADY_TREND a sweep over its last SETTLING_SWEEPS sweeps (a field
// re-rounded about its solution leaves the balance of a conservative equation untouched: a
// balance that falls steadily sweep by sweep is a field still converging, even within the
// residuals' scatter). Open: beyond RESREF and BALANCE_CLOSURE of the flows through the boundary
// it carries and those its time step stores, whether or not within its floor; the residuals'
// scatter does not hide it (the flows between cells cancel in the balance, with their noise), nor
// does a field that no longer moves.
struct Balance {
  bool beyond_round_off = false, settling = false, open = false;
};
Balance judge_balance(int32_t n, float ratio, float net) {
  // Without a reference of its own the balance has no units to be judged in.
  if (std::isnan(net) || !(RESREF[n] > 0.0f)) return {};
  const float share = COHERENCE_SPREAD / std::sqrt(std::max(1.0f, static_cast<float>(NXNYNZ)));
  const float magnitude = std::fabs(net);
  const Movement moved = advance(balances[n], magnitude * RESREF[n]);
  if (magnitude <= 1.0f) return {};
  // Open whatever the floors: a level that costs the store the resolution of the flows leaves
  // its round-off floor above them. (In a time step the flows include those the step stores.)
  const float boundary = boundary_flow(n);
  const bool open = boundary > 0.0f && magnitude * RESREF[n] > BALANCE_CLOSURE * boundary;
  if (magnitude <= balance_floor(n) / RESREF[n]) return {false, false, open};
  return {magnitude > std::min(1.0f, share) * ratio, moved.trending, open};
}

// The sweep from which variable n's residual may end the run by having stopped changing: the
// tenth part of the sweeps, in which a run leaves the first changes of its start from initial
// values. A steady run whose field starts where an earlier run left it (a run that picks up, or
// one that reads it from the field file) has no such start: its own record of SETTLING_SWEEPS
// residuals tells whether they still trend.
int32_t stall_window_start(int32_t n) {
  const int32_t tenth = LSWEEP / 10;
  if (STEADY && (fields_carried_in() || FLDRED[n])) return std::min(tenth, SETTLING_SWEEPS);
  return tenth;
}

}  // namespace

void clear_sweep_verdicts() {
  for (VariableVerdict& v : verdicts) v = VariableVerdict{};
  for (VariableVerdict& v : passing) v = VariableVerdict{};
  for (VariableVerdict& v : earlier) v = VariableVerdict{};
  passed_step = passed_sweep = last_judged_sweep = 0;
  for (Settling& s : settling) s = Settling{};
  for (Settling& s : balances) s = Settling{};
  for (NotedReport& r : method_reports) r = NotedReport{};
  for (bool& d : deferred) d = false;
  for (FieldMotion& m : motions) m = FieldMotion{};
  clear_residual_floors();
  const char* keep = std::getenv("BRAXO_VERDICT_BOOKKEEPING");
  bookkeeping_on = keep == nullptr || std::string_view(keep) != "0";
}

void defer_sweep_verdict(int32_t n) {
  if (n >= 1 && n <= MAX_NPHI) deferred[n] = true;
}

bool take_deferred_verdict(int32_t n) {
  if (n < 1 || n > MAX_NPHI || !deferred[n]) return false;
  deferred[n] = false;
  return true;
}

void note_method_ratio(int32_t n, float ratio) {
  if (n >= 1 && n <= MAX_NPHI) method_reports[n] = NotedReport{ISTEP, ISWEEP, {false, ratio}};
}

void note_derived_variable(int32_t n) {
  if (n >= 1 && n <= MAX_NPHI) method_reports[n] = NotedReport{ISTEP, ISWEEP, {true, 0.0f}};
}

const MethodReport* method_report(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return nullptr;
  const NotedReport& r = method_reports[n];
  const bool recent = r.step == ISTEP && r.sweep != 0 && (r.sweep == ISWEEP || r.sweep == ISWEEP - 1);
  return recent ? &r.report : nullptr;
}

const VariableVerdict& judge_residual(int32_t n, float ratio, float net, float residual) {
  static const VariableVerdict none{};
  if (n < 1 || n > MAX_NPHI) return none;
  const bool own_reference = RESREF[n] > 0.0f;
  VariableVerdict v;
  v.step = ISTEP;
  v.sweep = ISWEEP;
  v.reference = lifted_reference(n);
  v.lifted = v.reference != RESREF[n];
  // The ratio is the residual over TINY + RESREF: the residual in its own units is that times it
  // (a RESREF far below TINY divides by TINY, not by RESREF).
  v.residual = std::isnan(residual) ? ratio * (TINY + RESREF[n]) : residual;
  v.ratio = v.lifted ? v.residual / v.reference : ratio;
  v.floor = residual_floor(n);
  const Movement moved = advance(settling[n], v.residual);
  const Balance balance = judge_balance(n, ratio, net);
  // Held: the residual holds still or repeats itself.
  const bool held = moved.still || moved.repeating;
  VerdictEvidence e;
  e.first_sweep = ISWEEP == FSWEEP;
  const bool unresolved = n == stdvar::P1 && bookkeeping_on && pressure_patches_unresolved();
  e.below_own =
      own_reference && v.ratio < 1.0f && (!v.lifted || v.residual < RESREF[n]) && !unresolved;
  e.within_floor = own_reference && v.ratio < 1.0f && !e.below_own;
  e.fields_settled = fields_settled(n, e.within_floor);
  if (e.within_floor) {
    // A field that no longer moves at all cannot close its balance further: an imbalance within
    // the level a settled residual shows (a tenth of its floor), or closed to BALANCE_CLOSURE of
    // the flows it carries, is then the store's (a slab march whose corrections round away).
    const bool frozen = motions[n].frozen && motions[n].step == ISTEP;
    const float kept = std::max(settled_level(n), BALANCE_CLOSURE * boundary_flow(n));
    const bool store_s = frozen && !std::isnan(net) && std::fabs(net) * RESREF[n] <= kept;
    v.unbalanced =
        ((balance.beyond_round_off || balance.settling) && !store_s) || balance.open || unresolved;
    e.settled = moved.holds_at(v.residual, settled_level(n));
    // A velocity whose forces the level leaves unresolved holds no closer than the store's
    // rounding of its pressure, however still it lies.
    const bool velocity = n >= stdvar::U1 && n <= stdvar::W2;
    e.fields_unresolved = e.fields_settled &&
                          ((motions[n].wanders && motions[n].step == ISTEP && level_warned()) ||
                           (velocity && motions[stdvar::P1].forces_unresolved));
  }
  e.unbalanced = v.unbalanced;
  // The first two sweeps' sums count the cells a fixing coefficient holds, whose residuals a
  // field at its solution keeps (a run that picks up a converged field starts so): they tell
  // nothing of whether the field has stopped changing.
  const bool held_cells_count = ISWEEP < 3 && !CCM;
  e.stall_window = ISWEEP >= stall_window_start(n) && !held_cells_count;
  // A field the store holds no closer than its wandering has gone as far as it can.
  e.stalled = !own_reference || v.ratio >= 1.0f ? moved.stopped || held
                                                 : (v.unbalanced && held) ||
                                                       (e.fields_unresolved && e.settled);
  v.verdict = verdict_by_policy(e);
  if (!this_sweep(verdicts[n])) earlier[n] = verdicts[n];
  verdicts[n] = v;
  last_judged_sweep = ISWEEP;
  return verdicts[n];
}

SweepVerdict verdict_by_policy(const VerdictEvidence& e) {
  for (const VerdictRule& rule : VERDICT_POLICY)
    if (rule.applies(e)) return rule.verdict;
  return SweepVerdict::failed;
}

const VariableVerdict& judge_and_record(int32_t n, float ratio, float net, float* entry,
                                        float residual) {
  if (n >= 1 && n <= MAX_NPHI && L0TTLS > 0) {
    float& smoothed = solved_table(L0TTLS, n);
    if (ISWEEP == FSWEEP) {
      smoothed = ratio;
    } else if (ISWEEP >= LSWEEP / 10) {
      smoothed = SMOOTHING * ratio + (1.0f - SMOOTHING) * smoothed;
    }
  }
  const VariableVerdict& v = judge_residual(n, ratio, net, residual);
  if (entry != nullptr) *entry = v.ratio;
  ENUFSW = ENUFSW && ISWEEP > FSWEEP && v.verdict != SweepVerdict::failed;
  return v;
}

const VariableVerdict* sweep_verdict(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return nullptr;
  const VariableVerdict& v = verdicts[n];
  return this_sweep(v) && v.sweep != 0 ? &v : nullptr;
}

float ratio_over_resref(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return 0.0f;
  const VariableVerdict& v = verdicts[n];
  if (v.step != ISTEP || v.sweep == 0 || !v.lifted || !(RESREF[n] > 0.0f)) return TTRSOF(n);
  return v.residual / RESREF[n];
}


const VariableVerdict* ending_verdict(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return nullptr;
  // Once the test has held, the verdicts of that sweep alone; else those of the last sweep that
  // judged every variable (a variable judged only in earlier sweeps, such as a component a method
  // derives from its own ones once it runs, has no say).
  if (passed_step != ISTEP) return verdict_in_sweep(n, last_whole_sweep());
  const VariableVerdict& v = passing[n];
  return v.step == ISTEP && v.sweep != 0 && v.sweep == passed_sweep ? &v : nullptr;
}

void keep_passing_verdicts() {
  for (int32_t n = 1; n <= MAX_NPHI; ++n) passing[n] = verdicts[n];
  passed_step = ISTEP;
  passed_sweep = ISWEEP;
}

bool verdict_bookkeeping() { return bookkeeping_on; }

bool test_held_this_step() { return passed_step == ISTEP && passed_sweep != 0; }

bool flow_totals_summed() { return SELREF; }

}  // namespace braxo
