// The residual a slab's solution leaves, and whether the sweep after confirms it.
#include "assembly/own_residual.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/false_step.hpp"
#include "assembly/patch_source_words.hpp"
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
#include "solvers/equation_sets.hpp"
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
  std::vector<float> su, ap, an, as, ae, aw, ah, al;
  // An enthalpy's links between slabs as the residual takes them where they differ from those
  // stored (keep_heat_link; empty for any other variable): the low link's share of the cell's own
  // diagonal, and the high link to the slab above's value.
  std::vector<float> low_share, high_share;
  // The convection coefficients of the faces to the slabs below and above (zeros without
  // convection along z), as a neighbour's correction acts through them (keep_convection).
  std::vector<float> cl, ch;
  std::vector<float> before;  // the field before the solution, then the correction it took
  // The slab is x-cyclic: AW of its first column and AE of its last join the two across the wrap.
  bool cyclic = false;
};
Equation equation;

// Per run, each variable's residual left by its latest measured sweep, cell by cell over the
// slabs, with its step and sweep; and the sweep being measured, slab by slab.
struct Left {
  int32_t step = 0, sweep = 0;
  std::vector<float> cells;
  // The sweep under way: the slab it last measured, the cells' disagreement with the sweep
  // before's residual so far, and whether every slab so far could be compared.
  int32_t measuring_step = 0, measuring_sweep = 0, measured_iz = 0;
  double apart = 0.0;
  bool comparable = false;
  // The residual sums of the slabs whose fields are final, in the units of the reference and in
  // the residual's own.
  float sum = 0.0f, net = 0.0f, raw = 0.0f;
  // The last measured slab: its correction, its link to the slab above (whose correction, yet to
  // come, still moves its residual), the cells its sums count and its reference's reciprocal.
  std::vector<float> correction, high;
  std::vector<uint8_t> counts;
  float reciprocal = 0.0f;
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

// The first word of slab IZ's cells in a field of the slabs.
size_t slab_base() { return static_cast<size_t>(IZ - 1) * static_cast<size_t>(NXNY); }

// Adds the residual of the last measured slab, complete once the slab above took its correction,
// to the sweep's sums.
void add_completed_slab(Left& l, size_t base) {
  const float* res = l.cells.data() + base;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (!l.counts[i]) continue;
    l.sum += std::fabs(res[i] * l.reciprocal);
    l.net += res[i] * l.reciprocal;
    l.raw += std::fabs(res[i]);
  }
}

// Whether the links between slabs are conductances, as KAH and KAL hold them (an enthalpy's over
// the specific heat of the slab's cells, its flux the conductance times the difference of
// enthalpy over specific heat), and upwind convection (a temperature's over the specific heats
// of the cells it joins): the conduction through a slab's low face is carried from the slab
// below's assembly, before that slab's solution, while its convection takes the slab below as
// solved; with one pass a slab (LITHYD 1) the slab above takes its one correction after the
// slab's. Not the user's own convection, imbalance patches, a material's enthalpy links or a
// solid's enthalpy offsets, faces rotated to the grid, neighbour values of the user's or an
// explicit field.
bool slabs_linked_measurably(int32_t n) {
  if (NZ == 1) return true;
  if (LITHYD != 1 || material_enthalpy || NONORT || UDIFNE || LSEXPL(n)) return false;
  if (ENTH && (SOLIDN || SOLIDM || KCP1 <= 0 || KCP1H <= 0 || KCP1l <= 0)) return false;
  if (!CONV || (KCH <= 0 && KCL <= 0)) return true;
  if (TEM && (KCP1 <= 0 || KCP1H <= 0 || KCP1l <= 0)) return false;
  return !UCONV && !UCONNE && !MIGL && NIMBPAT == 0;
}

// The convection coefficients of the slab's face to the slab below (`high` false) or above, as
// a neighbour's correction acts through them: a temperature's carry its neighbour's specific heat
// (the flux c cp_N T_N). Zeros without convection along z.
void keep_convection(std::vector<float>& words, bool high) {
  const bool faced = NZ > 1 && CONV && (high ? IZ < NZ : IZ > 1);
  const int32_t coefficients = high ? KCH : KCL, neighbour_cp = high ? KCP1H : KCP1l;
  keep_store(words, faced ? coefficients : 0);
  if (!(faced && coefficients > 0 && TEM && neighbour_cp > 0)) return;
  const float* cp = store(neighbour_cp);
  for (int32_t i = 1; i <= NXNY; ++i) words[i] *= cp[i];
}

// An enthalpy's link between slabs over the specific heats of the cells it joins: the flux
// through the face is K (h_P / cp_P - h_N / cp_N), the link stored K / cp of the slab that formed
// it. The stored `link` times (TINY + cp_a) / (TINY + cp_b), cell by cell, across a face the slab
// has (`linked`); nothing for any other variable, whose stored link serves.
void keep_heat_link(std::vector<float>& words, bool linked, int32_t a, int32_t b,
                    const std::vector<float>& link) {
  words.clear();
  if (!ENTH || !linked) return;
  words.resize(static_cast<size_t>(NXNY) + 1);
  const float *ca = store(a), *cb = store(b);
  for (int32_t i = 1; i <= NXNY; ++i) words[i] = link[i] * ((TINY + ca[i]) / (TINY + cb[i]));
}

}  // namespace

bool own_residual_measurable(int32_t n) {
  if (n < 1 || n > MAX_NPHI || PARAB || NUMDMN != 1 || GCV || CCM) return false;
  if (LCUTCL && OBJPRS) return false;
  if (!ONEPHS || ITHY != LITHYD) return false;
  if (n == stdvar::P1 || n == stdvar::P2 || (n >= stdvar::U1 && n <= stdvar::W2) ||
      n == stdvar::R1 || n == stdvar::R2)
    return false;
  if (LSWHF(n) || MIGL || FLUVAR || CVAVAR || CHMKIN) return false;
  return KSU > 0 && KAP > 0 && slabs_linked_measurably(n);
}

void keep_equation_before_solution(int32_t n) {
  equation.n = 0;
  if (!own_residual_measurable(n) || ISWSTP < LSWEEP - 1) return;
  Left& l = left[n];
  if (IZ == 1) {
    l.measuring_step = ISTEP;
    l.measuring_sweep = ISWEEP;
    l.measured_iz = 0;
    l.apart = 0.0;
    l.comparable = l.step == ISTEP && l.sweep != 0 && l.sweep == ISWEEP - 1 &&
                   l.cells.size() == static_cast<size_t>(NXNY) * NZ + 1;
    l.sum = l.net = l.raw = 0.0f;
  } else if (l.measuring_step != ISTEP || l.measuring_sweep != ISWEEP ||
             l.measured_iz != IZ - 1) {
    return;  // a slab below went unmeasured (left unsolved, its residual below the threshold)
  }
  equation.n = n;
  keep_store(equation.su, KSU);
  keep_store(equation.ap, KAP);
  keep_store(equation.an, NY > 1 ? KAN : 0);
  keep_store(equation.as, NY > 1 ? KAS : 0);
  keep_store(equation.ae, NX > 1 ? KAE : 0);
  keep_store(equation.aw, NX > 1 ? KAW : 0);
  keep_store(equation.ah, IZ < NZ ? KAH : 0);
  keep_store(equation.al, IZ > 1 ? KAL : 0);
  keep_heat_link(equation.low_share, IZ > 1, KCP1l, KCP1, equation.al);
  keep_heat_link(equation.high_share, IZ < NZ, KCP1, KCP1H, equation.ah);
  keep_convection(equation.cl, false);
  keep_convection(equation.ch, true);
  keep_store(equation.before, L0F(n));
  // As the slab solver takes it: a slab without its mark has the wrap's links cleared.
  equation.cyclic = NX > 1 && KYZAW > 0 && KYZAE > 0 && x_cyclic_mark(IZSTEP) != 0.0f;
  // The sweep before's solution left a residual at the fields this sweep assembles at (the
  // conduction from the slab below is of that slab's field before this sweep's solution): where
  // this sweep's assembly finds the same, within the round-off of the residual, the equation did
  // not follow that sweep's change.
  if (l.comparable) {
    const float* share = false_step_share(n);
    const bool every = every_cell_counts();
    const float* was = l.cells.data() + slab_base();
    // The convection from the slab below carries that slab's values as this sweep solved them,
    // which the sweep before's residual had not seen.
    const float* below = IZ > 1 ? l.correction.data() : nullptr;
    const float* cl = equation.cl.data();
    double apart = 0.0;
    for (int32_t i = 1; i <= NXNY; ++i) {
      if (!counted(every, equation.ap.data(), share, i)) continue;
      const float carried = below != nullptr ? cl[i] * below[i] : 0.0f;
      apart += std::fabs(equation.su[i] - carried - was[i]);
    }
    l.apart += apart;
  }
}

void measure_residual_after_solution(int32_t n) {
  if (equation.n != n || n == 0) return;
  equation.n = 0;
  const float* phi = store(L0F(n));
  const float* share = false_step_share(n);
  const Equation& e = equation;
  Left& l = left[n];
  l.cells.resize(static_cast<size_t>(NXNY) * NZ + 1);
  // The correction each cell took, from the field as stored: the residual is that of the values
  // the next sweep reads.
  std::vector<float>& d = equation.before;
  for (int32_t i = 1; i <= NXNY; ++i) d[i] = phi[i] - d[i];
  // The slab below is complete: its link to this slab acts through this slab's correction.
  const float* dc = d.data();
  if (IZ > 1) {
    float* below = l.cells.data() + slab_base() - NXNY;
    for (int32_t i = 1; i <= NXNY; ++i) below[i] += l.high[i] * dc[i];
    add_completed_slab(l, slab_base() - NXNY);
  }
  // Each cell's residual, term by term over the slab; a link beyond the grid takes no part, the
  // link to the slab above takes its correction when it comes.
  float* res = l.cells.data() + slab_base();
  const float *su = e.su.data(), *ap = e.ap.data();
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
  if (e.cyclic) {
    // Across the wrap: the last column's east neighbour is the first column's cell.
    const int32_t wrap = (NX - 1) * NY;
    for (int32_t i = wrap + 1; i <= NXNY; ++i) res[i] += ae[i] * (dc[i - wrap] - dc[i]);
    for (int32_t i = 1; i <= NY; ++i) res[i] += aw[i] * (dc[i + wrap] - dc[i]);
  }
  if (NZ > 1) {
    // AP holds the stored links between slabs ZDIFAC times over, the residual the cell's own
    // share of them; the flux from the slab below was taken before its correction.
    const float *ah = e.ah.data(), *al = e.al.data();
    const float* own_low = e.low_share.empty() ? al : e.low_share.data();
    const float z = ZDIFAC;
    for (int32_t i = 1; i <= NXNY; ++i)
      res[i] += (z * (ah[i] + al[i]) - ah[i] - own_low[i]) * dc[i];
    if (IZ > 1) {
      const float* below = l.correction.data();
      for (int32_t i = 1; i <= NXNY; ++i) res[i] += al[i] * below[i];
    }
  }
  l.counts.resize(static_cast<size_t>(NXNY) + 1);
  const bool every = every_cell_counts();
  for (int32_t i = 1; i <= NXNY; ++i) l.counts[i] = counted(every, ap, share, i);
  l.reciprocal = 1.0f / (TINY + RESREF[n]);
  l.measured_iz = IZ;
  if (IZ < NZ) {
    l.correction.swap(d);
    // The slab above acts through its conduction link and its convection alike.
    std::vector<float>& high = equation.high_share.empty() ? equation.ah : equation.high_share;
    const float* ch = e.ch.data();
    for (int32_t i = 1; i <= NXNY; ++i) high[i] += ch[i];
    l.high.swap(high);
    return;
  }
  add_completed_slab(l, slab_base());
  const bool confirmed =
      l.comparable && residual_floor_measured(n) && l.apart <= residual_floor(n);
  l.step = ISTEP;
  l.sweep = ISWEEP;
  // Judged in the step's last sweep alone: every other sweep's fields are judged by the next.
  if (confirmed && ISWSTP == LSWEEP && !test_held_this_step())
    note_residual_left(n, RESREF[n] > 0.0f ? l.sum : RNZ + 1.0f, l.net, l.raw);
}

}  // namespace braxo
