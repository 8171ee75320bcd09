// COMPPP: the whole-slab correction along z, the slab's pressure-correction equation and the
// corrections of the velocities and of the pressure.
#include "assembly/pressure_correction.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/continuity.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/field_watch.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "solvers/free_level.hpp"
#include "solvers/line_solver.hpp"
#include "solvers/solver_driver.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr float FIXED_PRESSURE = 1.0E9f;  // cells with a larger AP hold a fixed pressure

bool no_lower_bound() { return !lower_bound_set(VARMIN[stdvar::P1]); }
bool both_bounds() {
  return lower_bound_set(VARMIN[stdvar::P1]) && upper_bound_set(VARMAX[stdvar::P1]);
}
float limited(float v) { return std::clamp(v, -VARMAX[stdvar::P1], VARMAX[stdvar::P1]); }
bool first_iteration_of_first_sweep() { return ITHYD * ISWEEP == 1; }

// Step 3: the tridiagonal system over the slabs, in the first iteration of a slab.
void whole_slab_solution(WholeSlabCorrections& w, float alpha) {
  float* zap = store(KZAP);
  float* zah = store(KZAH);
  float* zsu = store(KZSU);
  if (ISTEP == FSTEP && IZ == 1 && ISWEEP == FSWEEP) {
    // A run starts without a whole-slab correction of its own: none carries over from the last.
    w.ppbarm = 0.0f;
    pressure_correction_reference = std::max(pressure_correction_reference, zap[1]);
    for (int32_t k = 2; k <= NZ; ++k) {
      zap[k] = pressure_correction_reference;
      zah[k] = 0.0f;
      zsu[k] = 0.0f;
    }
  }
  if (zsu[IZ] == 0.0f) return;
  const bool last = IZ == NZ;
  if (!last) zsu[IZ + 1] = -zsu[IZ];
  COPYN(KZAL, KZAP, NZ);
  zah[NZ] = 0.0f;
  // The sources of the system: this slab's imbalance, to be passed on to the next slab. The
  // slabs below have passed theirs on through their own high faces in this sweep; what KZSU
  // holds for the slabs above was found, and passed on, in the last sweep. Counting either
  // again would correct the same mass once more at every slab, and the corrections would grow
  // from slab to slab up a column at rest. The system is solved on a copy in the work store
  // KZ1D, since the solution overwrites its sources.
  ZERON(KZ1D, NZ);
  F[static_cast<int64_t>(KZ1D) + IZ] = zsu[IZ];
  if (!last) F[static_cast<int64_t>(KZ1D) + IZ + 1] = zsu[IZ + 1];
  TRISLV(KZAL, KZAH, KZAH - 1, KZ1D, KZPP, NZ);
  if (STRAIN) ZERON(KZPP, NZ);
  const float* zpp = store(KZPP);
  if (IZ > 1) w.ppbarl = zpp[IZ - 1];
  w.ppbarm = zpp[IZ];
  if (!last && (DARCY || !first_iteration_of_first_sweep())) w.ppbarn = zpp[IZ + 1];
  if (w.ppbarn != 0.0f) {
    if (no_lower_bound()) w.ppbarn = limited(w.ppbarn);
    const int32_t high = L0F(stdvar::P1) + NFM;
    if (IPRPS > 0 && LSTORD(IPRPS)) {
      ADDLTNXY(high, L0F(IPRPS) + NFM, SOLPRP, alpha * w.ppbarn);
    } else {
      ADDCNXY(high, alpha * w.ppbarn);
    }
    if (!no_lower_bound()) CLIPNXY(high, VARMIN[stdvar::P1], VARMAX[stdvar::P1]);
  }
  if (DARCY || ITHYD * ISWEEP > 1) {
    // Word k of the slab's AP tells whether slab k's correction counts; words past the slab
    // are never read, and the slabs beyond NXNY count.
    float* zp = store(KZP);
    const float* ap = store(KAP);
    for (int32_t k = 1; k <= NZ; ++k)
      if (k > NXNY || ap[k] < FIXED_PRESSURE) zp[k] += alpha * zpp[k];
  }
  F[static_cast<int64_t>(KZP) + IZ] = 0.0f;
  if (!last) F[static_cast<int64_t>(KZP) + IZ + 1] = 0.0f;
  ZERON(KZAL, NZ);
}

// Step 4: the whole-slab terms in the slab equation.
void whole_slab_terms(const WholeSlabCorrections& w) {
  float* ap = store(KAP);
  float* su = store(KSU);
  const float* al = store(KAL);
  const float* ah = store(KAH);
  const bool first = ITHY == 1;
  const bool low = IZ > 1;
  const bool high = IZ < NZ;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const bool free = ap[i] < FIXED_PRESSURE;
    if (free) su[i] -= w.ppbarm * ap[i];
    if (low) {
      ap[i] += al[i];
      if (free && first && w.ppbarl != w.ppbarm) su[i] += al[i] * (w.ppbarl - w.ppbarm);
    }
    if (high) {
      ap[i] += ah[i];
      if (free && first && w.ppbarn != w.ppbarm) su[i] += ah[i] * (w.ppbarn - w.ppbarm);
    }
  }
}

// The links of a grid of one slab, whose level nothing but AP holds: the slabs of a deeper grid
// hold theirs through their neighbours' links in AP, a parabolic march through its whole-slab
// correction. Empty elsewhere.
LevelLinks one_slab_links() {
  if (NZ != 1 || PARAB) return {};
  return {NX > 1 ? store(KAE) : nullptr, NY > 1 ? store(KAN) : nullptr, nullptr};
}

// The round-off of the pressures the store resolves finest: of the material whose pressures are
// the smallest in magnitude (the field watch's groups of cells, by the last sweep's measurement).
// 0 before P1 is measured in the step.
float finest_pressure_round_off() {
  const FieldEstimate* e = field_estimate(stdvar::P1);
  if (e == nullptr) return 0.0f;
  float finest = round_off_at(e->largest);
  for (int32_t g = 0; g < WATCH_GROUPS; ++g)
    if (e->groups.largest[g] > 0.0f) finest = std::min(finest, round_off_at(e->groups.largest[g]));
  return finest;
}

// A closed domain of one slab, no linked cell's AP holding more than the continuity stage's seed:
// the level of the solver's correction, its mean over the linked cells, is held by that seed
// alone, and where it lies within the round-off of every material's pressures it is the rounding
// of the cells' imbalances, not the iteration's. Added sweep after sweep it walked P1's level (the
// 20 x 20 buoyant cavity at its answer: by 1E-8 a sweep, a third of its round-off), and a run
// picked up at its answer waited 25 sweeps to see P1 hold still. Such a level is taken off. A
// larger level is the iteration's and is kept: it is where the level settles, which decides how
// finely P1 resolves each material's differences (a tank of water under air keeps the air's near
// the start's 0, where a tie at a cell of the water from the first sweep would put them at -1700
// Pa, resolved a thousand times more coarsely). Where a level lies within the water's round-off
// but beyond the air's, it is kept too: taken off, it would move the air by more than the store
// resolves there. The level is the mean, not one cell's value: a cell's correction carries its
// own rounding, and one cell's taken off every cell would move each by two cells' rounding.
void take_off_rounding_level(LevelLinks links, const LevelHold& hold) {
  if (hold.first == 0 || hold.ap_largest > pressure_correction_seed()) return;
  const float* pp = store(KD7);
  double sum = 0.0;
  int64_t cells = 0;
  over_linked_cells(links, NX, NY, 1, [&](int64_t i, double) {
    sum += pp[i];
    ++cells;
  });
  const float level = static_cast<float>(sum / static_cast<double>(cells));
  if (level != 0.0f && std::fabs(level) <= finest_pressure_round_off())
    ADDLTNXY(KD7, KDSTAG, FIXED_PRESSURE, -level);
}

// Step 5: the slab's equation for pp in KD7.
void slab_solution(bool debug) {
  MVAR = KD7;
  const LevelLinks links = one_slab_links();
  const LevelHold hold =
      links.east != nullptr || links.north != nullptr ? level_hold(store(KAP), links, NX, NY, 1)
                                                       : LevelHold{};
  if (NX == 1 && NY == 1) {
    F[KD7 + 1] = F[KSU + 1] / F[KAP + 1];
    F[KDSTAG + 1] = F[KAP + 1];
  } else {
    if (LSPBP(stdvar::P1)) {
      float* ap = store(KAP);
      const float* an = store(KAN);
      const float* ae = store(KAE);
      for (int32_t i = 1; i <= NXNY; ++i) {
        if (NY > 1) {
          ap[i] += an[i];
          if (i < NXNY) ap[i + 1] += an[i];
        }
        if (NX > 1) {
          ap[i] += ae[i];
          if (i <= NXNY - NY) ap[i + NY] += ae[i];
        }
      }
      if (XCYCLE && NX > 1)
        for (int32_t iy = 1; iy <= NY; ++iy) ap[iy] += ae[(NX - 1) * NY + iy];
    }
    if (PARAB && IPARAB == 0) F[KAP + 1] += 1.0f;
    CPYNXY(KDSTAG, KAP);
    if (SOLIDM && !STRAIN) {
      float* su = store(KSU);
      for (int32_t i = 1; i <= NXNY; ++i)
        if (LZSLD(i)) su[i] = 0.0f;
    }
    SOLVER(1, NX, NY, 1);
    take_off_rounding_level(links, hold);
  }
  if (DBADJS && debug) PRSLB0(KD7, "pp");
  if (PCOR > 0 && PCOR <= NPHI && LSTORD(PCOR)) CPYNXY(L0F(PCOR), KD7);
}

// Step 7: u += d*(pp(P) - pp(neighbour)) for each solved velocity.
void velocity_corrections(const WholeSlabCorrections& w, bool debug) {
  auto correct = [&](int32_t idir, int32_t v, int32_t d1, int32_t d2, int32_t diff) {
    const bool two = LSOLVD(v + 1) && !EQUVEL;
    const int32_t u2 = two ? L0F(v + 1) : 0;
    ADJVEL(idir, L0F(v), u2, d1, two ? d2 : 0, diff, two, debug && DBADJS, -1, -1, -1, -1, IZ);
  };
  if (LSOLVD(stdvar::U1) && NX > 1 && IPARAB != 2) {
    VMNBR(3, KAE, KD7);
    correct(3, 3, KDU, KDU2, KAE);
  }
  if (LSOLVD(stdvar::V1) && NY > 1 && IPARAB != 3) {
    VMNBR(1, KAN, KD7);
    correct(1, 5, KDV, KDV2, KAN);
  }
  if (!LSOLVD(stdvar::W1)) return;
  if (IPARAB <= 0) {
    if (PARAB) {
      FILLNXY(KD6, w.ppmmin);
      correct(5, 7, KDW, KDW2, KD6);
      float s = 0.0f;
      SUMNXY(s, KD7);
      ADDCNXY(KD7, -s / static_cast<float>(NXNY));
    } else if (IZ < NZ) {
      CADDNXY(KD6, KD7, w.ppbarm - w.ppbarn);
      correct(5, 7, KDW, KDW2, KD6);
    }
  } else if (IPARAB == 4 || IPARAB == 5) {
    correct(5, 7, KDW, KDW2, KD7);
  }
}

}  // namespace

void COMPPP() {
  NAMSUB = "COMPPP";
  const bool debug = DBGPHI[stdvar::P1] && DBCOMP && in_debug_window();
  if (FLAG || debug) BANNER(1, "comppp", 0);
  WholeSlabCorrections& w = whole_slab_corrections;
  w.ppbarl = 0.0f;
  w.ppbarn = 0.0f;
  const float alpha = DTFALS[1] <= 0.0f ? -DTFALS[1] : 1.0f;
  if (debug) {
    PRSLB0(KSU, "su");
    WRNR1("slab err", F[static_cast<int64_t>(KZSU) + IZ]);
  }

  if (PARAB) {
    ADDCNXY(KAP, TINY);
    if (IPARAB == 0) {
      const float a = F[KZAH + 1];
      if (a <= TINY) {
        WRTX40("ZERO F(KZAH+1) in comppp");
        WRNI2("ITHYD", ITHYD, "IZSTEP", IZSTEP);
        error_stop(1);
      }
      w.ppmmin = F[KZSU + 1] / (TINY + a);
      PBARN -= w.ppmmin;
      AXPYNXY(KSU, KAH, -w.ppmmin);
    }
  } else if (NZ > 1) {
    if (ITHY == 1) whole_slab_solution(w, alpha);
    whole_slab_terms(w);
    if (debug) WRNR4("ppbarl", w.ppbarl, "ppbarm", w.ppbarm, "ppbarn", w.ppbarn, "ppmmin", w.ppmmin);
  }

  slab_solution(debug);

  const bool multigrid = ISTLPN(3, ENDIT[stdvar::P1]) || ISTLPN(4, ENDIT[stdvar::P1]);
  if (!multigrid) {
    if (!NNORSL) velocity_corrections(w, debug);

    // Step 8: the whole-slab correction joins pp outside the fixed-pressure cells.
    const float shift = alpha * w.ppbarm;
    if (shift != 0.0f) ADDLTNXY(KD7, KDSTAG, FIXED_PRESSURE, shift);
    if (no_lower_bound()) CLIPNXY(KD7, -VARMAX[stdvar::P1], VARMAX[stdvar::P1]);

    // Step 9: the pressure moves from the first iteration of the first sweep on only where the
    // corrections can be trusted.
    if (IPARAB > 3 || DARCY || ADDDIF || ITHYD * ISWEEP > 1) {
      const int32_t p1 = L0F(stdvar::P1);
      if (alpha == 1.0f) {
        ADDNXY(p1, KD7);
      } else if (alpha != 0.0f) {
        AXPYNXY(p1, KD7, alpha);
      }
      if (both_bounds()) CLIPNXY(p1, VARMIN[stdvar::P1], VARMAX[stdvar::P1]);
      if (SOLIDM && !STRAIN) {
        float* p = store(p1);
        for (int32_t i = 1; i <= NXNY; ++i)
          if (LZSLD(i)) p[i] = 0.0f;
      }
    }
  }
  if (FLAG || debug) BANNER(2, "comppp", 0);
  NAMSUB = "comppp";
}

}  // namespace braxo
