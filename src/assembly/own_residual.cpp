// The residual a slab's solution leaves, and whether the sweep after confirms it.
#include "assembly/own_residual.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/false_step.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

// The equation of the slab being solved as assembled, and the field before its solution: the
// routine's workspace, filled before each solution it measures.
struct Equation {
  int32_t n = 0;
  std::vector<float> su, ap, an, as, ae, aw;
  std::vector<float> before;  // the field before the solution, then the correction it took
};
Equation equation;

// Per run: each variable's residual left by its latest measured solution, cell by cell, with its
// step and sweep; and whether the sweep's assembly found what the sweep before left.
struct Left {
  int32_t step = 0, sweep = 0;
  bool confirmed = false;
  std::vector<float> cells;
};
Left left[MAX_NPHI + 1];
const PerRun per_run{left};

void keep_store(std::vector<float>& words, int32_t location) {
  words.resize(static_cast<size_t>(NXNY) + 1);
  if (location <= 0) {
    words.assign(words.size(), 0.0f);
    return;
  }
  const float* s = store(location);
  std::copy(s + 1, s + NXNY + 1, words.begin() + 1);
}

// Whether the sweep's residual counts cell i, as the solve step's sums do (`every`:
// every_cell_counts()).
bool counted(bool every, const float* ap, const float* share, int32_t i) {
  return every || !held_by_fixing(ap, share, i, FIXVAL);
}

}  // namespace

bool own_residual_measurable(int32_t n) {
  if (n < 1 || n > MAX_NPHI || NZ != 1 || PARAB || NUMDMN != 1 || GCV || CCM) return false;
  if (LCUTCL && OBJPRS) return false;
  if (!ONEPHS || XCYCLE || ITHY != LITHYD) return false;
  if (n == stdvar::P1 || n == stdvar::P2 || (n >= stdvar::U1 && n <= stdvar::W2) ||
      n == stdvar::R1 || n == stdvar::R2)
    return false;
  if (LSWHF(n) || MIGL || FLUVAR || CVAVAR || CHMKIN) return false;
  return KSU > 0 && KAP > 0;
}

void keep_equation_before_solution(int32_t n) {
  equation.n = 0;
  if (!own_residual_measurable(n) || ISWSTP < LSWEEP - 1) return;
  equation.n = n;
  keep_store(equation.su, KSU);
  keep_store(equation.ap, KAP);
  keep_store(equation.an, NY > 1 ? KAN : 0);
  keep_store(equation.as, NY > 1 ? KAS : 0);
  keep_store(equation.ae, NX > 1 ? KAE : 0);
  keep_store(equation.aw, NX > 1 ? KAW : 0);
  keep_store(equation.before, L0F(n));
  // The sweep before's solution left a residual at the fields this sweep assembled at: where this
  // sweep's assembly finds the same, within the round-off of the residual, the equation did not
  // follow that sweep's change.
  Left& l = left[n];
  l.confirmed = false;
  if (l.step != ISTEP || l.sweep == 0 || l.sweep != ISWEEP - 1 || !residual_floor_measured(n) ||
      l.cells.size() != static_cast<size_t>(NXNY) + 1)
    return;
  const float* share = false_step_share(n);
  const bool every = every_cell_counts();
  double apart = 0.0;
  for (int32_t i = 1; i <= NXNY; ++i)
    if (counted(every, equation.ap.data(), share, i))
      apart += std::fabs(equation.su[i] - l.cells[i]);
  l.confirmed = apart <= residual_floor(n);
}

void measure_residual_after_solution(int32_t n) {
  if (equation.n != n || n == 0) return;
  equation.n = 0;
  const float* phi = store(L0F(n));
  const float* share = false_step_share(n);
  const Equation& e = equation;
  Left& l = left[n];
  l.cells.resize(static_cast<size_t>(NXNY) + 1);
  // The correction each cell took, from the field as stored: the residual is that of the values
  // the next sweep reads.
  std::vector<float>& d = equation.before;
  for (int32_t i = 1; i <= NXNY; ++i) d[i] = phi[i] - d[i];
  // Each cell's residual, term by term over the slab; the links to neighbours beyond the slab
  // take no part.
  float* res = l.cells.data();
  const float *su = e.su.data(), *ap = e.ap.data(), *dc = d.data();
  if (share != nullptr) {
    for (int32_t i = 1; i <= NXNY; ++i) res[i] = su[i] - (ap[i] - share[i]) * dc[i];
  } else {
    for (int32_t i = 1; i <= NXNY; ++i) res[i] = su[i] - ap[i] * dc[i];
  }
  const float *an = e.an.data(), *as = e.as.data(), *ae = e.ae.data(), *aw = e.aw.data();
  for (int32_t b = 0; b < NXNY; b += NY) {
    for (int32_t i = b + 1; i < b + NY; ++i) res[i] += an[i] * (dc[i + 1] - dc[i]);
    for (int32_t i = b + 2; i <= b + NY; ++i) res[i] += as[i] * (dc[i - 1] - dc[i]);
  }
  for (int32_t i = 1; i <= NXNY - NY; ++i) res[i] += ae[i] * (dc[i + NY] - dc[i]);
  for (int32_t i = NY + 1; i <= NXNY; ++i) res[i] += aw[i] * (dc[i - NY] - dc[i]);
  const float r = 1.0f / (TINY + RESREF[n]);
  float sum = 0.0f, net = 0.0f, raw = 0.0f;
  const bool every = every_cell_counts();
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (!counted(every, e.ap.data(), share, i)) continue;
    sum += std::fabs(res[i] * r);
    net += res[i] * r;
    raw += std::fabs(res[i]);
  }
  const bool confirmed = l.confirmed && l.step == ISTEP && l.sweep == ISWEEP - 1;
  l.step = ISTEP;
  l.sweep = ISWEEP;
  l.confirmed = confirmed;
  // Judged in the step's last sweep alone: every other sweep's fields are judged by the next.
  if (confirmed && ISWSTP == LSWEEP && !test_held_this_step())
    note_residual_left(n, RESREF[n] > 0.0f ? sum : RNZ + 1.0f, net, raw);
}

}  // namespace braxo
