// The sweep test's verdicts of the current run, one per variable.
#include "assembly/sweep_verdicts.hpp"

#include <algorithm>

#include "control/main_loop_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

// Per run: cleared at the start of its solution, so that a later run never reads an earlier
// run's verdicts.
VariableVerdict verdicts[MAX_NPHI + 1];
// The last verdict of an earlier sweep than the current one's (a variable may be judged more than
// once in a sweep: once in each pass that assembles it).
VariableVerdict earlier_verdicts[MAX_NPHI + 1];
float flow_totals[MAX_NPHI + 1];
struct NotedReport {
  int32_t step = 0, sweep = 0;
  MethodReport report;
};
NotedReport method_reports[MAX_NPHI + 1];
bool deferred[MAX_NPHI + 1];

bool this_sweep(const VariableVerdict& v) { return v.sweep == ISWEEP && v.step == ISTEP; }

bool velocity_component(int32_t n) { return n >= stdvar::U1 && n <= stdvar::W2; }

}  // namespace

void clear_sweep_verdicts() {
  for (VariableVerdict& v : verdicts) v = VariableVerdict{};
  for (VariableVerdict& v : earlier_verdicts) v = VariableVerdict{};
  for (float& t : flow_totals) t = 0.0f;
  for (NotedReport& r : method_reports) r = NotedReport{};
  for (bool& d : deferred) d = false;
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

void note_sweep_verdict(int32_t n, float ratio, SweepVerdict verdict, float bound) {
  if (n < 1 || n > MAX_NPHI) return;
  if (!this_sweep(verdicts[n])) earlier_verdicts[n] = verdicts[n];
  const VariableVerdict& earlier = earlier_verdicts[n];
  VariableVerdict v{ISTEP, ISWEEP, ratio, verdict, bound};
  if (earlier.step == ISTEP && earlier.sweep != 0) {
    v.sweeps = earlier.sweeps + 1;
    v.smoothed = SETTLING_WEIGHT * ratio + (1.0f - SETTLING_WEIGHT) * earlier.smoothed;
  } else {
    v.smoothed = ratio;
  }
  verdicts[n] = v;
}

const VariableVerdict* sweep_verdict(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return nullptr;
  const VariableVerdict& v = verdicts[n];
  return this_sweep(v) && v.sweep != 0 ? &v : nullptr;
}

const VariableVerdict* step_verdict(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return nullptr;
  const VariableVerdict& v = verdicts[n];
  return v.step == ISTEP && v.sweep != 0 ? &v : nullptr;
}

bool round_off_measurable() { return NUMDMN == 1 && !PARAB && !CCM && !GCV; }

bool flow_totals_summed() {
  return SELREF || (round_off_measurable() && last_sweep_of_step() && ISWSTP > FSWEEP);
}

bool round_off_measured() { return round_off_measurable() && flow_totals_summed(); }

bool at_field_store_precision(int32_t n, float ratio, float bound) {
  if (n < 1 || n > MAX_NPHI || !(ratio <= bound)) return false;
  const VariableVerdict& earlier = this_sweep(verdicts[n]) ? earlier_verdicts[n] : verdicts[n];
  return earlier.step == ISTEP && earlier.sweeps >= SETTLING_SWEEPS &&
         ratio >= (1.0f - SETTLED_FALL) * earlier.smoothed;
}

void note_flow_total(int32_t n, float total) {
  if (n >= 1 && n <= MAX_NPHI) flow_totals[n] = total;
}

float round_off_flow_total(int32_t n) {
  if (n < 1 || n > MAX_NPHI) return 0.0f;
  if (!velocity_component(n)) return flow_totals[n];
  // U1, V1, W1 are 3, 5, 7; the second phase's 4, 6, 8.
  const int32_t first = n % 2 == 1 ? stdvar::U1 : stdvar::U2;
  float largest = flow_totals[n];
  for (int32_t c = first; c <= stdvar::W2; c += 2)
    if (c <= NPHI && LSOLVD(c)) largest = std::max(largest, flow_totals[c]);
  return largest;
}

}  // namespace braxo
