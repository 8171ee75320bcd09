// COMP: the slab equation of one variable in correction form (AP, the links and the residual SU
// at the current values), its frame, the staggered-cell geometry, the transient and false-time-
// step terms and the built-in sources; the second half of the stages is in
// coefficient_assembly_stages.cpp, the solve step in assembly_solve_step.cpp.
#include "assembly/coefficient_assembly.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assembly/assembly_solve_step.hpp"
#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/equation_flags.hpp"
#include "assembly/exchange_coefficients.hpp"
#include "assembly/false_step.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "finegrid/domain_tables.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "objects/cut_cell_areas.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr float AP_SEED = 1000.0f;          // AP starts at 1000*TINY
constexpr float WALL_DISTANCE_SOLID = 1.0E10f;

// The transient terms of the slab, t (phi_old - phi), over the cells the residual counts: their
// magnitudes, t (|phi_old| + |phi|), and the flows they store, t |phi_old - phi|, which the
// step's balance carries beside the boundary's.
struct TransientTerms {
  double magnitudes = 0.0, stored = 0.0;
  void add(float t, float old_value, float value) {
    magnitudes += std::fabs(t) * (std::fabs(old_value) + std::fabs(value));
    stored += std::fabs(t * (old_value - value));
  }
  void record(int32_t n) const {
    add_slab_terms(n, static_cast<float>(magnitudes));
    add_slab_source_flows(n, static_cast<float>(stored));
  }
};

void record_transient_terms(int32_t n, int32_t t, int32_t old, int32_t phi) {
  const float* tt = store(t);
  const float* ph0 = store(old);
  const float* ph = store(phi);
  const bool only31 = bit31_cells_only();
  TransientTerms terms;
  for (int32_t i = 1; i <= NXNY; ++i)
    if (!only31 || LZNB31(i)) terms.add(tt[i], ph0[i], ph[i]);
  terms.record(n);
}

// The flow the transient term of the slab carries into the residual reference: |t (phi_old -
// phi)| summed over the cells, what the step stores (in magnitude, as the other flows of the
// total). Not t phi: a level the field carries would make the reference of the level's size,
// which a residual reaches long before the field has settled. Without an old store (a variable
// solved only for its false time step) nothing.
float transient_flow(int32_t t, int32_t old, int32_t phi) {
  if (old <= 0) return 0.0f;
  const bool only31 = bit31_cells_only();
  const float* tt = store(t);
  const float* ph0 = store(old);
  const float* ph = store(phi);
  float s = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i)
    if (!only31 || LZNB31(i)) s += std::fabs(tt[i] * (ph0[i] - ph[i]));
  return s;
}

// The face-direction pairs of the convection stores that equal phase velocities add together.
void equal_velocity_fluxes(bool add) {
  auto op = [add](int32_t a, int32_t b) {
    if (a <= 0 || b <= 0) return;
    if (add) {
      ADDNXY(a, b);
    } else {
      SUBNXY(a, b);
    }
  };
  if (NZ > 1 && IZ < NZ) op(KCH, KCH2);
  if (NZ > 1 && IZ > 1) op(KCL, KCL2);
  if (NY > 1) {
    op(KCN, KCN2);
    op(KCS, KCS2);
  }
  if (NX > 1) {
    op(KCE, KCE2);
    op(KCW, KCW2);
  }
  if (VELCTY) {
    if (NZ > 1 && IZ < NZ) op(KCHA, KCHA2);
    if (NZ > 1 && IZ > 1) op(KCLA, KCLA2);
    op(KCNA, KCNA2);
    op(KCEA, KCEA2);
  }
}

// Stage 8 for the wall-distance and solid-conduction variables: Γ = v in solid cells, 1 in all
// others, over the slab (and the high slab when there is one).
void solid_marked_gamma(float v) {
  float* gam = store(KGAM);
  for (int32_t i = 1; i <= NXNY; ++i) gam[i] = LZSLD(i) ? v : 1.0f;
  if (KGMLM > 0) CPYNXY(KGMLM, KGAM);
  if (KGMLMH > 0 && KGAMH > 0) CPYNXY(KGMLMH, KGAMH);
  if (IZ < NZ && KGAMH > 0) {
    float* gh = store(KGAMH);
    const int64_t high = static_cast<int64_t>(L0FACE) + static_cast<int64_t>(IZ) * NXNY;
    for (int32_t i = 1; i <= NXNY; ++i) gh[i] = BITTST(word_int(high + i), 13) ? v : 1.0f;
  }
}

void exchange_coefficient(const AssemblyCall& c) {
  const int32_t n = c.n;
  if (!LTDIFF(n)) return;
  if (n >= stdvar::U1 && n <= stdvar::W2) {
    VISC();
    if (c.debug) {
      WRTX40("in comp after call to visc");
      PRSLB0(KGAM, "gam");
      if (IZ < NZ && KGAMH > 0) PRSLB0(KGAMH, "gamh");
    }
  } else if (n == ILTLS || n == ICON1) {
    solid_marked_gamma(n == ILTLS ? WALL_DISTANCE_SOLID : 0.0f);
  } else if (n == stdvar::H2 || TEM || n == stdvar::H1) {
    GAMMTH();
  } else if (n == stdvar::KE || n == stdvar::EP) {
    GAMMTQ();
  } else if (LBT3 > 0 && n == LBT3) {
    GAMMT3();
  } else {
    GAMM();
  }
}

// Stage 11: the effective face area and the mass of a staggered velocity cell.
void staggered_geometry(AssemblyCall& c) {
  c.area = staggered_area;
  if (LCUTCL) {
    PBCAREA(c.n, IZ, NDIR, KD1);
    c.area = KD1;
  }
  if (!ONEPHS && !EQUVEL && volume_fraction_store > 0) {
    const int32_t r = volume_fraction_store;
    if (WVLCTY && (NZ == 1 || PARAB)) {
      CPYNXY(KD1, r);
    } else if (WVLCTY && KR1 > 0 && c.first_phase) {
      // R1 is derived from R2 slab by slab and has no high slab beside its own store: the high
      // cell's R1 is 1 - R2 there. The second phase averages its own R2 with the high slab's.
      const int32_t r2 = M0F[stdvar::R2] > 0 ? M0F[stdvar::R2] + NFM : 0;
      float* d = store(KD1);
      const float* rp = store(r);
      for (int32_t i = 1; i <= NXNY; ++i) d[i] = 0.5f * (rp[i] + 1.0f - (r2 > 0 ? F[r2 + i] : 0.0f));
    } else {
      FACAVG(NDIR, KD1, r);
    }
    MULNXY(KD1, staggered_area);
    c.area = KD1;
  }
  const int32_t rho = EQUVEL && KRHOM > 0 ? KRHOM : phase_density_store;
  if (rho <= 0) return;
  if (UVLCTY && NX > 1) {
    FACAVG(3, KD9, rho);
    PROD3NXY(KD2, c.area, KD9, KXYDXG);
    c.mass = KD2;
  } else if (VVLCTY && NY > 1) {
    FACAVG(1, KD9, rho);
    PROD3NXY(KD2, c.area, KD9, KXYDYG);
    c.mass = KD2;
  } else if (WVLCTY && !PARAB && NZ > 1) {
    int32_t rho_high = KRHO1H;
    if (EQUVEL && KRHOMH > 0) {
      rho_high = KRHOMH;
    } else if (phase_density_store == KRHO2) {
      rho_high = KRHO2H;
    }
    if (rho_high <= 0) rho_high = rho;
    AVGNXY(KD9, rho, rho_high);
    PROD3NXY(KD2, c.area, KD9, KXYDZG);
    c.mass = KD2;
  }
  if (!ONEPHS && CVM != 0.0f) VMASOR(c.n, 0, 0, 0);
}

bool solid_stress_here(int32_t n) { return STRAIN && (SOLIDM || (n == stdvar::W1 && SOLIDN)); }

// Stages 12 to 14: transient term, its residual reference, the d centre and the false time step.
// Returns the store of the false-time-step weight (the mass, or cp times the mass).
void transient_and_false_step(const AssemblyCall& c) {
  const int32_t n = c.n;
  const bool explicit_variable = LSEXPL(n);
  int32_t weight = c.mass;
  bool weight_is_t = false;
  if (!STEADY && LTTRAN(n)) {
    const int32_t old = NPHI3 + n <= NPHI4 ? M0F[NPHI3 + n] : 0;
    int32_t t = 0;
    if (TEM) {
      const int32_t cp = n == ITEM1 ? KCP1 : KCP2;
      const int32_t cpo = n == ITEM1 ? KCP1O : KCP2O;
      const int32_t m = old_mass_storage <= NPHI4 ? M0F[old_mass_storage] : 0;
      if (cp > 0 && m > 0 && old > 0) {
        t = KD6;
        float* su = store(KSU);
        float* tt = store(t);
        const float* phi = store(MVAR);
        const float* ph0 = store(old);
        const float* cpp = store(cp);
        const float* cpq = store(cpo > 0 ? cpo : cp);
        const float* mm = store(m);
        TransientTerms terms;
        for (int32_t i = 1; i <= NXNY; ++i) {
          const float old_heat = mm[i] * (ph0[i] + TEMP0) * cpq[i];
          const float heat = mm[i] * (phi[i] + TEMP0) * cpp[i];
          su[i] += mm[i] * ((ph0[i] + TEMP0) * cpq[i] - (phi[i] + TEMP0) * cpp[i]);
          tt[i] = cpp[i] * mm[i];
          terms.add(1.0f, old_heat, heat);
        }
        terms.record(n);
        weight = t;
        weight_is_t = true;
      }
    } else {
      if (VELCTY) {
        t = KD6;
        CMULNXY(t, c.mass, RECDT);
        KTRAN = t;  // the virtual-mass terms take the transient coefficient from it
        if (!ONEPHS && CVM != 0.0f) VMASOR(n, 1, 0, 0);
        if (solid_stress_here(n)) STRAPD(n, t, 0, NX, NY, NXNY, c.debug);
      } else {
        t = old_mass_storage <= NPHI4 ? M0F[old_mass_storage] : 0;
      }
      if (t > 0 && old > 0) {
        ADDDFNXY(KSU, t, old, MVAR);
        if (counted_iteration()) record_transient_terms(n, t, old, MVAR);
      }
    }
    if (t > 0) {
      KTRAN = t;
      if (explicit_variable) {
        CPYNXY(KAP, t);
      } else {
        ADDNXY(KAP, t);
      }
      if (flow_totals_summed()) TOTFLO(n) += transient_flow(t, old, MVAR);
    }
  }
  if (TEM && !weight_is_t) {
    // A steady temperature: the false-time-step weight is cp times the mass.
    const int32_t cp = n == ITEM1 ? KCP1 : KCP2;
    if (cp > 0 && c.mass > 0) {
      PRODNXY(KD9, c.mass, cp);
      weight = KD9;
    }
  }
  if (GETDVL) CPYNXY(KD6, KAP);
  const float r = false_step_rate(equation_dtf);
  if (r > 0.0f && !explicit_variable && weight > 0) {
    AXPYNXY(KAP, weight, r);
    if (GETDVL) AXPYNXY(KD6, weight, r);
    keep_false_step_share(n, store(weight), r, NXNY);
  } else {
    forget_false_step_share(n);
  }
}

// Stage 15: solid stress and interphase mass transfer.
void solid_stress_and_transfer(const AssemblyCall& c) {
  const int32_t n = c.n;
  if (VELCTY && solid_stress_here(n)) STRAPD(n, KAP, KD6, NX, NY, NXNY, c.debug);
  if (!ONEPHS && CMDOT != 0.0f && n > stdvar::RS && c.first_phase && !LTIPT(n) && KMDOT > 0) {
    float* ap = store(KAP);
    float* su = store(KSU);
    const float* md = store(KMDOT);
    const float* phi = store(MVAR);
    for (int32_t i = 1; i <= NXNY; ++i) {
      if (LZSLD(i)) continue;
      const float m = std::fabs(md[i]);
      ap[i] += m;
      su[i] -= m * phi[i];
    }
  }
}

bool second_phase_variable(const AssemblyCall& c) { return !c.first_phase; }

// Stage 16.1: pressure work and viscous heating of an energy equation.
void energy_sources(const AssemblyCall& c) {
  const int32_t n = c.n;
  const bool second = second_phase_variable(c);
  const bool pressure_work = !STEADY && LSOLVD(stdvar::P1) && !(ISWEEP == 1 && ITHYD == 1) &&
                             ((!second && DRH1DP != 0.0f) || (second && DRH2DP != 0.0f));
  if (pressure_work && M0F[NPHI3 + 1] > 0) {
    const int32_t w = KD9;
    DIFNXY(w, L0F(stdvar::P1), M0F[NPHI3 + 1]);
    MULNXY(w, IVOL);
    if (moving_z_grid && KZDZO > 0 && KZDZ > 0)
      SCLNXY(w, F[KZDZO + IZ] / F[KZDZ + IZ]);
    if (!ONEPHS && volume_fraction_store > 0) MULNXY(w, volume_fraction_store);
    if (G12SOR && K12SOR > 0) CPYNXY(w, K12SOR);
    AXPYNXY(KSU, w, RECDT * HUNIT);
  }
  // Viscous heating only when a model or the user has asked for it at start-up.
  if (VISHTG && (ENUL != 0.0f || ENUT != 0.0f || TURBON)) {
    const int32_t w = KD9;
    if (KMU > 0) {
      CPYNXY(w, KMU);
    } else {
      FILLNXY(w, ENUT);
    }
    if (KMULM > 0) ADDNXY(w, KMULM);
    const int32_t gen_var = second ? GEN2 : GEN1;
    int32_t g = second ? KGEN2 : KGEN1;
    if (gen_var > 0 && gen_var <= NPHI && LSTORD(gen_var)) g = L0F(gen_var);
    if (g > 0 && c.mass > 0) {
      MULNXY(w, c.mass);
      MULNXY(w, g);
    } else {
      ZERNXY(w);
    }
    if (HUNIT != 1.0f) SCLNXY(w, HUNIT);
    if (G12CON && K12CON > 0) CPYNXY(w, K12CON);
    if (G12SOR && K12SOR > 0) CPYNXY(w, K12SOR);
    ADDNXY(KSU, w);
  }
  (void)n;
}

// Stage 16.2: the pressure difference across the staggered cell's face and the pressure force
// KD4, added to SU in stage 18.
void pressure_force(AssemblyCall& c) {
  c.pressure_force = false;
  if (!VELCTY || !LSTORD(stdvar::P1)) return;
  if ((WVLCTY && NZ == 1 && !PARAB) || (VVLCTY && NY == 1)) return;
  if (WVLCTY && PARAB) {
    const float uniform = PBARM - PBARN;
    if (IPARAB != 4 && IPARAB != 5) {
      FILLNXY(KD7, uniform);
    } else {
      const int32_t low = M0F[NPHI + 1];
      const int32_t p1 = L0F(stdvar::P1);
      if (low > 0 && IZ == 1 && ITHY == 1) CPYNXY(low, p1);
      if (low > 0) {
        DIFNXY(KD7, low, p1);
      } else {
        ZERNXY(KD7);
      }
      if (IPARAB == 5) {
        const int32_t mach = IMACHZ > 0 && LSTORD(IMACHZ) ? L0F(IMACHZ) : 0;
        float* d = store(KD7);
        for (int32_t i = 1; i <= NXNY; ++i)
          if (mach == 0 || F[mach + i] < 0.999f) d[i] = uniform;
      }
    }
  } else {
    PDECXY(KD7, L0F(stdvar::P1), CARTES);
  }
  if (!c.first_phase && LSTORD(stdvar::P2)) {
    const int32_t p2 = L0F(stdvar::P2);
    const int64_t map = neighbour_map(NDIR);
    float* d = store(KD7);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const int32_t j = map > 0 ? word_int(map + i) : i;
      d[i] += F[p2 + i] - F[p2 + j];
    }
  }
  PRODNXY(KD4, KD7, c.area);
  c.pressure_force = true;
}

// Stage 16.3: the Coriolis force of U and V.
void coriolis(const AssemblyCall& c) {
  if (CORIOL == 0.0f || NX <= 1 || NY <= 1) return;
  const int32_t n = c.n;
  float* su = store(KSU);
  const float* m = store(c.mass);
  if (UVLCTY && n + 2 <= NPHI && LSTORD(n + 2)) {
    const float* v = store(L0F(n + 2));
    const int64_t map = neighbour_map(3);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const int32_t e = word_int(map + i);
      su[i] += CORIOL * m[i] * 0.5f * (v[i] + v[e]);
    }
  } else if (VVLCTY && LSTORD(n - 2)) {
    const float* u = store(L0F(n - 2));
    const int64_t map = neighbour_map(1);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const int32_t nn = word_int(map + i);
      su[i] -= CORIOL * m[i] * 0.5f * (u[i] + u[nn]);
    }
  }
}

bool energy_variable(int32_t n) { return TEM || n == IDAT[45] || n == IDAT[46]; }

// Stages 7 to 18.7 of one phase pass (the rest follows in assemble_second_half). False when
// the call ends early.
bool assemble_phase(AssemblyCall& c) {
  const int32_t n = MPHI;
  c.n = n;
  CMPSTR(2);
  c.first_phase = LTPHS1(n);
  c.debug = assembly_debug;
  NAMSUB = "comp";
  exchange_coefficient(c);
  c.mass = KM1;
  if (phase_fraction_variable) {
    if (EQUVEL) {
      // The short road of an equal-velocity phase fraction: nothing is assembled or solved.
      CMPIND(2);
      return false;
    }
    return assemble_second_half(c, true);
  }

  // Stage 10: start values.
  if (flow_totals_summed() && IZ == 1 && IDMN == 1) TOTFLO(n) = 0.0f;
  start_slab_terms(n);
  FILLNXY(KAP, n == ICON1 ? TINY : AP_SEED * TINY);
  if (n == ILTLS) {
    CPYNXY(KSU, IVOL);
  } else {
    ZERNXY(KSU);
  }
  c.area = staggered_area;
  if (VELCTY) staggered_geometry(c);
  transient_and_false_step(c);
  solid_stress_and_transfer(c);
  c.pressure_force = false;
  if (LTSORC(n)) {
    if (energy_variable(n)) energy_sources(c);
    pressure_force(c);
    if (VELCTY) coriolis(c);
  }
  return assemble_second_half(c, false);
}

}  // namespace

float& solved_table(int32_t base, int32_t n) {
  return F[static_cast<int64_t>(base) + solved_entry(n)];
}

float& TOTFLO(int32_t n) { return solved_table(L0TTFL, n); }

bool bit31_cells_only() { return GCV || NUMDMN > 1; }

float residual_sum(int32_t l, int32_t ap, float limit, bool skip_last_column) {
  const float* v = store(l);
  const float* a = store(ap);
  const float* share = limit > 0.0f && ap == KAP ? false_step_share(MPHI) : nullptr;
  const bool only31 = bit31_cells_only();
  const int32_t last = skip_last_column ? NXNY - NY : NXNY;
  float s = 0.0f;
  for (int32_t i = 1; i <= last; ++i) {
    if (limit > 0.0f && held_by_fixing(a, share, i, limit)) continue;
    if (only31 && !LZNB31(i)) continue;
    s += std::fabs(v[i]);
  }
  return s;
}

void COMP(int32_t n) {
  // Stage 1: entry.
  if (DBMAIN) TIMTAB("comp", 1);
  MPHI = n;
  INDVAR = n;
  GR(19, 9);
  NAMSUB = "COMP";
  const bool window = main_loop_debug;
  if (DBMAIN && window) WRLINE(" entering comp for variable:" + NAME[n].str());
  const bool call_debug = DBGPHI[n] && DBCOMP && in_debug_window();
  if (FLAG || call_debug) BANNER(1, "comp", n);
  auto finish = [&](bool dispatcher) {
    if (dispatcher) GR(19, 10);
    if (FLAG || call_debug) BANNER(2, "comp", n);
    if (DBMAIN) TIMTAB("comp", 2);
  };

  // Stage 2: an explicit variable is assembled only once.
  if (LSEXPL(n) && !(ISWEEP == 1 && ITHYD == 1)) {
    finish(true);
    return;
  }

  // Stages 3 to 6.
  XCYCLE = KZXCY > 0 && F[static_cast<int64_t>(KZXCY) + IZ] != 0.0f;
  CMPSTR(1);
  if (!LTPHS1(n)) CMPIND(1);
  const float saved_difcut = DIFCUT;
  if (!ONEPHS && !EQUVEL) DIFCUT = 0.0f;
  const bool augmented = EQUVEL && n < stdvar::H1;
  if (augmented) {
    equal_velocity_fluxes(true);
    if (call_debug || TEST) {
      for (int32_t l : {KCH, KCL, KCN, KCS, KCE, KCW})
        if (l > 0) CHKBIG(l, NXNY, 1, n, IZ, ISWEEP);
    }
  }
  auto restore = [&]() {
    if (augmented) equal_velocity_fluxes(false);
    DIFCUT = saved_difcut;
  };

  AssemblyCall c;
  bool whole = assemble_phase(c);
  if (!whole) {
    // Leaving early (an equal-velocity phase fraction, or GALA's IVFOL variable); the phase-1
    // convection stores are given back all the same, so later variables see their own fluxes.
    restore();
    finish(false);
    return;
  }

  // Stage 24: the second phase and the solution.
  if (!(CCM && NZ > 1)) {
    if (n == stdvar::R2) {
      CMPIND(2);
    } else if (TWOPHS) {
      MPHI = n + 1;
      INDVAR = MPHI;
      if (c.debug) {
        WRTX40("mphi to be increased by 1 for 2nd phase");
        WRLINE(" looping back in comp for: " + NAME[MPHI].str());
      }
      CMPIND(1);
      AssemblyCall second;
      whole = assemble_phase(second);
      CMPIND(2);
      MPHI = n;
      INDVAR = n;
      if (!whole) {
        restore();
        finish(false);
        return;
      }
    }
  }
  CMPSOL();
  if (DBMAIN && window) WRLINE(" leaving comp for: " + NAME[n].str());
  IXPRL = IXPRL0;
  IYPRL = IYPRL0;
  restore();
  MPHI = n;
  finish(true);
}

void PDECXY(int32_t pdec, int32_t p, bool cartes) {
  const int64_t map = neighbour_map(NDIR);
  float* d = store(pdec);
  const float* pp = store(p);
  const bool polar = STRAIN && NDIR == 1 && VVLCTY && !cartes;
  // The solid-stress model's thermal strain, when the user stores it.
  const int32_t epst = solid_stress::fields.EPST;
  const int32_t strain_et = STRAIN && epst > 0 && LSTORD(epst) ? epst : 0;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const int32_t j = map > 0 ? word_int(map + i) : i;
    if (STRAIN && NDIR == 1 && VVLCTY && (i - 1) % NYST + 1 == NYST) {
      d[i] = 0.0f;
      continue;
    }
    if (IPRPS == 0) {
      d[i] = pp[i] - pp[j];
      continue;
    }
    if (!LZSHUT(i, NDIR)) {
      d[i] = pp[i] - pp[j];
      if (STRAIN && LSG57 && LZSLD(i)) d[i] = 0.0f;
      continue;
    }
    if (!STRAIN) {
      d[i] = 0.0f;
      continue;
    }
    const float nu = POISSN;
    const float* et = strain_et > 0 ? store(L0F(strain_et)) : nullptr;
    if (LZSLD(i)) {
      // The model's second variable X is not stored without the model: it counts as 0.
      float v = LSG57 ? (et ? (1.0f + nu) * et[i] : 0.0f) / (1.0f - 2.0f * nu)
                        : nu * pp[i] + (et ? (1.0f + nu) * et[i] : 0.0f);
      if (NUSTRA && KDRH1 > 0) v /= F[KDRH1 + i];
      if (polar && KXYR > 0 && KXYRV > 0) v *= 0.5f * F[KXYR + i] / F[KXYRV + i] + 0.5f;
      d[i] = v;
    } else {
      float v = -nu * pp[j];
      if (NUSTRA && KDRH1 > 0) v /= F[KDRH1 + j];
      if (et) v -= (1.0f + nu) * et[j];
      if (polar && KXYR > 0 && KXYRV > 0) v *= 0.5f * F[KXYR + j] / F[KXYRV + j] + 0.5f;
      d[i] = v;
    }
  }
}

}  // namespace braxo
