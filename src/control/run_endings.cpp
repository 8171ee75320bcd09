// The end of a run's sweeps: how each time step's sweeps ended, and the line that says so.
#include "control/run_endings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/sweep_verdicts.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr int ENDINGS = 9;

// Per run: the steps by the way they ended, and the first step of each way with its ending.
struct Tally {
  int32_t steps = 0;
  int32_t count[ENDINGS] = {};
  int32_t first_step[ENDINGS] = {};
  StepEnding first[ENDINGS] = {};
  StepEnding last;
};
Tally tally;

// A pressure outlet fixes the pressure of the cells the flow leaves by. Where the flow leaves
// one at Mach 1 or more, nothing downstream reaches back into it: the outlet's pressure
// over-specifies the flow, and the residuals settle on fields that satisfy neither the outlet
// nor the flow's own choking (a nozzle past choking settles at Mach 3.5 with its total pressure
// falling by three quarters). The Mach number is the stored field MACH.
struct Choking {
  int32_t patch = 0;
  float pressure = 0.0f;  // the outlet's, absolute (PRESS0 + its value)
  int32_t cells = 0;      // cells of the domain at Mach 1 or more
  std::vector<std::array<int32_t, 3>> named;
  std::vector<float> mach;
};
constexpr size_t NAMED_CELLS = 10;
Choking choking;        // of the step that ended choked last
Choking first_choking;  // of the first step that did
const PerRun per_run{tally, choking, first_choking};

// The Mach number of cell (ix, iy, iz); false where its slab is not in memory.
bool mach_of(int32_t n, int32_t ix, int32_t iy, int32_t iz, float& m) {
  int64_t slab = 0;
  if (PARAB || NZ == 1) {
    if (PARAB && iz != IZSTEP) return false;
    slab = L0F(n);
  } else if (INCORM) {
    slab = L0WFZ(n, iz);
  } else {
    return false;
  }
  m = F[slab + iy + static_cast<int64_t>(ix - 1) * NY];
  return true;
}

// The first pressure outlet (a COVAL of R1 whose coefficient is a conductance) with a cell at
// Mach 1 or more, and every cell of the domain at Mach 1 or more; false when none is choked.
bool choked_outlet(Choking& c) {
  const int32_t n = IVARNM("MACH");
  if (n <= 0 || !LSTORD(n) || I0PAT <= 0) return false;
  const int32_t r1 = stdvar::R1;
  c = Choking{};
  const int64_t end = int64_t{I0PHCV[r1]} + I0PHCL[r1];  // I0PHCL: the entries' words
  for (int64_t q = I0PHCV[r1]; q < end && c.patch == 0; q += COVENT_WORDS) {
    const int32_t ip = truncated_patch_number(F[q + 1]);
    const float coefficient = F[q + 2];
    if (ip < 1 || ip > NUMPAT || !(coefficient > 0.0f) || coefficient == FIXFLU) continue;
    const int32_t izl = PARAB ? NZSTEP : NZ;
    for (int32_t iz = std::max(patch_extent(ip, 7), 1); iz <= std::min(patch_extent(ip, 8), izl); ++iz)
      for (int32_t ix = std::max(patch_extent(ip, 3), 1); ix <= std::min(patch_extent(ip, 4), NX); ++ix)
        for (int32_t iy = std::max(patch_extent(ip, 5), 1); iy <= std::min(patch_extent(ip, 6), NY); ++iy) {
          float m = 0.0f;
          if (c.patch == 0 && mach_of(n, ix, iy, iz, m) && m >= 1.0f) {
            c.patch = ip;
            c.pressure = PRESS0 + F[q + 3];
          }
        }
  }
  if (c.patch == 0) return false;
  const int32_t izf = PARAB ? IZSTEP : 1, izl = PARAB ? IZSTEP : NZ;
  for (int32_t iz = izf; iz <= izl; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        float m = 0.0f;
        if (!mach_of(n, ix, iy, iz, m) || !(m >= 1.0f)) continue;
        ++c.cells;
        if (c.named.size() < NAMED_CELLS) {
          c.named.push_back({ix, iy, iz});
          c.mach.push_back(m);
        }
      }
  return true;
}

void choking_lines(const Choking& c) {
  line_to_print_and_screen(recio::format_text(
      "(1X,A8,' holds',1PE11.3,' Pa absolute; cells at Mach 1 or more:',I7)",
      {NAMPAT[c.patch].view(), c.pressure, c.cells}));
  for (size_t k = 0; k < c.named.size(); ++k)
    line_to_print_and_screen(recio::format_text("(3X,'IX',I5,'  IY',I5,'  IZ',I5,'  Mach',1PE11.3)",
                                                {c.named[k][0], c.named[k][1], c.named[k][2], c.mach[k]}));
  if (c.cells > static_cast<int32_t>(c.named.size()))
    line_to_print_and_screen(recio::format_text(
        "(3X,'and',I7,' more')", {c.cells - static_cast<int32_t>(c.named.size())}));
}

int index_of(SweepsEnding how) { return static_cast<int>(how); }

SweepsEnding ending_of(const VariableVerdict& v) {
  switch (v.verdict) {
    case SweepVerdict::below_one: return SweepsEnding::converged;
    case SweepVerdict::at_precision: return SweepsEnding::at_precision;
    case SweepVerdict::stopped_changing:
      return stopped_at_floor(v) ? SweepsEnding::stopped_changing : SweepsEnding::stalled;
    case SweepVerdict::failed: break;
  }
  return SweepsEnding::not_converged;
}

bool any_variable_solved() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (LSOLVD(n)) return true;
  return false;
}

// A ratio that is not known (nothing over nothing) is no candidate.
void keep_largest(StepEnding& e, int32_t n, float ratio) {
  if (std::isnan(ratio)) return;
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
        line_to_print_and_screen(recio::format_text(
            "(1X,'Not converged in',I7,' sweeps: LSWEEP used up, no residual ratio judged')",
            {sweeps}));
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
    case SweepsEnding::choked:
      line_to_print_and_screen(recio::format_text(
          "(1X,'Not converged in',I7,' sweeps: the flow is choked at a pressure outlet')", {sweeps}));
      choking_lines(choking);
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
      "(1X,'Time steps of one sweep, not judged by the sweep test:',I7,' of',I7)",
      "(1X,'Time steps not converged, the flow choked at a pressure outlet:',I7,' of',I7)"};
  for (int k = 0; k < ENDINGS; ++k) {
    if (tally.count[k] == 0) continue;
    line_to_print_and_screen(recio::format_text(counts[k], {tally.count[k], tally.steps}));
    const StepEnding& e = tally.first[k];
    if (k == index_of(SweepsEnding::choked)) {
      line_to_print_and_screen(recio::format_text("(3X,'first at time step',I7,':')", {tally.first_step[k]}));
      choking_lines(first_choking);
      continue;
    }
    if (k >= index_of(SweepsEnding::stopped_changing) && e.variable > 0) {
      line_to_print_and_screen(recio::format_text(
          "(3X,'first at time step',I7,': largest residual ratio',1PE11.3,' of ',A4)",
          {tally.first_step[k], e.largest, NAME[e.variable].view()}));
    }
  }
}

}  // namespace

namespace {

StepEnding judged_ending(bool end_asked_for) {
  if (!any_variable_solved()) return {SweepsEnding::nothing_solved};
  StepEnding e{end_asked_for ? SweepsEnding::stopped_early : SweepsEnding::converged};
  bool judged = false;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    // A variable without a verdict is not judged by the sweep test (its method reports to the
    // main loop otherwise): it has no say in how the sweeps ended.
    const VariableVerdict* v = LSOLVD(n) ? ending_verdict(n) : nullptr;
    if (v == nullptr) continue;
    judged = true;
    if (!end_asked_for) e.how = std::max(e.how, ending_of(*v));
    keep_largest(e, n, v->ratio);
  }
  // Sweeps that reach LSWEEP without the test's own stop have not converged, whatever the last
  // table holds (a table without a ratio, or every ratio below 1 in the very last sweep).
  if (!end_asked_for && !test_held_this_step()) e.how = SweepsEnding::not_converged;
  if (judged) return e;
  // No verdict at all: the ratios as they stand.
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!LSOLVD(n)) continue;
    if (TTRSOF(n) >= 1.0f && !end_asked_for) e.how = SweepsEnding::not_converged;
    keep_largest(e, n, TTRSOF(n));
  }
  return e;
}

}  // namespace

StepEnding step_ending(bool end_asked_for) {
  StepEnding e = judged_ending(end_asked_for);
  if (e.how == SweepsEnding::nothing_solved || end_asked_for) return e;
  Choking c;
  if (!choked_outlet(c)) return e;
  choking = c;
  if (tally.count[index_of(SweepsEnding::choked)] == 0) first_choking = c;
  e.how = SweepsEnding::choked;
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
