// The end of a run's sweeps: how each time step's sweeps ended, and the line that says so.
#include "control/run_endings.hpp"

#include <algorithm>
#include <string>

#include "assembly/sweep_verdicts.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr int ENDINGS = 8;

// Per run: the steps by the way they ended, and the first step of each way with its ending.
struct Tally {
  int32_t steps = 0;
  int32_t count[ENDINGS] = {};
  int32_t first_step[ENDINGS] = {};
  StepEnding first[ENDINGS] = {};
  StepEnding last;
};
Tally tally;

int index_of(SweepsEnding how) { return static_cast<int>(how); }

SweepsEnding ending_of(const VariableVerdict& v) {
  switch (v.verdict) {
    case SweepVerdict::below_one: return SweepsEnding::converged;
    case SweepVerdict::at_precision: return SweepsEnding::at_precision;
    case SweepVerdict::stopped_changing:
      return far_above_floor(v) ? SweepsEnding::stalled : SweepsEnding::stopped_changing;
    case SweepVerdict::failed: break;
  }
  return SweepsEnding::not_converged;
}

bool any_variable_solved() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (LSOLVD(n)) return true;
  return false;
}

void keep_largest(StepEnding& e, int32_t n, float ratio) {
  if (e.variable == 0 || ratio > e.largest) {
    e.variable = n;
    e.largest = ratio;
  }
}

std::string largest_line(std::string_view format, const StepEnding& e) {
  return recio::format_text(format, {e.largest, NAME[e.variable].view()});
}

void steady_lines(const StepEnding& e, int32_t sweeps) {
  const char* first = nullptr;
  switch (e.how) {
    case SweepsEnding::converged:
      line_to_print_and_screen(recio::format_text(
          "(1X,'Converged in',I7,' sweeps: every residual ratio below 1')", {sweeps}));
      return;
    case SweepsEnding::at_precision:
      first = "(1X,'Converged in',I7,' sweeps to the precision of the field store')";
      break;
    case SweepsEnding::stopped_changing:
      first = "(1X,'Stopped in',I7,' sweeps because the residuals stopped changing')";
      break;
    case SweepsEnding::stalled:
      first = "(1X,'Not converged in',I7,' sweeps: the residuals stopped changing')";
      break;
    case SweepsEnding::stopped_early:
      first = "(1X,'Stopped in',I7,' sweeps before converging')";
      break;
    case SweepsEnding::not_converged:
      if (e.variable == 0) {
        line_to_print_and_screen(recio::format_text("(1X,'Not converged in',I7,' sweeps')", {sweeps}));
      } else {
        line_to_print_and_screen(recio::format_text(
            "(1X,'Not converged in',I7,' sweeps: largest residual ratio',1PE11.3,' of ',A4)",
            {sweeps, e.largest, NAME[e.variable].view()}));
      }
      return;
    case SweepsEnding::nothing_solved:
      line_to_print_and_screen(recio::format_text("(1X,'Ended in',I7,' sweeps: no variable solved')", {sweeps}));
      return;
    case SweepsEnding::not_judged:
      line_to_print_and_screen(" Ended after one sweep, which the sweep test does not judge");
      return;
  }
  line_to_print_and_screen(recio::format_text(first, {sweeps}));
  if (e.variable > 0) line_to_print_and_screen(largest_line("(1X,'Largest residual ratio',1PE11.3,' of ',A4)", e));
}

void transient_lines() {
  static constexpr const char* counts[ENDINGS] = {
      "(1X,'Time steps converged, every residual ratio below 1:',I7,' of',I7)",
      "(1X,'Time steps converged to the precision of the field store:',I7,' of',I7)",
      "(1X,'Time steps stopped because the residuals stopped changing:',I7,' of',I7)",
      "(1X,'Time steps not converged, the residuals stopped changing:',I7,' of',I7)",
      "(1X,'Time steps stopped before converging:',I7,' of',I7)",
      "(1X,'Time steps not converged in LSWEEP sweeps:',I7,' of',I7)",
      "(1X,'Time steps without a variable solved:',I7,' of',I7)",
      "(1X,'Time steps of one sweep, not judged by the sweep test:',I7,' of',I7)"};
  for (int k = 0; k < ENDINGS; ++k) {
    if (tally.count[k] == 0) continue;
    line_to_print_and_screen(recio::format_text(counts[k], {tally.count[k], tally.steps}));
    const StepEnding& e = tally.first[k];
    if (k >= index_of(SweepsEnding::stopped_changing) && e.variable > 0) {
      line_to_print_and_screen(recio::format_text(
          "(3X,'first at time step',I7,': largest residual ratio',1PE11.3,' of ',A4)",
          {tally.first_step[k], e.largest, NAME[e.variable].view()}));
    }
  }
}

}  // namespace

StepEnding step_ending(bool end_asked_for) {
  if (!any_variable_solved()) return {SweepsEnding::nothing_solved};
  StepEnding e{end_asked_for ? SweepsEnding::stopped_early : SweepsEnding::converged};
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    // A variable without a verdict is not judged by the sweep test (its method reports to the
    // main loop otherwise): it has no say in how the sweeps ended.
    const VariableVerdict* v = LSOLVD(n) ? ending_verdict(n) : nullptr;
    if (v == nullptr) continue;
    if (!end_asked_for) e.how = std::max(e.how, ending_of(*v));
    keep_largest(e, n, v->ratio);
  }
  // Sweeps that reach LSWEEP without the test's own stop have not converged, whatever the last
  // table holds (a table without a ratio, or every ratio below 1 in the very last sweep).
  if (!end_asked_for && !test_held_this_step()) e.how = SweepsEnding::not_converged;
  if (e.variable > 0) return e;
  // No verdict at all: the ratios as they stand.
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!LSOLVD(n)) continue;
    if (TTRSOF(n) >= 1.0f && !end_asked_for) e.how = SweepsEnding::not_converged;
    keep_largest(e, n, TTRSOF(n));
  }
  return e;
}

StepEnding single_sweep() {
  return {any_variable_solved() ? SweepsEnding::not_judged : SweepsEnding::nothing_solved};
}

void start_run_endings() { tally = Tally{}; }

void note_step_ending(int32_t step, const StepEnding& ending) {
  const int k = index_of(ending.how);
  ++tally.steps;
  if (tally.count[k]++ == 0) {
    tally.first[k] = ending;
    tally.first_step[k] = step;
  }
  tally.last = ending;
}

void report_run_ending(int32_t sweeps) {
  if (AUTOPS) {
    // The saved fields are printed as they are: one sweep without solution.
    line_to_print_and_screen(" Ended the autopsy of saved fields: no variable solved");
    return;
  }
  if (tally.steps == 0) return;
  if (STEADY) {
    steady_lines(tally.last, sweeps);
  } else {
    transient_lines();
  }
}

}  // namespace braxo
