// CMPSOL: the solve step of the assembly. The residual SU of the slab equation becomes a
// normalised residual; the per-variable residual records and convergence flags are kept; the
// equation is solved for the correction when it needs it, the correction is relaxed and added,
// and the variable's limits are enforced.
#include "assembly/assembly_solve_step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/equation_flags.hpp"
#include "assembly/false_step.hpp"
#include "assembly/field_watch.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/own_residual.hpp"
#include "assembly/patch_balance.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/domain_tables.hpp"
#include "finegrid/fine_grid_assembly.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "models/two_phase/phase_fractions.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/variable_groups.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/slab/non_finite_values.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr float TINY_FLUSH_FLOOR = 1.0E-20f;
constexpr float CCM_FIRST_RATIO = 1.1f;

bool is_w(int32_t n) { return n == stdvar::W1 || n == stdvar::W2; }
bool last_slab(int32_t n) { return IZ == NZ || (is_w(n) && IZ == NZ - 1); }
float unconverged() { return RNZ + 1.0f; }

// Step 3: the residual field of a variable named "xxx%" goes to the stored "xxxR".
void residual_field(int32_t n) {
  if (!(output_sweep || ISWEEP == LSWEEP - 1)) return;
  std::string name = NAME[n].str();
  if (name.size() < 4 || name[3] != '%') return;
  name[3] = 'R';
  const int32_t r = IVARNM(name);
  if (r > 0 && r <= NPHI && LSTORD(r)) CPYNXY(L0F(r), KSU);
}

// Step 4: the residual reference from the sweep's TOTFLO, on the last slab.
void residual_reference(int32_t n) {
  if (!(SELREF && IDMN == NUMDMN && last_slab(n))) return;
  form_residual_reference(n);
  if (PARAB) {
    if (n == stdvar::U1 || n == stdvar::U2) RESREF[n] += 0.1f * RESREF[n + 4];
    if (n == stdvar::V1 || n == stdvar::V2) RESREF[n] += 0.1f * RESREF[n + 2];
  }
}

bool phase_fraction(int32_t n) { return n >= stdvar::R1 && n <= stdvar::RS; }

// Whether this run measures the round-off floor of a residual from the slabs the solve step
// sees: not a parabolic march, whose residuals are each slab's own, nor the collocated methods,
// which form their residuals from equations of their own and measure their floors there.
bool floor_from_slabs() { return !PARAB && !CCM && !GCV && verdict_bookkeeping(); }

// The slab's terms of variable n's residual beyond those its stages added: the links, and a
// staggered velocity's pressure force. A phase fraction's residual is its phase's mass
// imbalance, whose terms are the phase's flows (set at its last slab). A velocity is held only as
// far as its own equation holds it: the flow through each face moves by d times the cell's
// residual, up to the round-off of its terms, and the continuity of one phase takes that into its
// floor (residual_floor.hpp). Called on the iteration the sweep's floors take.
void add_link_terms(int32_t n) {
  if (phase_fraction(n)) return;
  const bool velocity = VELCTY && LSTORD(stdvar::P1) && staggered_area > 0;
  PressureTerms force;
  if (velocity) {
    // A pressure that holds still wandering about its answer moves the force, the difference of
    // two pressures that each move by its change a sweep, by up to twice that change: the
    // rounding its equation carries into it, where that equation's residual lies
    // within its own floor. Beyond that floor the pressure swings by what the iteration couples
    // into it (an embedded grid's exchange), which the velocities' residuals must show, not take
    // into their floors. Its wander is its largest change a sweep since it came to hold still:
    // a residual holds the pressure's departure from its answer, which one sweep's change, small
    // by chance, understates, and a floor that followed each sweep's change would pass and fail
    // the same fields by turns.
    const FieldEstimate* p = field_estimate(stdvar::P1);
    const VariableVerdict* pressure = latest_verdict(stdvar::P1);
    const bool rounding = pressure != nullptr && pressure->within_floor;
    const float wander = p != nullptr && rounding && field_still(stdvar::P1)
                             ? std::max(p->change, p->still_change)
                             : 0.0f;
    force = {staggered_area, L0F(stdvar::P1), NDIR, wander};
  }
  const int32_t d = velocity && ONEPHS && KDVL > 0 ? KDVL : 0;
  const SlabTerms terms = slab_term_magnitudes(MVAR, TEM ? TEMP0 : 0.0f, force, KAP, FIXVAL,
                                               bit31_cells_only(), d, KSU, false_step_share(n));
  add_slab_terms(n, terms.sum, TermKind::SharedByLink);
  add_slab_terms(n, terms.held_links, TermKind::BoundaryLink);
  add_slab_diagonal(n, terms.diagonal);
  if (!velocity) add_slab_source_flows(n, terms.held_flow);
  add_slab_level(n, terms.level);
  add_velocity_flows(terms.within, terms.beyond);
  if (velocity) add_velocity_forces(terms.moving, terms.resolution);
}

// The floor of variable n, complete at its last slab of the last domain.
void complete_sweep_floor(int32_t n) {
  if (!floor_from_slabs() || IDMN != NUMDMN) return;
  if (phase_fraction(n)) {
    // Each of the phase's flows enters the mass imbalances of the two cells it joins, each cell's
    // masses over a time step its own alone.
    const bool phase = n == stdvar::R1 || n == stdvar::R2;
    const int32_t k = n == stdvar::R1 ? 1 : 2;
    const float terms = 2.0f * phase_mass_flow[k] + phase_storage_mass[k];
    set_floor(n, phase ? FIELD_STORE_EPSILON * terms : 0.0f);
  } else {
    complete_floor(n);
  }
}

bool cut_cell_ratio() { return LCUTCL && OBJPRS && NUMDMN == 1 && !GCV; }
bool first_of_sweep() { return IZ == 1 && IDMN == 1 && (ITHY == 1 || !cut_cell_ratio()); }

// Step 8: the sweep test's verdict on variable n, whose residual ratio of the sweep over RESREF
// is rr, the signed sum of its cells' residuals `net` over the same (NaN: not known;
// sweep_verdicts.hpp); `entry` when rr is the ratio entry, which then takes the ratio judged.
void judge_sweep(int32_t n, float rr, float net, bool entry, float residual) {
  judge_and_record(n, rr, net, entry ? &solved_table(L0TTRS, n) : nullptr, residual);
}

// Step 5: the slab's residual sum of variable n normalised by its reference, from the residuals
// `su` and the centre coefficients `ap` (stores of the slab): cells held by a fixing coefficient
// count from the third sweep on no more; with it the signed sum over the same cells. With `cells`
// (a slab store, 0 for none) the normalised residuals are also kept cell by cell. A sum that is
// not finite stops the run at its first cell.
struct SlabResidual {
  float sum = 0.0f;  // of the magnitudes
  float net = 0.0f;  // signed
  float raw = 0.0f;  // of the magnitudes, in the residual's own units
};
SlabResidual normalised_residual_sum(int32_t n, int32_t su_store, int32_t ap_store, int32_t cells) {
  const bool all_cells = every_cell_counts();
  const float r = 1.0f / (TINY + RESREF[n]);
  const float* su = store(su_store);
  const float* ap = store(ap_store);
  const float* share = false_step_share(n);
  float* d = cells > 0 ? store(cells) : nullptr;
  float s = 0.0f, net = 0.0f, raw = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float normalised = su[i] * r;
    if (d != nullptr) d[i] = normalised;
    if (all_cells || !held_by_fixing(ap, share, i, FIXVAL)) {
      s += std::fabs(normalised);
      net += normalised;
      raw += std::fabs(su[i]);
    }
  }
  if (!std::isfinite(s))
    check_slab_finite(NonFiniteKind::residual, NAME[n].view(), cells > 0 ? cells : su_store, NXNY,
                      IZ);
  return {s, net, raw};
}

// Without a reference of its own (RESREF 0 or less) the slab is always solved and its ratio is
// the stand-in; its residual in its own units is still what the test watches.
SlabResidual unreferenced_residual(int32_t n, int32_t su_store, int32_t ap_store) {
  const bool all_cells = every_cell_counts();
  const float* su = store(su_store);
  const float* ap = store(ap_store);
  const float* share = false_step_share(n);
  float raw = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i)
    if (all_cells || !held_by_fixing(ap, share, i, FIXVAL)) raw += std::fabs(su[i]);
  return {unconverged(), 0.0f, raw};
}

// The signed residual sums of the sweep, kept beside the ratio entries where the slabs form them
// (NaN where they do not: several domains, whose residual the embedded-grid code forms).
float net_ratio[MAX_NPHI + 1];
// The residual sums of the sweep in the residuals' own units, beside them (NaN where not formed
// from the slabs).
float raw_residual[MAX_NPHI + 1];
const PerRun per_run{net_ratio, raw_residual};

// Steps 6 and 7: the slab's normalised residual sums of variable n go into the records
// that the convergence tests read, and the slab's terms into its floor; on the variable's last
// slab, step 8.
void record_slab_residual(int32_t n, const SlabResidual& slab) {
  solved_table(L0STRS, n) = slab.sum;

  float& ratio = solved_table(L0TTRS, n);
  float& net = net_ratio[std::clamp(n, 0, MAX_NPHI)];
  float& raw = raw_residual[std::clamp(n, 0, MAX_NPHI)];
  const float unknown = std::numeric_limits<float>::quiet_NaN();
  // The collocated method's entry is its own solution's ratio, or a stand-in that has it solved
  // at a run's first sweep: not a residual the slabs measured, which a verdict may restate.
  bool method_entry = false;
  if (NUMDMN == 1 && !GCV && !(LCUTCL && OBJPRS)) {
    if (ITHY == LITHYD && !PARAB) {
      if (CCM) {
        method_entry = true;
        if (ISWEEP == 1) ratio = CCM_FIRST_RATIO;
        SUMABS = unconverged();
        raw = unknown;
      } else {
        if (IZ == 1) ratio = net = raw = 0.0f;
        ratio += slab.sum;
        net += slab.net;
        raw += slab.raw;
      }
    }
  } else if (LCUTCL && OBJPRS) {
    // The cut-cell ratio takes every iteration's residual. It starts afresh with the sweep's
    // first slab and iteration: the fine-grid solver's start, which also resets it, does not
    // come between the slabs of a sweep and its test, and is left out for a variable whose
    // ratio is below 1, whose ratio would otherwise grow sweep by sweep until it is solved again.
    if (IZ == 1 && ITHY == 1) ratio = net = raw = 0.0f;
    ratio += slab.sum;
    net += slab.net;
    raw += slab.raw;
  } else {
    ratio = FGVRCF(n);
    net = raw = unknown;
  }

  if (!last_slab(n)) return;
  // A cut-cell variable solved over the whole field is judged by the residual of the equations
  // that solution solves, which it measures over every slab before it solves them (the ratio the
  // monitor shows). On one slab the slab residuals add up to it; across several slabs the cut
  // cells' slab residuals do not.
  if (LCUTCL && OBJPRS && LSWHF(n)) {
    defer_sweep_verdict(n);
    return;
  }
  // A method that solves the variable by equations of its own says what the test is to judge.
  const MethodReport* method = method_report(n);
  if (method != nullptr && method->derived) return;
  // A velocity's cells' residuals add up to the net force on the fluid, in which the convection of
  // the continuity's own residual stays: no balance of its own to judge.
  const bool velocity = n >= stdvar::U1 && n <= stdvar::W2;
  if (method != nullptr) {
    judge_sweep(n, method->ratio, unknown, false, unknown);
  } else {
    judge_sweep(n, solved_table(L0TTRS, n), velocity ? unknown : net, !method_entry, raw);
  }
}

// Steps 5 to 8 for the equation of MPHI assembled in KSU and KAP. The slab's terms go into the
// variable's floor first, so that the last slab judges against the sweep's own floor. Whether the
// slab is solved still follows RESREF: a residual below the floor may be a field still
// converging, which only its solution takes on.
void residual_records(int32_t n) {
  if (floor_from_slabs()) {
    if (counted_iteration()) {
      add_link_terms(n);
      record_slab_terms(n, first_of_sweep());
      if (last_slab(n)) complete_sweep_floor(n);
    }
  }
  SlabResidual slab = unreferenced_residual(n, KSU, KAP);
  if (RESREF[n] > 0.0f) {
    slab = normalised_residual_sum(n, KSU, KAP, KD7);
    ENUFIT = ENUFIT && slab.sum <= RNZ;
  }
  SUMABS = slab.sum;
  record_slab_residual(n, slab);
}

// Step 13: a slab with values beyond the limits (or not numbers at all) stops the run.
void divergence_guard(int32_t n, int32_t phi) {
  float high = 0.0f, low = 0.0f;
  int32_t ihigh = 1, ilow = 1;
  HILOSL(phi, high, low, ihigh, ilow, false);
  // A volume fraction may lie below its lower limit down to zero (bound_fraction).
  const bool fraction = n == stdvar::R1 || n == stdvar::R2;
  const float lowest_kept = fraction ? std::min(VARMIN[n], 0.0f) : VARMIN[n];
  bool bad = high > VARMAX[n] || low < lowest_kept - 1.0E-10f;
  const float* v = store(phi);
  for (int32_t i = 1; i <= NXNY && !bad; ++i) {
    if (std::isnan(v[i])) {
      bad = true;
      high = v[i];
      ihigh = i;
    }
  }
  HIGHEST = high;
  LOWEST = low;
  if (!bad) return;
  WRTX40("highlo=t caused termination for " + NAME[n].str());
  WRNR1("highest", high);
  WRNR1("lowest", low);
  WRNI2("ixhigh", (ihigh - 1) / NY + 1, "iyhigh", (ihigh - 1) % NY + 1);
  WRNI2("ixlow", (ilow - 1) / NY + 1, "iylow", (ilow - 1) % NY + 1);
  WRBLNK();
  WRNR2("varmin", VARMIN[n], "varmax", VARMAX[n]);
  WRNI3("istep", ISTEP, "isweep", ISWEEP, "iz", IZ);
  PRSLB0(phi, NAME[n].view());
  error_stop(1);
}

// Step 15: W of a parabolic march, and the Mach number of IPARAB 5.
void parabolic_w(int32_t n, int32_t phi) {
  if (!(is_w(n) && PARAB)) return;
  POSNXY(phi, phi);
  if (IPARAB != 5 || IMACHZ <= 0 || !LSTORD(IMACHZ)) return;
  const bool second = n == stdvar::W2;
  const float rho_setting = second ? RHO2 : RHO1;
  float gamma = 1.4f;
  if (rho_setting == TLPX3) {
    gamma = 1.0f / (second ? RHO2B : RHO1B);
  } else if (rho_setting == TLPX5) {
    gamma = 1.0f / (second ? RHO2C : RHO1C);
  }
  const int32_t rho = second ? KRHO2 : KRHO1;
  const float* w = store(phi);
  const float* p1 = store(L0F(stdvar::P1));
  float* mach = store(L0F(IMACHZ));
  const float relax = DTFALS[IMACHZ];
  for (int32_t i = 1; i <= NXNY; ++i) {
    float p = p1[i] + PRESS0;
    if (lower_bound_set(VARMIN[stdvar::P1])) p = std::max(p, VARMIN[stdvar::P1]);
    if (upper_bound_set(VARMAX[stdvar::P1])) p = std::min(p, VARMAX[stdvar::P1]);
    const float r = rho > 0 ? F[rho + i] : 1.0f;
    const float m = w[i] / std::sqrt(gamma * p / (r + TINY) + TINY);
    mach[i] = relax >= 0.0f ? m : mach[i] + (m - mach[i]) * (-relax);
  }
}

// Steps 12 to 15 for member v of the solution just made (its correction in KD7).
void update_variable(int32_t v) {
  MVAR = L0F(v);
  const int32_t phi = MVAR;
  if (DTFALS[v] <= 0.0f) SCLNXY(KD7, -DTFALS[v]);
  const bool self_updating = MIGL || FLUVAR || CVAVAR;
  if (!self_updating) ADDNXY(phi, KD7);
  if (HIGHLO) divergence_guard(v, phi);
  float* p = store(phi);
  if (v == stdvar::R1 || v == stdvar::R2) {
    for (int32_t i = 1; i <= NXNY; ++i) p[i] = bound_fraction(p[i], VARMIN[v], VARMAX[v]);
  } else {
    CLIPNXY(phi, VARMIN[v], VARMAX[v]);
  }

  if ((v == stdvar::U1 || v == stdvar::U2) && !XCYCLE && NX > 1)
    for (int32_t iy = 1; iy <= NY; ++iy) p[(NX - 1) * NY + iy] = 0.0f;
  if ((v == stdvar::V1 || v == stdvar::V2) && NY > 1)
    for (int32_t ix = 1; ix <= NX; ++ix) p[ix * NY] = 0.0f;
  if (TINY > TINY_FLUSH_FLOOR) flush_below_tiny(phi);
  if (v != stdvar::R1 && v != stdvar::R2 && lower_bound_set(VARMIN[v]))
    CLIPNXY(phi, VARMIN[v], VARMAX[v]);
  parabolic_w(v, phi);
}

// Steps 11 and 12: whether and how the slab equation is solved. False when a group waits for a
// later member.
void solve(int32_t n, bool dbg) {
  const bool whole = LSWHF(n);
  const SimultaneousGroups& g = simultaneous_groups;
  const bool mfm = FLUVAR || CVAVAR;
  bool dosolv;
  if (mfm || CHMKIN || (g.simsol && !whole)) {
    dosolv = true;
  } else {
    dosolv = !whole && LITER[n] != 0 && (SUMABS > RNZ || ISTLPN(4, ENDIT[n]));
  }
  if (dosolv) {
    if (n == stdvar::R2 && !whole && LSEXPL(stdvar::R2)) COMPR(1);
    MVAR = KD7;
    int32_t group = 0;
    int32_t members = 1;
    if (g.simsol) SIMMEM(n, group, members, KAP);
    for (int32_t k = 1; k <= members; ++k) {
      int32_t v = n;
      if (members > 1) {
        if (k == 1) {
          SIMCPL(n, group, members, KAP);
        } else {
          v = g.mem[group][k - 1];
          restore_group_member(group, k - 1, KAP, v);
        }
      }
      MVAR = KD7;
      if (mfm) {
        MFMSOL(v, NX, NY, 2);
      } else {
        if (members == 1) keep_equation_before_solution(v);
        SOLVER(v, NX, NY, 1);
      }
      update_variable(v);
      measure_residual_after_solution(v);
    }
  }
  if (dbg) {
    PRSLB0(L0F(n), "sln");
    WRNL1("dosolv", dosolv);
    if (VELCTY && KDVL > 0) PRSLB0(KDVL, "kdvl");
  }
  if (n == stdvar::R2 && !whole && !LSEXPL(stdvar::R2)) COMPR(1);
}

}  // namespace

void form_residual_reference(int32_t n) {
  const float total = TOTFLO(n);
  if (NUMDMN == 1 && !GCV) {
    RESREF[n] = RESFAC * std::fabs(total) / (static_cast<float>(NXNYNZ) + TINY);
  } else {
    // Every domain's cells: without fine grids the run has the one domain of NXNYNZ cells.
    RESREF[n] = std::fabs(RESFAC * total / (static_cast<float>(NXNYNZ) + TINY));
  }
}

bool every_cell_counts() { return ISWEEP < 3 || CCM; }

void judge_unsolved_phase_fraction(int32_t n, int32_t su, int32_t ap) {
  residual_reference(n);
  if (last_slab(n) && counted_iteration()) complete_sweep_floor(n);
  const SlabResidual slab = RESREF[n] <= 0.0f ? unreferenced_residual(n, su, ap)
                                                : normalised_residual_sum(n, su, ap, 0);
  record_slab_residual(n, slab);
}

void judge_after_whole_field_solution() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (take_deferred_verdict(n))
      judge_sweep(n, solved_table(L0TTRS, n), std::numeric_limits<float>::quiet_NaN(), true,
                  std::numeric_limits<float>::quiet_NaN());
}

void CMPSOL() {
  if (!ONEPHS) COMP2P(MPHI, 2);
  const bool r2 = MPHI == stdvar::R2;
  if (r2) CMPIND(3);
  for (;;) {
    const int32_t n = MPHI;
    const bool dbg = DBCOMP && main_loop_debug && DBGPHI[n];
    MVAR = L0F(n);
    if (USOURC) GR(8, 12);
    if (UCORCO) GR(8, 13);
    settle_holds(n, KSU);
    residual_field(n);
    residual_reference(n);
    residual_records(n);
    if (DBGPHI[n] && main_loop_debug) {
      WRTX40("cell-by-cell imbalances before solution");
      WRNTX4("name", NAME[n].view());
      WRNI3("ithyd", ITHYD, "iz", IZ, "isweep", ISWEEP);
      PRSLB0(KD7, "imbl");
    }
    if (VELCTY && !LSWHF(n) && n >= stdvar::U1 && n <= stdvar::W2) {
      const int32_t copies[6] = {KU, KU2, KV, KV2, KW, KW2};
      if (copies[n - 3] > 0) CPYNXY(copies[n - 3], MVAR);
    }
    solve(n, dbg);
    if (TWOPHS && !ONEPHS && LTPHS1(n)) {
      partner_done = true;
      MPHI = n + 1;
      CMPIND(3);
      continue;
    }
    // Every second-phase pass gives the stores back to the first phase: a pair's partner and a
    // variable of the second phase alone alike. Left on the second phase's stores, the next
    // variable of the sweep would be assembled there and take the second phase's mass flows.
    if (!LTPHS1(n) && !r2) CMPIND(2);
    break;
  }
  if (r2) CMPIND(2);
}

}  // namespace braxo
