// MSOLVE.
#include "control/slab_solve.hpp"

#include <cmath>
#include <exception>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "assembly/wall_distance.hpp"
#include "bfc/body_fitted_entries.hpp"
#include "control/dispatcher.hpp"
#include "control/main_loop.hpp"
#include "control/main_loop_words.hpp"
#include "control/setup_switches.hpp"
#include "control/solution_cycle_entries.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "multiblock/unstructured_models.hpp"
#include "util/slab/phase_mass.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

const SolutionCycleEntries& calls() { return solution_cycle; }

// The property update mode: 1 at the first iteration of a slab in a run that is not parabolic.
int32_t update_mode() { return ITHYD == 1 && !PARAB ? 1 : 0; }

bool slab_wise(int32_t n) { return LSOLVD(n) && !LSWHF(n); }

void flux_call(int32_t ngoto, int32_t mphi) {
  if (DBMAIN) WRNI2("flux", ngoto, "variable", mphi);
  calls().FLUX(ngoto, mphi);
}

// The whole-field residual ratio of solved variable n.
float& ratio(int32_t n) { return F[static_cast<int64_t>(L0TTRS) + std::abs(ISOLF(n))]; }

// Step 3: the flux iterations.
void flux_iterations(int32_t l, int32_t m) {
  const int32_t count = std::max<int32_t>(LITFLX, 1);
  for (ITER = 1; ITER <= count; ++ITER) {
    if (!ONEPHS) {
      if (EQUVEL) {
        if (KS12 > 0) FILLNXY(KS12, 1.0f);
      } else if (CFIPS != 0.0f) {
        calls().INDPRP(21, m);
      }
      if (CMDOT != 0.0f) {
        if (CMDOT != HEATBL) {
          calls().INDPRP(22, m);
        } else if (LSOLVD(stdvar::H1)) {
          COMP2P(stdvar::H1, 1);
        }
      }
    }
    if (!GETCON) continue;
    if (l == 1 && LSOLVD(stdvar::RS)) {
      flux_call(1, stdvar::RS);
      if (!LSWHF(stdvar::RS) && !EQUVEL) calls().COMP(stdvar::RS);
    }
    if (!(WHOLEF && l != 1 && NHOLEF != 1)) flux_call(1, stdvar::R1);
    if (!(LSOLVD(stdvar::R2) && l == 1 && !EQUVEL)) continue;
    if (ISWR1 <= ISWEEP && ISWEEP <= ISWR2) {
      if (slab_wise(stdvar::R1)) calls().COMP(stdvar::R1);
      if (!LSWHF(stdvar::R2)) calls().COMP(stdvar::R2);
    } else {
      // The sweeps that do not solve the fractions still measure their continuity residuals.
      if (slab_wise(stdvar::R1)) judge_unsolved_phase_fraction(stdvar::R1, KSU, KAP);
      if (!LSWHF(stdvar::R2)) judge_unsolved_phase_fraction(stdvar::R2, KSU2, KAP2);
    }
  }
}

// Step 4.2: the scalars from 12 on, in the order of the solved-variable list.
void scalars(bool debug) {
  for (int32_t k = 1; k <= LITC; ++k) {
    partner_done = false;
    NCMPCL = 0;
    const int32_t last = k >= ITHC1 && (ISWEEP == 1 || ISWEEP >= ISWC1) ? LASPHI : stdvar::EP;
    for (int32_t j = 1; j <= NSOL; ++j) {
      const int32_t v = NSLVAR(j);
      if (v < stdvar::KE || v > last || !slab_wise(v)) continue;
      if (partner_done) {
        partner_done = false;
        continue;
      }
      if (!PARTNR2) calls().COMP(v);
      ++NCMPCL;
    }
    if (debug) WRNI1("ncmpcl", NCMPCL);
    if (NCMPCL <= 0) continue;
    if (NEWENL && PRPUSD[6] && VARNUL) calls().INDPRP(6, 0);
    if (NEWENT) {
      if (VARL1) calls().INDPRP(12, 0);
      if (VARL2) calls().INDPRP(13, 0);
      if (VARNUT) calls().INDPRP(5, 0);
    }
  }
}

// Step 4.3: the velocities of a CCM run, solved by the multi-block method. The ratios 1.1 keep
// the main loop from declaring convergence until the method reports its velocities converged.
void multiblock_velocities() {
  auto held = [](int32_t v, int32_t phase, int32_t direction) {
    // Formed from the Cartesian components, whose equations the sweep test judges.
    note_derived_variable(v);
    ratio(v) = 1.1f;
    const int32_t own = ccm_velocity_variables[phase][direction];
    if (ccm_velocity_solved && own > 0 && LSOLVD(own) && TTRSOF(own) < 1.0f) ratio(v) = 0.9f;
  };
  const int32_t velocities[3] = {stdvar::U1, stdvar::V1, stdvar::W1};
  for (int32_t d = 0; d < 3; ++d) {
    const int32_t v = velocities[d];
    if (!LSOLVD(v)) continue;
    if (ONEPHS) {
      held(v, 0, d);
      MBSTEP(v, IZSTEP);
    } else {
      held(v, 0, d);
      if (LSOLVD(v + 1)) held(v + 1, 1, d);
      MBSTEP(v + 1, IZSTEP);
    }
  }
}

// Step 4.4: the velocities of other runs, V before U, W with its staggered cell.
void velocities() {
  if (slab_wise(stdvar::V1)) calls().COMP(stdvar::V1);
  if (slab_wise(stdvar::V2) && LTPHS1(stdvar::V2)) calls().COMP(stdvar::V2);
  if (slab_wise(stdvar::U1)) calls().COMP(stdvar::U1);
  if (slab_wise(stdvar::U2) && LTPHS1(stdvar::U2)) calls().COMP(stdvar::U2);
  if (!slab_wise(stdvar::W1) || !((NZ > 1 && !IZEQNZ) || IZEQ1)) return;
  if (ZONLY || ONEZ) {
    calls().COMP(stdvar::W1);
    return;
  }
  calls().SLBNXT();
  flux_call(3, stdvar::R1);
  calls().COMP(stdvar::W1);
  calls().SLBGET();
}

// Step 5.1: the slab's coefficient pointers in the sections of the whole-field stores.
void whole_field_sections(int32_t l) {
  if (IPSU <= 0) return;
  const int32_t off = (IZSTEP - 1) * NXNY;
  auto point = [off](int32_t& a, int32_t wa, int32_t& b, int32_t wb) {
    if (wa > 0) a = wa + off;
    if (wb > 0) b = wb + off;
  };
  auto phase2 = [&]() {
    point(KSU2, IPSU2, KAP2, IPAP2);
    point(KAN2, IPAN2, KAS2, IPAS2);
    point(KAE2, IPAE2, KAW2, IPAW2);
    point(KAH2, IPAH2, KAL2, IPAL2);
  };
  point(KSU, IPSU, KAP, IPAP);
  // The set follows the variable of the pass. In the pass that solves the pressure whole-field
  // the velocities assembled before have left INDVAR at the last of them, in a two-phase run a
  // second-phase velocity, while the pressure-correction equation is built in the first-phase
  // stores: its links, too, belong in the whole-field sections the solution reads.
  const int32_t pass_variable = MWHOLE > 0 ? MWHOLE : INDVAR;
  if (LTPHS1(pass_variable)) {
    point(KAN, IPAN, KAS, IPAS);
    point(KAE, IPAE, KAW, IPAW);
    point(KAH, IPAH, KAL, IPAL);
    if (!ONEPHS && l > 1) phase2();
  } else {
    phase2();
  }
}

// Step 5.2: the pair flags of the pass variable.
void pair_flags() {
  const int32_t member = inter_phase_pair(MWHOLE);
  TWOPHS = member != 0;
  PARTNR1 = member == 1;
  PARTNR2 = member == 2;
  if (DBMAIN) WRNL3("twophs", TWOPHS, "partnr1", PARTNR1, "partnr2", PARTNR2);
}

// Step 6.1: the densities and phase masses before the pressure correction.
void densities() {
  if (EQUVEL) return;
  if (PRPUSD[1] && NEWRH1 && VARRH1) {
    if (VART1) calls().INDPRP(10, 0);
    if (!RHO1FL) calls().INDPRP(1, 0);
    PHSMAS(KM1, KRHO1, LSTORD(stdvar::R1) ? L0F(stdvar::R1) : 0, main_loop_debug);
  }
  if (!ONEPHS && NEWRH2 && VARRH2) {
    if (VART2) calls().INDPRP(11, 0);
    if (!RHO2FL) calls().INDPRP(3, 0);
    PHSMAS(KM2, KRHO2, LSTORD(stdvar::R2) ? L0F(stdvar::R2) : 0, main_loop_debug);
  }
}

// Step 6: the pressure of the slab-wise pass; with P1 solved whole-field only its continuity
// stage.
void pressure(bool debug) {
  IGSH = 0;
  densities();
  flux_call(2, stdvar::R1);
  if (WHOLEP) return;
  if (debug) list_line_to_print_unit({"solving slab-wise for P1"});
  calls().COMPPP();
  if (ITHYD == LITHYD) {
    if (LSOLVD(stdvar::W1)) flux_call(4, stdvar::R1);
    if (LSOLVD(stdvar::W2)) {
      if (LSOLVD(stdvar::RS)) flux_call(4, stdvar::RS);
      flux_call(4, stdvar::R2);
    }
  }
}

// Step 7.1: the convection neighbour coefficients of the slab from the stored face mass flows
// of one phase.
void convection_from_face_flows(int32_t kcla, int32_t kcl, int32_t kch, int32_t kcha, int32_t kce,
                                int32_t kcw, int32_t kcea, int32_t kcn, int32_t kcs,
                                int32_t kcna) {
  if (NZ > 1) {
    if (IZEQ1) {
      if (kcla > 0) ZERNXY(kcla);
      if (kcl > 0) ZERNXY(kcl);
    } else if (kcla > 0 && kcha > 0) {
      // The high-face flows of the slab below lie just before those of this slab.
      if (kcha - NXNY != kcla) CPYNXY(kcla, kcha - NXNY);
      if (kcl > 0) POSNXY(kcl, kcla);
    }
  }
  if (kch > 0 && kcha > 0) POSNXY(kch, -kcha);
  if (NX > 1 && kce > 0 && kcw > 0 && kcea > 0) SPLTNB(3, kce, kcw, kcea);
  if (NY > 1 && kcn > 0 && kcs > 0 && kcna > 0) SPLTNB(1, kcn, kcs, kcna);
}

// Step 7: the slab's share of the whole-field equation of the pass variable.
void whole_field_pass(int32_t l) {
  if (GETCON) {
    const bool again = LOOPZ == 2 || (l == 2 && !TWOPHS) ||
                       (l >= 3 && l <= 8 && LSOLVD(ITEM1) && !TWOPHS);
    if (again) {
      if (MWHOLE == stdvar::RS) {
        flux_call(1, stdvar::RS);
      } else {
        if (DBMAIN) WRTX40("flux(1,9) called for variable " + NAME[MWHOLE].str());
        flux_call(1, stdvar::R1);
        if (!ONEPHS) {
          if (DBMAIN) WRTX40("flux(1,10) called for variable " + NAME[MWHOLE].str());
          flux_call(1, stdvar::R2);
        }
      }
    } else {
      convection_from_face_flows(KCLA, KCL, KCH, KCHA, KCE, KCW, KCEA, KCN, KCS, KCNA);
      if (!ONEPHS)
        convection_from_face_flows(KCLA2, KCL2, KCH2, KCHA2, KCE2, KCW2, KCEA2, KCN2, KCS2, KCNA2);
    }
  }
  if (MWHOLE == stdvar::W1) {
    if (IZEQNZ) {
      // The high face of the last slab is a boundary: no equation for W there.
      ZERNXY(KSU);
      return;
    }
    const bool staggered = !(ZONLY || ONEZ);
    if (staggered) calls().SLBNXT();
    calls().COMP(stdvar::W1);
    if (staggered) calls().SLBGET();
    return;
  }
  if (PARTNR2) return;  // the second member is solved with the first
  if (DBMAIN) WRTX40("comp about to be entered for " + NAME[MWHOLE].str());
  calls().COMP(MWHOLE);
  if (DBMAIN) WRTX40("comp left for " + NAME[MWHOLE].str());
}

// Step 8: the coefficient pointers back to the main loop's copies; the Cartesian velocities of
// a body-fitted grid.
void leave() {
  // Whichever phase the pass variable belongs to, step 5.1 may have pointed both phases'
  // coefficients into whole-field sections (the second phase's in a whole-field pass, the first
  // phase's sources beside a second-phase variable). Both go back, so that the next slab-wise
  // assembly of either phase builds its equation in the slab stores the main loop kept, not in
  // the section of the slab visited last.
  if (KSU != kept_phase1_pointers.su) restore_coefficient_pointers(1);
  if (!ONEPHS && KSU2 != kept_phase2_pointers.su) restore_coefficient_pointers(2);
  if (BFC && cartesian_velocities_due()) {
    BCARTC(1);
    if (!ONEPHS) BCARTC(2);
  }
  if (DBMAIN) WRTX40("leaving msolve " + NAME[std::clamp(MWHOLE, 0, MAX_NPHI)].str());
}

// A stop that unwinds through MSOLVE while the coefficient pointers name a whole-field section
// puts them back to the main loop's copies, as the normal exit does.
class KeptCoefficientPointers {
 public:
  KeptCoefficientPointers() = default;
  KeptCoefficientPointers(const KeptCoefficientPointers&) = delete;
  KeptCoefficientPointers& operator=(const KeptCoefficientPointers&) = delete;
  ~KeptCoefficientPointers() {
    if (std::uncaught_exceptions() <= unwinding_) return;
    restore_coefficient_pointers(1);
    if (!ONEPHS) restore_coefficient_pointers(2);
  }

 private:
  int unwinding_ = std::uncaught_exceptions();
};

}  // namespace

void restore_coefficient_pointers(int32_t phase) {
  const CoefficientPointers& k = phase == 2 ? kept_phase2_pointers : kept_phase1_pointers;
  if (phase == 2) {
    KSU2 = k.su, KAP2 = k.ap, KAN2 = k.an, KAS2 = k.as;
    KAE2 = k.ae, KAW2 = k.aw, KAH2 = k.ah, KAL2 = k.al;
  } else {
    KSU = k.su, KAP = k.ap, KAN = k.an, KAS = k.as;
    KAE = k.ae, KAW = k.aw, KAH = k.ah, KAL = k.al;
  }
}

void MSOLVE() {
  const bool debug = main_loop_debug;
  const bool trace = FLAG || debug;
  if (trace) BANNER(1, "msolve", 0);
  NAMSUB = "MSOLVE";
  const int32_t l = main_loop_pass;
  if (debug) WRNI1("L", l);
  const KeptCoefficientPointers kept;

  if (!SOLTLS) {
    MWHPRV = MWHOLE;
    if (!STEADY && ITHYD == 1) OLDVAR(1, IDAT[14]);
    flux_iterations(l, update_mode());
    GR(19, 11);
  }
  if (TEST) CHKF1(1, "msolve");

  bool go_on = true;
  if (l == 1) {
    if (SOLTLS && ONEZ) {
      // The length-scale field of a single slab is solved once, in this iteration only.
      calls().COMP(ILTLS);
      --ITHYD;
      --ITHY;
      SOLTLS = false;
      stop_solving_length_scale();
      GCY1Y();
      go_on = false;
    } else {
      if (debug) list_line_to_print_unit({"in msolve before comp calls"});
      scalars(debug);
      if (CCM) {
        multiblock_velocities();
      } else {
        velocities();
      }
    }
  }
  if (go_on) {
    whole_field_sections(l);
    pair_flags();
    if (TEST) CHKF1(2, "msolve");
    if (l == 1 && LSOLVD(stdvar::P1)) {
      if (debug) WRNL1("solve(1)<", true);
      pressure(debug);
    } else if (l > 1 && WHOLEF && !NOSOLV) {
      whole_field_pass(l);
    }
  }
  leave();
  if (TEST) CHKF1(3, "msolve");
  if (trace) BANNER(2, "msolve", 0);
}

}  // namespace braxo
