// MAIN2: time steps, sweeps, passes, domains, slabs and iterations.
#include "control/main_loop.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/field_watch.hpp"
#include "assembly/level_warnings.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "bfc/body_fitted_entries.hpp"
#include "control/dispatcher.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "control/print_control.hpp"
#include "control/run_endings.hpp"
#include "control/setup_switches.hpp"
#include "control/slab_solve.hpp"
#include "control/solution_cycle_entries.hpp"
#include "util/messages/stop.hpp"
#include "control/sweep_checks.hpp"
#include "control/time_steps.hpp"
#include "control/whole_field_solve.hpp"
#include "finegrid/domain_tables.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_patches.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/fine_grid_entry.hpp"
#include "formula/stored_values.hpp"
#include "models/two_phase/phase_fractions.hpp"
#include "multiblock/unstructured_models.hpp"
#include "objects/moving_blockages.hpp"
#include "platform/recio/recio.hpp"
#include "util/per_run.hpp"
#include "util/slab/phase_mass.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/convergence_controller.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/loop_start_words.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/variable_groups.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/misc/system_routines.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/non_finite_values.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/tables.hpp"
#include "window/console/graphics_state.hpp"
#include "util/messages/text_window.hpp"
#include "window/monitor/run_time_steering.hpp"
#include "window/printout/field_printout.hpp"
#include "window/printout/patch_plots.hpp"

namespace braxo {
namespace {

const SolutionCycleEntries& calls() { return solution_cycle; }

// a is a multiple of b; a divisor of 0 or less names no multiple.
bool multiple(int32_t a, int32_t b) { return b > 0 && a % b == 0; }

bool any_solved() {
  for (int32_t n = 1; n <= NPHI; ++n)
    if (LSOLVD(n)) return true;
  return false;
}

// The step's field-print flag, the sweep's field-print flag and the step-outside-the-print-range
// flag are the three print-control words that the steering and the monitor may force.
bool& step_print = step_print_words[0];
bool& sweep_print = step_print_words[1];

// State of one call of MAIN2.
struct Loop {
  int32_t kept_lsweep = 0;
  int32_t kept_luprt = 0;
  bool printing = true;            // not NULLPR
  bool flag_data = false;          // FLAG and SEARCH as the run data give them
  bool search_data = false;
  bool monitor_print = false;      // the monitor print-out of this sweep
  bool plane_print = false;        // plane tables instead of slab tables (fields in memory)
  bool forced_sweep_print = false; // the last sweep after convergence prints its fields
  bool end_requested = false;      // a stop was asked for during a sweep
  // The phase fractions 11, 9, 10 still to be solved in the velocity passes of this sweep.
  bool pending11 = false, pending9 = false, pending10 = false;
};
Loop loop;
const PerRun per_run{loop};

// The debug windows: FLAG, SEARCH and the loop's debug switch are on only inside the windows of
// slabs, iterations, sweeps and steps when DEBUG is set.
void debug_windows() {
  sweep_debug_window = ISWDB1 <= ISWEEP && ISWEEP <= ISWDB2;
  step_debug_window = ISTDB1 <= ISTEP && ISTEP <= ISTDB2;
  bool inside = true;
  if (DEBUG) {
    inside = IZDB1 <= IZSTEP && IZSTEP <= IZDB2 && ITHDB1 <= ITHYD && ITHYD <= ITHDB2 &&
             sweep_debug_window && step_debug_window;
  }
  FLAG = loop.flag_data && inside;
  SEARCH = loop.search_data && inside;
  main_loop_debug = DBMAIN && DEBUG && inside;
}

// Step 2.1: the step's field-print flag; with it whether the step lies outside ISTPRF..ISTPRL.
void step_print_flags() {
  step_print = loop.printing &&
               (ISTEP == LSTEP || multiple(ISTEP, NTPRIN) || STEADY || INIFLD);
  print_suppressed = !STEADY && (ISTEP < ISTPRF || ISTEP > ISTPRL);
  step_print_words[2] = print_suppressed;
}

// The slab pointers of the stored variables walk with the slabs when every slab is held in F:
// the current, low and high stores NFM words a slab, the previous-time stores (in core) one slab
// set of NJ stores a slab. After the last slab, or when the walk ends early, they are back at
// slab 1.
class SlabWalk {
 public:
  SlabWalk() = default;
  SlabWalk(const SlabWalk&) = delete;
  SlabWalk& operator=(const SlabWalk&) = delete;
  ~SlabWalk() { back_to_first(); }
  void next() {
    const int32_t forward = IZSTEP < NZ ? 1 : -(NZ - 1);
    shift(forward);
  }
  void back_to_first() { shift(-slabs_); }

 private:
  void shift(int32_t slabs) {
    if (slabs == 0) return;
    const int32_t sections = std::min(NPHI3, M0F_SIZE);
    ISHFNZ(0, M0F, sections, slabs * NFM);
    if (INCORJ) ISHFNZ(NPHI3, M0F, std::min(NPHI, M0F_SIZE - NPHI3), slabs * NJ * NXNY);
    slabs_ += slabs;
  }
  int32_t slabs_ = 0;
};

// Step 5.3.1: the slab's sections of the whole-field convection and phase-diffusion stores.
void whole_field_convection_pointers() {
  const int32_t off = (IZ - 1) * NXNY;
  auto point = [off](int32_t& slab, int32_t whole) {
    if (whole > 0) slab = whole + off;
  };
  point(KCEA, I1E);
  point(KCNA, I1N);
  point(KCHA, I1H);
  if (ONEPHS) return;
  point(KCEA2, I2E);
  point(KCNA2, I2N);
  point(KCHA2, I2H);
  point(KPHDE, IPHDE);
  point(KPHDN, IPHDN);
  point(KPHDH, IPHDH);
}

// ---- Property updates of an iteration --------------------------------------------------------

void fill_property(int32_t store, float value) {
  if (store > 0) FILLNXY(store, value);
}

// The property updates of an iteration, in their fixed order. M: 1 at the first iteration of a
// slab in a run that is not parabolic.
void property_updates() {
  namespace slot = property_slot;
  const int32_t m = ITHY == 1 && !PARAB ? 1 : 0;
  const bool first_iteration = ITHY == 1;
  const bool first_sweep = ISWEEP == FSWEEP;
  const bool two_phase = !ONEPHS;
  auto update = [](int32_t s, bool varies, int32_t mode, auto constant) {
    if (!PRPUSD[s]) return;
    if (varies) {
      calls().INDPRP(s, mode);
    } else {
      constant();
    }
  };
  // A constant set at the first iteration, on the first slab only unless the store is 3-D.
  auto initial = [&](int32_t store, float value, bool three_d) {
    return [=] {
      if (first_iteration && (IZSTEP == 1 || three_d)) fill_property(store, value);
    };
  };
  auto none = [] {};

  update(slot::THRME1, VARDV1, 0, [] { fill_property(KDVO1, DVO1DT); });
  if (two_phase) update(slot::THRME2, VARDV2, 0, [] { fill_property(KDVO2, DVO2DT); });
  update(slot::CMPRS1, VARDR1, 0, [] { fill_property(KDRH1, DRH1DP); });
  if (two_phase) update(slot::CMPRS2, VARDR2, 0, [] { fill_property(KDRH2, DRH2DP); });
  update(slot::SPEHT1, VARCP1, m, initial(KCP1, CP1, ISPH1 > 0));
  update(slot::TEMPR1, VART1, m, none);
  update(slot::EMISSV, VAREMI, 0, [=] { if (first_sweep) fill_property(KEMISS, EMISS); });
  update(slot::SCATTR, VARSCA, 0, [=] { if (first_sweep) fill_property(KSCATT, SCATT); });
  if (two_phase) {
    update(slot::TEMPR2, VART2, m, none);
    update(slot::SPEHT2, VARCP2, m, initial(KCP2, CP2, ISPH2 > 0));
  }
  update(slot::DENST1, VARRH1, m, initial(KRHO1, RHO1, DEN1 > 0));
  if (KM1 > 0 && KRHO1 > 0)
    PHSMAS(KM1, KRHO1, LSTORD(stdvar::R1) ? L0F(stdvar::R1) : 0, main_loop_debug);
  if (two_phase) {
    update(slot::DENST2, VARRH2, m, initial(KRHO2, RHO2, DEN2 > 0));
    if (KM2 > 0 && KRHO2 > 0)
      PHSMAS(KM2, KRHO2, LSTORD(stdvar::R2) ? L0F(stdvar::R2) : 0, main_loop_debug);
    if (EQUVEL && NZ > 1 && IZ < NZ && KRHOMH > 0 && LSTORD(stdvar::R2))
      RHOM(KRHOMH, L0F(stdvar::R2) + NFM, KRHO1H, KRHO2H, main_loop_debug);
  }
  update(slot::VISCLM, VARNUL, m, initial(KMULM, ENUL, VISL > 0));
  update(slot::MIXLN1, VARL1, m, none);
  update(slot::MIXLN2, VARL2, m, none);
  update(slot::VISTRB, VARNUT, m, initial(KMU, ENUT, VIST > 0));
}

// ---- Passes ------------------------------------------------------------------------------------

// The next variable of a velocity pass (LVLWHF): variable 11, then 9, then 10, each once by its
// flag, then the whole-field scalars from LSCWHF upwards; 0 when none is left.
int32_t next_velocity_pass_variable() {
  if (loop.pending11) {
    loop.pending11 = false;
    return 11;
  }
  if (loop.pending9) {
    loop.pending9 = false;
    return 9;
  }
  if (loop.pending10) {
    loop.pending10 = false;
    return 10;
  }
  while (LSCWHF <= LASPHI) {
    const int32_t v = LSCWHF++;
    if (v > stdvar::RS && v != ILTLS && LSOLVD(v) && LSWHF(v)) return v;
  }
  return 0;
}

// Step 3.2: the sweep's whole-field flags.
void sweep_flags() {
  for (int32_t n = 1; n <= NPHI; ++n)
    if (LSOLVD(n)) MIGL = ISTLPN(3, ENDIT[n]) || ISTLPN(4, ENDIT[n]);
  LSCWHF = LASPHI + 1;
  for (int32_t n = 12; n <= LASPHI; ++n) {
    if (n != ILTLS && LSOLVD(n) && LSWHF(n)) {
      LSCWHF = n;
      break;
    }
  }
  loop.pending9 = LSOLVD(stdvar::R1) && LSRWHF;
  loop.pending10 = LSOLVD(stdvar::R2) && LSRWHF;
  loop.pending11 = LSOLVD(stdvar::RS) && LSRWHF;
  LOOPZ = 0;
  SOLTLS = ILTLS > 0 && LSOLVD(ILTLS) && ISWEEP == FSWEEP && ISTEP == FSTEP;
}

enum class PassChoice { skip, count_only, run };

// Step 4: whether pass l runs, and with which variable.
PassChoice choose_pass(int32_t l) {
  if (l > 2 && LSOLVD(stdvar::P1) && !LSOLVD(l)) return PassChoice::skip;
  if (SOLTLS && (NZ > 1 || LSWHF(ILTLS))) {
    if (l != ILTLS) return PassChoice::count_only;
    WHOLEF = true;
    MWHOLE = ILTLS;
    LITHYD = 1;
    return PassChoice::run;
  }
  if (LVLWHF && l >= 9) return PassChoice::skip;
  if (l == 1) {
    if (!(WHOLEP || SLAB || NOSOLV || INIFLD)) return PassChoice::skip;
    WHOLEF = WHOLEP;
    MWHOLE = WHOLEP ? 1 : 0;
    return PassChoice::run;
  }
  if (!LSOLVD(l) || !LSWHF(l)) return PassChoice::skip;
  if (l > 13 && !(ISWEEP == 1 || ISWEEP >= ISWC1)) return PassChoice::skip;
  WHOLEF = true;
  MWHOLE = l;
  LITHYD = 1;
  return PassChoice::run;
}

// The iterations of slab IZSTEP in pass l.
void iterations(int32_t l) {
  ITHY = 1;
  for (;;) {
    // ITHYD is the slab's iteration number: 1 at its first iteration, LITHYD at its last.
    ITHYD = ITHY;
    debug_windows();
    ENUFIT = true;
    IXF = 1;
    IXL = NX;
    IYF = 1;
    IYL = NY;
    if (PARAB) {
      if (loop.printing && multiple(IZSTEP, NZPRIN) &&
          (multiple(ITHY, NPRMON) || ITHY == LITHYD))
        GENOUT(0);
    } else if (loop.printing && loop.monitor_print && l == 1 && IZSTEP == IZMON) {
      GENOUT(0);
    }
    if (!INIFLD && !SOLTLS) {
      property_updates();
      GR(19, 4);
    }
    if (!NOSOLV && !INIFLD) {
      const bool second_phase_pass = l > 2 && !LTPHS1(MWHOLE);
      if (!second_phase_pass || CCM || (!ONEPHS && !LSOLVD(l - 1))) MSOLVE();
    } else if (BFC && !PARAB && cartesian_velocities_due()) {
      BCARTC(1);
      if (!ONEPHS) BCARTC(2);
    }
    if (PARAB && multiple(ITHY, TSTSWP) && USTEER) GXUSTR(ISWSTP, ISWEEP, ITHYD, ISTEP, 0, 0);
    LUPRT = loop.kept_luprt;
    if (!(ILTLS != 0 && INDVAR == ILTLS)) GR(19, 5);
    if (ITHY >= LITHYD) break;
    // A converged iteration: exactly one more (the last) follows; ITHY never goes back.
    if (ENUFIT) {
      ITHY = std::max(ITHY, LITHYD - 1);
      ITHC1 = 1;
    }
    ++ITHY;
  }
}

// Step 5.3.5: the slab's print-outs.
void slab_prints() {
  if (PARAB || !loop.printing) return;
  if (step_print && sweep_print && multiple(IZ, NZPRIN) && !loop.plane_print) {
    if (IZSTEP == 1 && ISWSTP > ISWEEP) {
      WRTX40("sweeping terminated before lsweep      ");
      WRNI3("last swp", ISWEEP, "lsweep", LSWEEP, "iswstp", ISWSTP);
    }
    GENOUT(2);
  }
  if (loop.monitor_print && IZSTEP == IZMON && NHOLEF == LOOPZ) GENOUT(0);
}

// Steps 5.3: the slabs of the domain in pass l.
void slabs(int32_t l) {
  SlabWalk walk;
  IZSTEP = IZFSTP;
  for (;;) {
    IZ = PARAB ? 1 : IZSTEP;
    if (PARAB && IZSTEP == 1 && (AZXU != 0.0f || AZYV != 0.0f) && ILTLS > 0) ISLN[ILTLS] = 6;
    whole_field_convection_pointers();
    debug_windows();
    calls().MZSTEP();
    // The fields as the sweep finds them, before this visit solves anything (the bookkeeping's
    // benchmark measures the sweep without it).
    if (verdict_bookkeeping()) watch_slab_fields(l);
    iterations(l);
    if (l == 1 && !NOSOLV && !INIFLD) check_solved_slabs();
    LITHYD = kept_lithyd;
    if (l == 1 && WHOLEP && !INCORQ) DSKDVL(2, 1, IDAT[17]);
    if (IPSU > 0 && !INCORP) {
      DSKWHF(2, IDAT[16]);
      restore_coefficient_pointers(1);
      if (!ONEPHS) restore_coefficient_pointers(2);
    }
    slab_prints();
    if (!(ILTLS != 0 && INDVAR == ILTLS)) {
      STORFO(6);
      GR(19, 6);
    }
    if (!PARAB) {
      if (LSWEEP == ISWSTP && NHOLEF == LOOPZ && !STEADY) OLDVAR(2, IDAT[14]);
      if (INCORM) {
        walk.next();
      } else if (l == 1) {
        DSKVAR(2, IDAT[15]);
      }
    }
    if (NULLPR) {
      int32_t key = 0;
      char c = ' ';
      INKEY0(key, c);
      if (key == 27 || c == 'q' || c == 'Q') {
        error_stop(3);
      }
    }
    // An interrupt signal ends the program here, as the user's abort; so does a result file
    // that can no longer be written.
    poll_stop_requests();
    if (IZSTEP >= NZSTEP) break;
    ++IZSTEP;
  }
  walk.back_to_first();
  if (!PARAB) IZSTEP = 1;
}

// Step 5: the domains of pass l.
void domains(int32_t l) {
  const bool several = NUMDMN > 1;
  if (several) SCLDMN(INDVAR);
  // The print switch of the main grid's last slab: an embedded grid refined along z ends its
  // pass on a slab beyond the main grid's print window, which must not silence the sweep's
  // summaries (residuals, nett sources) of the whole field.
  Logical main_grid_noprin = NOPRIN;
  for (int32_t d = 1; d <= NUMDMN; ++d) {
    if (several) begin_domain_pass(d);
    first_phase_mark = LTPHS1(INDVAR);
    if (!PARAB) {
      STORFO(2);
      GR(19, 2);
    }
    {
      const ScopedWord<int32_t> slab(IZ);
      for (IZ = 1; IZ <= NZ; ++IZ) SZABOB(2);
    }
    loop.monitor_print = multiple(ISWEEP, NPRMON) || LSWEEP == ISWSTP || AUTOPS;
    if (!PARAB) loop.monitor_print = loop.monitor_print && (multiple(ISTEP, NPRMNT) || step_print);
    // The print forced after convergence keeps to the steps the time-step window prints.
    const bool step_in_window = STEADY || (ISTPRF <= ISTEP && ISTEP <= ISTPRL);
    sweep_print = INIFLD || AUTOPS || (loop.forced_sweep_print && step_in_window) ||
                  (ISWPRF <= ISWSTP && ISWSTP <= ISWPRL &&
                   (LSWEEP == ISWSTP || multiple(ISWEEP, NPRINT)) && step_in_window &&
                   NHOLEF == LOOPZ);
    sweep_print = sweep_print && loop.printing;
    output_sweep = sweep_print;
    slabs(l);
    if (d == 1) main_grid_noprin = NOPRIN;
  }
  // The main grid is the current domain between the domain passes (the whole-field solution, the
  // end of the sweep and the field dump read its sizes, the print-outs its patches and sources).
  if (several) {
    end_domain_passes();
    NOPRIN = main_grid_noprin;
  }
}

// Solves variable v over the whole field and adds its increments in every domain.
void solve_whole_field(int32_t v) {
  SOLWHF(v, NX, NY, NZ);
  // The increments that ADDWHF adds to the solved slabs of the field.
  if (K3PHI > 0) {
    check_field_finite(NonFiniteKind::field, NAME[v].view(), K3PHI,
                       solved_whole_field_slabs(v, NZ));
  }
  if (NUMDMN <= 1) {
    ADDWHF(v, main_loop_debug);
  } else {
    for (int32_t d = 1; d <= NUMDMN; ++d) {
      IDMN = d;
      CELLRG();
      ADDWHF(v, main_loop_debug);
    }
    IDMN = 1;
    CELLRG();
  }
  if (v == stdvar::R2 && LSOLVD(stdvar::R1)) ADJR3D();
}

// Step 6.2: the whole-field solve of a converged variable is left out, unless it is an energy
// variable under the energy switch, a velocity of the coupled multigrid, or the pressure while a
// velocity is not converged. Converged here means below RESREF: a ratio below 1 only by the
// reference lifted to the floor is still solved (sweep_verdicts.hpp).
bool skip_solve(int32_t m) {
  if (ratio_over_resref(m) > 1.0f) return false;
  // With embedded grids the ratio is the one that the variable's last solution found: a
  // variable left out would keep it, and stay left out, for the rest of the time step.
  if (NUMDMN > 1) return false;
  const bool energy =
      energy_always_solved && (NAME[m] == "TEM1" || NAME[m] == "TEM2" || NAME[m] == "T3  " ||
                               m == stdvar::H1 || m == stdvar::H2);
  if (energy) return false;
  if (m >= stdvar::U1 && m <= stdvar::W2 && MIGL) return false;
  if (m == stdvar::P1) {
    for (int32_t v : {3, 5, 7})
      if (LSOLVD(v) && ratio_over_resref(v) > 1.0f) return false;
    for (int32_t d = 0; d < 3; ++d) {
      const int32_t v = ccm_velocity_variables[0][d];
      if (CCM && v > 0 && LSOLVD(v) && ratio_over_resref(v) > 1.0f) return false;
    }
  }
  return true;
}

// Step 6: the whole-field solution of the pass variable.
void whole_field_solution() {
  const int32_t m = MWHOLE;
  if (INIFLD || NOSOLV || PARAB || m <= 0 || !LSWHF(m) || NZSTEP == -999) return;
  if (!INCORP) DSKWHF(1, IDAT[16]);
  bool solve = true;
  if (skip_solve(m)) {
    solve = false;
    if (main_loop_debug) WRTX40("skipping solver for " + NAME[m].str());
  }
  if (m == stdvar::P1 && ISWEEP == FSWEEP && LVLWHF) solve = false;
  if (second_of_pair) solve = false;
  if (solve) {
    const SimultaneousGroups& g = simultaneous_groups;
    int32_t group = 0;
    int32_t member = 1;
    if (g.simsol) SIMMEM(m, group, member, IPAP);
    for (int32_t j = 1; j <= member; ++j) {
      int32_t v = m;
      if (member > 1) {
        if (j == 1) {
          SIMCPL(m, group, member, IPAP);
        } else {
          v = g.mem[group][j - 1];
          restore_group_member(group, j - 1, IPAP, v);
        }
      }
      solve_whole_field(v);
      if (first_of_pair && v == m) solve_whole_field(m + 1);
    }
  }
  NOSOLV = (LSWEEP - 1 == ISWSTP && NHOLEF == 1) || (LSWEEP == ISWSTP && NHOLEF == LOOPZ);
}

// The monitor table's lines go to the window while the graphics are open, otherwise to the unit
// of LUSCRN.
void monitor_line(std::string_view format, recio::OutList items) {
  if (IGRFON > 0 && LUSCRN == 6 && TSTSWP <= 10000) {
    WINLIN(recio::format_text(format, items), true);
  } else {
    recio::write_formatted(LUSCRN, format, items);
  }
}

// Step 7: the end of a pass.
void end_of_pass() {
  if (!loop.printing) return;
  const int32_t iteration = PARAB ? ITHYD : ISWEEP;
  // The plot histories: spot values and residuals of this sweep (iteration), point profiles.
  SETPLT(2, iteration);
  SETPLT(3, iteration);
  SETPLT(6, iteration);
  if (multiple(ISWEEP, TSTSWP) && NHOLEF == LOOPZ && !INIFLD) {
    if (multiple(ISTEP, NPRMNT))
      monitor_line("(1X,'TIME STEP =',I5,5X,'SWEEP =',I5)", {ISTEP, ISWEEP});
    if (UWATCH) {
      if (USTEER) GXUSTR(ISWSTP, ISWEEP, ITHYD, ISTEP, 0, 0);
    } else {
      for (int32_t n = 1; n <= NPHI; ++n) {
        if (!LSOLVD(n) || !LOWFR(n)) continue;
        monitor_line("(1X,A4,' residual ratio ',1PE11.3)", {NAME[n].view(), TTRSOF(n)});
      }
    }
  }
  if (step_print && sweep_print) {
    if (loop.plane_print) GENOUT(3);
    if (!AUTOPS) GENOUT(4);
    GENOUT(5);
    // The monitor plots and the plot patches at the field print, each only when asked for.
    if (KOR1 > 0 || KOR2 > 0) SETPLT(4, iteration);
    if (NUMPAT > IR2) SETPLT(5, iteration);
  }
}

// What follows a sweep's passes.
enum class SweepEnd { done, again, restart_step };

// One pass with its variable chosen.
void run_pass(int32_t l) {
  main_loop_pass = l;
  ++LOOPZ;
  if (MWHOLE > 0) INDVAR = MWHOLE;
  const int32_t member = inter_phase_pair(MWHOLE);
  first_of_pair = member == 1;
  second_of_pair = member == 2;
  domains(l);
  whole_field_solution();
  judge_after_whole_field_solution();
  end_of_pass();
}

// Step 8 after the length-scale pass: the sweep starts again without the length-scale variable.
void length_scale_done() {
  stop_solving_length_scale();
  --ISWEEP;
  --ISWSTP;
  NHOLEF = std::max(NHOLEF - 1, 1);
  SOLTLS = false;
  list_line_to_print_unit({"ISWEEP set back to ", ISWEEP});
  list_line_to_print_unit({"and solution of LTLS switched off"});
  list_line_to_print_unit({"nwhole reduced by 1"});
}

// Steps 4 to 8 and 10: the passes of one sweep.
SweepEnd passes() {
  for (int32_t l = 1; l <= LASPHI; ++l) {
    if (LVLWHF && l == 2 && !(SOLTLS && (NZ > 1 || LSWHF(ILTLS)))) {
      // The velocity pass repeats itself while whole-field variables are left for it.
      for (int32_t v = next_velocity_pass_variable(); v != 0; v = next_velocity_pass_variable()) {
        WHOLEF = true;
        MWHOLE = v;
        LITHYD = 1;
        run_pass(l);
        if (NZSTEP == -999) return SweepEnd::done;
      }
      continue;
    }
    const PassChoice choice = choose_pass(l);
    if (choice == PassChoice::skip) continue;
    if (choice == PassChoice::count_only) {
      ++LOOPZ;
      continue;
    }
    run_pass(l);
    if (SOLTLS && !PARAB) {
      length_scale_done();
      return SweepEnd::again;
    }
    if (INIFLD && l == 1) {
      // Only the initial fields were printed: the step's sweeps start afresh.
      INIFLD = false;
      step_print_flags();
      return SweepEnd::restart_step;
    }
    // A stop asked for during the pass ends the sweep's passes.
    if (NZSTEP == -999) return SweepEnd::done;
  }
  return SweepEnd::done;
}

// Step 9: the end of a sweep; true when another sweep of the step follows.
bool end_of_sweep(int32_t nzstep_before) {
  if (!PARAB) {
    STORFO(7);
    GR(19, 7);
  }
  if (NZSTEP != -999 && ISWSTP < LSWEEP) {
    // The solve step has given each variable's verdict on its last slab; the test holds where
    // every variable passed or stopped changing (never in a step's first sweep), and keeps how
    // they passed for the run's end.
    if (sweep_test_held()) {
      // The step ends as this sweep stood, and its table prints these ratios.
      keep_passing_verdicts();
      // One more sweep, the last, which solves and prints the fields.
      ISWSTP = LSWEEP - 1;
      ISWC1 = 1;
      loop.forced_sweep_print = true;
    } else if (EXPERT) {
      EXPSOL("MAIN");
    }
    return true;
  }
  // The last sweep is judged like every other: the same fields end the same way whatever LSWEEP.
  if (NZSTEP != -999) last_sweep_test_held();
  if (!NOSOLV && NZSTEP == -999) {
    // An end asked for during the sweep: one last sweep of the run, without solution, over every
    // slab for the print-out.
    NOSOLV = true;
    LSWEEP = ISWSTP + 1;
    LSTEP = ISTEP;
    NZSTEP = nzstep_before;
    return true;
  }
  STORFO(8);
  GR(19, 8);
  if (ISTEP == LSTEP && SEGMAL) FGPBDM();
  return false;
}

// Steps 2.5 to 10: the sweeps of a time step.
void sweeps() {
  for (;;) {
    NOSOLV = AUTOPS || !any_solved();
    ISWEEP = FSWEEP - 1;
    ISWSTP = ISWEEP;
    ITHYD = 1;
    loop.forced_sweep_print = false;
    SweepEnd end = SweepEnd::done;
    for (;;) {
      ++ISWSTP;
      ++ISWEEP;
      debug_windows();
      start_sweep_verdicts();
      sweep_flags();
      const int32_t nzstep_before = NZSTEP;
      end = passes();
      if (end == SweepEnd::restart_step) break;
      if (end == SweepEnd::again) continue;
      // The fields as the sweep leaves them, and its verdicts given by them.
      if (!INIFLD) end_sweep_verdicts();
      loop.forced_sweep_print = false;
      stop_on_non_finite_values();
      if (NZSTEP == -999) loop.end_requested = true;
      if (!end_of_sweep(nzstep_before)) {
        // A level the store cannot resolve is said before the ending it may explain.
        if (verdict_bookkeeping()) warn_of_levels();
        // The step ends as the test judges its last sweep, the one the printed table shows; a
        // step of one sweep gave the test nothing to judge.
        note_step_ending(ISTEP, !loop.end_requested && ISWSTP == FSWEEP
                                    ? single_sweep()
                                    : step_ending(loop.end_requested));
        return;
      }
    }
  }
}

// Steps 2.1 to 2.4: the start of a time step; false when the step cannot go on.
void step_start() {
  LSWEEP = loop.kept_lsweep;
  ++ISTEP;
  step_print_flags();
  if (!STEADY && LPLTPA) PLTTIN(ISTEP);
  ask_time_step();
  const float dt_before = DT;
  STORFO(1);
  GR(19, 1);
  if (PORCHG || IPORIB == 3) MOVBLK(ISTEP);
  if (STEADY) {
    TIM = static_cast<float>(time_step_run.step_start);
    return;
  }
  // A step made shorter at its start is taken again with the shorter step.
  const bool retaken = RESET && DT < dt_before - 1.0E-9f;
  if (retaken) {
    --ISTEP;
    TLAST = -1.0f;
  }
  take_time_step(retaken);
  if (DT <= 0.0f) {
    list_line_to_print_unit({"setting dt.le.0.0 is not permitted"});
    error_stop(1);
  }
  DTL = DT;
  RECDT = 1.0f / DT;
}

// Step 1: the start of the run's solution.
void solution_start() {
  NAMSUB = "MAIN2";
  if (WHOLEF || LSWHF(stdvar::P1)) LSWEEP = std::max(LSWEEP, FSWEEP + 1);
  IZSTEP = 1;
  loop.printing = !NULLPR;
  loop.kept_luprt = LUPRT;
  if (WHOLEP) LITHYD = 1;
  ITHC1 = std::min(LITHYD, ITHC1);
  kept_phase1_pointers = {KSU, KAP, KAN, KAS, KAE, KAW, KAH, KAL};
  kept_phase2_pointers = {};
  if (!ONEPHS) kept_phase2_pointers = {KSU2, KAP2, KAN2, KAS2, KAE2, KAW2, KAH2, KAL2};
  // The plane tables read every slab of a field at once: they need the fields in memory, as
  // the initial fields' print asks; with the fields on disk the slab tables are printed.
  loop.plane_print = (YZPR || XZPR) && ALLSLB;

  LITFLX = std::max(LITFLX, 1);
  if (!LSOLVD(stdvar::R2)) LITFLX = 1;
  if (KMDOT > 0 && CMDOT == HEATBL) ZERNXY(KMDOT);
  IXF = 1;
  IXL = NX;
  IYF = 1;
  IYL = NY;
  if (ILTLS > 0 && LSOLVD(ILTLS) && FSWEEP > 1) stop_solving_length_scale();

  LASPHI = 1;
  for (int32_t n = 1; n <= NPHI; ++n)
    if (LSOLVD(n)) LASPHI = n;
  SIMGRP();
  LVLWHF = LSWHF(stdvar::U1) || LSWHF(stdvar::V1) || LSWHF(stdvar::W1);
  LSRWHF = (LSWHF(stdvar::R1) || LSWHF(stdvar::R2) || LSWHF(stdvar::RS)) && !EQUVEL;

  if (!NULLPR) {
    if (AUTOPS) {
      LSWEEP = FSWEEP;
      LSTEP = FSTEP;
      LITHYD = 1;
      if (PARAB) NZSTEP = 1;
      WRTX40("--- AUTOPSY OF SAVED FIELDS BEGINS  --- ");
      WRTXU6("--- AUTOPSY OF SAVED FIELDS BEGINS  --- ");
    } else {
      WRTX40("--- INTEGRATION OF EQUATIONS BEGINS --- ");
      WRBLNK();
    }
  }
  ISTEP = FSTEP - 1;
  lstep_at_loop_start = LSTEP;
  start_time_steps();
  loop.kept_lsweep = LSWEEP;
  kept_lithyd = LITHYD;
  clear_sweep_verdicts();
  start_run_endings();
}

}  // namespace

void stop_solving_length_scale() {
  if (ILTLS < 1 || ILTLS > NPHI) return;
  ISLN[ILTLS] = 2;
  float& mark = F[static_cast<int64_t>(L0ISL) + ILTLS];
  mark = -std::fabs(mark);
}

int32_t inter_phase_pair(int32_t m) {
  if (ONEPHS || (m >= stdvar::R1 && m <= stdvar::RS) ||
      (EQUVEL && m >= stdvar::U1 && m <= stdvar::W2) || !LTIPT(m))
    return 0;
  if (LTPHS1(m)) return LSOLVD(m + 1) && LTIPT(m + 1) && !LTPHS1(m + 1) ? 1 : 0;
  return LSOLVD(m - 1) && LTIPT(m - 1) && LTPHS1(m - 1) ? 2 : 0;
}

bool cartesian_velocities_due() {
  const bool potential = POTVEL && INDVAR >= 1 && INDVAR <= NPHI && NAME[INDVAR] == "POT ";
  return (INDVAR == stdvar::P1 || INDVAR == stdvar::R1 || INDVAR == stdvar::R2 || potential) &&
         (SYMBFC || multiple(ISWSTP, NCRT));
}

int MAIN2() {
  loop = Loop{};
  loop.flag_data = FLAG;
  loop.search_data = SEARCH;
  // FLAG and SEARCH change with the debug windows; the run data's values come back at the end.
  const ScopedWord<Logical> flag(FLAG);
  const ScopedWord<Logical> search(SEARCH);
  solution_start();
  while (ISTEP < LSTEP) {
    step_start();
    sweeps();
  }
  // Formula statements of the last sweep's end: nothing that is not finite is saved either.
  stop_on_non_finite_values();
  report_run_ending(ISWEEP - FSWEEP + 1);
  return 0;
}

}  // namespace braxo
