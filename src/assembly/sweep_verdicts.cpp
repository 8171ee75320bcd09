// The sweep test's verdicts of the current run, one per variable, and the sweep flag ENUFSW.
#include "assembly/sweep_verdicts.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/field_watch.hpp"
#include "assembly/level_warnings.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/residual_record.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

constexpr float SMOOTHING = 0.1f;  // weight of a sweep's ratio in the smoothed table L0TTLS

// Per process: a program that measures the bookkeeping's cost turns it off.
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

// Each variable's record of residuals in this time step, and the step and sweep of its last entry.
struct Record {
  int32_t step = 0, sweep = 0;
  ResidualRecord residuals;
  // The magnitudes of its balance over the last SPAN_SWEEPS sweeps of the step (a ring), each
  // with the sweep that measured it, and the sweep at whose end the fields last came to hold
  // still (0: they do not hold still).
  float open[SPAN_SWEEPS] = {};
  int32_t open_sweeps[SPAN_SWEEPS] = {};
  int32_t opens = 0, open_sweep = 0;
  int32_t still_since = 0;
};
Record records[MAX_NPHI + 1];

// What models told the test in the sweep now running.
bool sweep_held_back = false, sweep_ends_step = false;

// What each variable's latest verdict in this sweep judged, to judge it again once the sweep's
// fields are measured at its end; ENUFSW as the verdicts left it, and whether something besides
// them (a model, the user's code) cleared it in this sweep.
struct Judged {
  int32_t step = 0, sweep = 0;
  float ratio = 0.0f, net = 0.0f, residual = 0.0f;
  bool left_by_solution = false;  // the residual the sweep's solution left (own_residual.hpp)
};
Judged judged[MAX_NPHI + 1];
bool enufsw_by_verdicts = true, cleared_besides = false;
bool judging_at_sweep_end = false;  // the verdicts given again at the sweep's end
bool judging_left_residual = false;  // ... by the residual the sweep's solution left
int32_t judged_again_step = 0, judged_again_sweep = 0;
const PerRun per_run{
    verdicts, method_reports, deferred, passing, passed_step, passed_sweep, last_judged_sweep,
    earlier, records, sweep_ends_step, sweep_held_back, judged, enufsw_by_verdicts,
    cleared_besides, judged_again_step, judged_again_sweep};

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

// Variable n's residual, in its own units, taken into its record of this time step: from the
// third sweep on (the first two sums count the cells a fixing coefficient holds, whose residuals
// a field at its solution keeps), every sweep with the collocated method, whose sums always do.
// A variable judged again in the same sweep (once in each domain's pass) takes the last residual.
// Whether the record shows the residual has stopped changing.
bool record_residual(int32_t n, float residual) {
  Record& r = records[n];
  if (r.step != ISTEP || ISWEEP == FSWEEP) {
    r = Record{};
    r.step = ISTEP;
  }
  if (ISWEEP >= 3 || CCM) {
    if (r.sweep == ISWEEP) {
      r.residuals.replace_last(residual);
    } else {
      r.residuals.add(residual);
      r.sweep = ISWEEP;
    }
  }
  return r.residuals.stopped_changing();
}

// Variable n's balance, the signed sum of its cells' residuals `net` (NaN: not known) in the
// residual's own units: closed within RESREF, within BALANCE_CLOSURE of the flows through its
// boundary, or within its own round-off. P1's balance never closes where the store cannot resolve
// the flows through the patches that fix the pressure.
// The largest magnitude of variable n's balance over its last SPAN_SWEEPS sweeps in this step,
// with `open` this sweep's: a balance that closes by chance in one sweep and not the next is not
// closed (the watch's spans ask the same of a field).
float largest_open(int32_t n, float open) {
  Record& r = records[n];
  if (r.step != ISTEP) {
    r = Record{};
    r.step = ISTEP;
  }
  if (r.open_sweep == ISWEEP && r.opens > 0) --r.opens;  // judged again in this sweep
  // Once the fields hold still, the balance is theirs: what it was while they moved is forgotten.
  // A sweep's balance is that of the fields the sweep before left (its residuals are taken before
  // its solution), so that the balances of fields that came to hold still at the end of sweep s
  // are those measured from sweep s + 1 on; the sweep whose fields are measured at its end (the
  // second judgement of a sweep) knows its own fields, a judgement within it the sweep before's.
  const bool held = bookkeeping_on && fields_still();
  const int32_t measured = judging_at_sweep_end ? ISWEEP : ISWEEP - 1;
  if (!held) {
    r.still_since = 0;
  } else if (r.still_since == 0) {
    r.still_since = measured;
  }
  r.open[r.opens % SPAN_SWEEPS] = open;
  r.open_sweeps[r.opens % SPAN_SWEEPS] = ISWEEP;
  ++r.opens;
  r.open_sweep = ISWEEP;
  // Until a balance of the still fields is measured, the sweep's own stands.
  float largest = 0.0f;
  bool any = false;
  for (int32_t k = 0; k < std::min(r.opens, SPAN_SWEEPS); ++k) {
    if (r.open_sweeps[k] <= r.still_since) continue;
    largest = std::max(largest, r.open[k]);
    any = true;
  }
  return any ? largest : open;
}

BalanceState balance_of_variable(int32_t n, float net, const VariableVerdict& v) {
  if (n == stdvar::P1 && pressure_patches_unresolved()) return BalanceState::open;
  if (std::isnan(net)) return BalanceState::closed;
  // A residual within its floor is round-off, and its cells' residuals, of either sign, add up to
  // about the square root of their count times one of them: COHERENCE_SPREAD times that is the
  // round-off of the sum too.
  const float cells = std::max(1.0f, static_cast<float>(NXNYNZ));
  const float spread = v.within_floor ? COHERENCE_SPREAD * v.residual / std::sqrt(cells) : 0.0f;
  const float open = largest_open(n, std::fabs(net)), floor = balance_floor(n);
  const BalanceState state = balance_state(open, RESREF[n], boundary_flow(n), floor, spread);
  if (state != BalanceState::untold || flat_beyond_store(n)) return state;
  // Flows within the round-off of the terms, and a field that shows them: the balance is judged
  // as where no flow crosses.
  return balance_state(open, RESREF[n], 0.0f, floor, spread);
}

const VariableVerdict& judge(int32_t n, float ratio, float net, float residual,
                             const bool* fields_going);

// Variable n judged again, within the sweep that judged it first, by what `j` kept of that
// judgement (or the residual the sweep's solution left in its place), the fields going or not.
const VariableVerdict& judge_again(int32_t n, const Judged& j, bool going) {
  judging_at_sweep_end = true;
  judging_left_residual = j.left_by_solution;
  const VariableVerdict& v = judge(n, j.ratio, j.net, j.residual, &going);
  judging_at_sweep_end = judging_left_residual = false;
  return v;
}

}  // namespace

void clear_sweep_verdicts() {
  for (VariableVerdict& v : verdicts) v = VariableVerdict{};
  for (VariableVerdict& v : passing) v = VariableVerdict{};
  for (VariableVerdict& v : earlier) v = VariableVerdict{};
  passed_step = passed_sweep = last_judged_sweep = 0;
  for (Record& r : records) r = Record{};
  for (NotedReport& r : method_reports) r = NotedReport{};
  for (bool& d : deferred) d = false;
  sweep_held_back = sweep_ends_step = false;
  clear_residual_floors();
  start_field_watch();
  clear_level_warnings();
}

void start_sweep_verdicts() {
  ENUFSW = true;
  sweep_held_back = sweep_ends_step = false;
  enufsw_by_verdicts = true;
  cleared_besides = false;
  start_field_watch_sweep();
}

void end_sweep_verdicts() {
  if (!bookkeeping_on || (judged_again_step == ISTEP && judged_again_sweep == ISWEEP)) return;
  judged_again_step = ISTEP;
  judged_again_sweep = ISWEEP;
  watch_fields_at_sweep_end();
  if (ENUFSW != enufsw_by_verdicts) {
    if (ENUFSW) return;  // set since the verdicts: not theirs to undo
    cleared_besides = true;
  }
  bool any = false, passed = true;
  for (int32_t n = 1; n <= MAX_NPHI; ++n) {
    const Judged& j = judged[n];
    if (j.step != ISTEP || j.sweep != ISWEEP || j.sweep == 0) continue;
    any = true;
    // A residual taken at the sweep's start goes with the fields as they stood then; the residual
    // the solution left goes with the fields the sweep leaves.
    const bool going = j.left_by_solution ? fields_going_somewhere() : verdicts[n].fields_going;
    passed = judge_again(n, j, going).verdict != SweepVerdict::failed && passed;
  }
  if (!any) return;
  ENUFSW = sweep_ends_step ||
           (passed && ISWEEP > FSWEEP && !cleared_besides && !sweep_held_back);
  enufsw_by_verdicts = ENUFSW;
}

bool sweep_test_held() {
  const bool held = ISWSTP > FSWEEP && (sweep_ends_step || (ENUFSW && !sweep_held_back));
  ENUFSW = held;
  return held;
}

bool last_sweep_test_held() {
  if (test_held_this_step() || last_judged_sweep != ISWEEP || last_whole_sweep() != ISWEEP)
    return false;
  if (!sweep_test_held()) return false;
  keep_passing_verdicts();
  return true;
}

void hold_sweep_back() {
  sweep_held_back = true;
  ENUFSW = false;
}

void end_step_with_sweep() {
  sweep_ends_step = true;
  ENUFSW = true;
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

void note_residual_left(int32_t n, float ratio, float net, float residual) {
  if (n < 1 || n > MAX_NPHI || !bookkeeping_on) return;
  Judged& j = judged[n];
  if (j.step != ISTEP || j.sweep != ISWEEP || j.sweep == 0) return;
  j = Judged{ISTEP, ISWEEP, ratio, net, residual, true};
  // Judged now, so that the sweep's print-out shows the residual its ending goes by; the sweep's
  // end judges it again by the fields it leaves.
  judge_again(n, j, fields_going_somewhere());
}

const VariableVerdict& judge_residual(int32_t n, float ratio, float net, float residual) {
  return judge(n, ratio, net, residual, nullptr);
}

namespace {

const VariableVerdict& judge(int32_t n, float ratio, float net, float residual,
                             const bool* fields_going) {
  static const VariableVerdict none{};
  if (n < 1 || n > MAX_NPHI) return none;
  const bool own_reference = RESREF[n] > 0.0f;
  VariableVerdict v;
  v.step = ISTEP;
  v.sweep = ISWEEP;
  v.reference = lifted_reference(n);
  v.lifted = v.reference != RESREF[n];
  v.left_by_solution = judging_left_residual;
  // The ratio is the residual over TINY + RESREF: the residual in its own units is that times it
  // (a RESREF far below TINY divides by TINY, not by RESREF).
  v.residual = std::isnan(residual) ? ratio * (TINY + RESREF[n]) : residual;
  v.ratio = v.lifted ? v.residual / v.reference : ratio;
  v.floor = residual_floor(n);
  // Nothing over nothing tells nothing: not a pass, and not the stand-in of an unreferenced one.
  if (v.residual == 0.0f && !(v.reference > 0.0f)) v.ratio = std::numeric_limits<float>::quiet_NaN();
  VerdictEvidence e;
  e.first_sweep = ISWEEP == FSWEEP;
  e.exact = v.residual == 0.0f && v.reference > 0.0f && SELREF && RESFAC > 0.0f;
  e.below_own = own_reference && v.ratio < 1.0f && (!v.lifted || v.residual < RESREF[n]);
  // Within its floor: below it, or 0 where the floor was measured and came out 0 (a field at
  // rest, every term 0). Said of any residual, for the ending of one that stopped changing; it
  // passes one only where the reference asks for convergence.
  const bool floor_known = residual_floor_measured(n);
  v.within_floor = !e.below_own && floor_known &&
                   (v.residual < v.floor || v.residual == 0.0f);
  e.within_floor = v.within_floor && (own_reference || (SELREF && RESFAC > 0.0f));
  // Stopped changing: the residual by its own record, and no field still going somewhere (a
  // field that converges slowly under heavy relaxation leaves its residual flat while it moves),
  // as the fields stood when the residual was measured: at the sweep's start, which a verdict
  // given again at the sweep's end keeps.
  v.fields_going = fields_going != nullptr ? *fields_going
                                           : bookkeeping_on && fields_going_somewhere();
  e.stopped = record_residual(n, v.residual) && !v.fields_going;
  const BalanceState balance = balance_of_variable(n, net * (TINY + RESREF[n]), v);
  v.balance_closed = balance == BalanceState::closed;
  v.balance_untold = balance == BalanceState::untold;
  v.closure_untold = balance == BalanceState::closure_untold;
  e.balance_closed = v.balance_closed;
  // A level the store cannot resolve is said once the test leans on the store's precision; the
  // fields it drives are then held by the store's rounding of the level, not to their own. So is
  // a balance whose flows lie within its round-off.
  note_residual(n, v.residual);
  if (bookkeeping_on && (v.within_floor || e.stopped)) {
    warn_of_levels();
    if (v.balance_untold) warn_of_untold_balance(n, balance_floor(n), boundary_flow(n));
  }
  e.fields_still = bookkeeping_on && fields_still() && !level_warned();
  v.rule = static_cast<int8_t>(rule_by_policy(e));
  v.verdict = VERDICT_POLICY[v.rule].verdict;
  // A residual that stopped changing within its floor, its balance not to be told closed to the
  // share asked of it: said where it holds the run back, not where the sweeps go on to close it.
  if (bookkeeping_on && v.closure_untold && v.within_floor &&
      v.verdict == SweepVerdict::stopped_changing)
    warn_of_untold_closure(n, balance_floor(n), boundary_flow(n));
  if (!this_sweep(verdicts[n])) earlier[n] = verdicts[n];
  verdicts[n] = v;
  last_judged_sweep = ISWEEP;
  return verdicts[n];
}

}  // namespace

BalanceState balance_state(float open, float resref, float boundary, float own_floor,
                           float spread) {
  if (open <= resref || open <= BALANCE_CLOSURE * boundary) return BalanceState::closed;
  // Where no flow crosses the boundary there is none to close against: the balance closes within
  // the round-off of its terms, or what its cells' residuals add up to. Where flows cross within
  // that round-off, the store cannot tell them from it, and the balance may miss them whole.
  // Where they lie beyond it, it closes to their share whatever its round-off: the store cannot
  // close it closer, and the printed balance would not close. Where that share lies within the
  // round-off, a miss within the round-off cannot be told from a closed balance, nor passed.
  if (boundary > 0.0f) {
    if (boundary <= own_floor) return BalanceState::untold;
    const bool share_unresolved = BALANCE_CLOSURE * boundary < own_floor;
    return share_unresolved && open <= own_floor ? BalanceState::closure_untold
                                                 : BalanceState::open;
  }
  return open <= std::max(own_floor, spread) ? BalanceState::closed : BalanceState::open;
}

int32_t rule_by_policy(const VerdictEvidence& e) {
  constexpr int32_t rules = static_cast<int32_t>(std::size(VERDICT_POLICY));
  for (int32_t k = 0; k < rules; ++k)
    if (VERDICT_POLICY[k].applies(e)) return k;
  return rules - 1;
}

SweepVerdict verdict_by_policy(const VerdictEvidence& e) {
  return VERDICT_POLICY[rule_by_policy(e)].verdict;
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
  // A ratio not known leaves the entry its stand-in: the entry decides whether the slab is solved.
  if (entry != nullptr) *entry = ratio_known(v) ? v.ratio : ratio;
  if (ENUFSW != enufsw_by_verdicts && !ENUFSW) cleared_besides = true;
  if (n >= 1 && n <= MAX_NPHI) judged[n] = Judged{ISTEP, ISWEEP, ratio, net, residual};
  ENUFSW = ENUFSW && ISWEEP > FSWEEP && v.verdict != SweepVerdict::failed;
  enufsw_by_verdicts = ENUFSW;
  return v;
}

const VariableVerdict* latest_verdict(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return nullptr;
  const VariableVerdict& v = verdicts[n];
  return v.step == ISTEP && v.sweep != 0 ? &v : nullptr;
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

void set_verdict_bookkeeping(bool on) { bookkeeping_on = on; }

bool test_held_this_step() { return passed_step == ISTEP && passed_sweep != 0; }

bool flow_totals_summed() { return SELREF; }

}  // namespace braxo
