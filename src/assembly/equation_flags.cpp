// CMPSTR and CMPIND: equation flags and the phase switch.
#include "assembly/equation_flags.hpp"

#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "models/multi_fluid/multi_fluid_words.hpp"
#include "assembly/debug_window.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// These routines set the words that steer the assembly of variable MPHI. CMPSTR first classifies
// the variable with phase-1 pointers, then, in mode 2, uses those flags to choose the staggered
// cell's area, distance and d store. CMPIND redirects the phase-dependent pointers to phase 2 and
// keeps the phase-1 values in phase_one for the way back. Which phase is in force is read from KSU
// itself, so changing KSU elsewhere also changes what CMPIND saves and restores.
constexpr float PARABOLIC_D = 1.0E5f;

// The phase-1 values of every pointer and phase word that CMPIND switches, taken when it switches
// to phase 2, and given back by mode 2. (KAH and KAL are among them: the slab solve driver sets
// them per slab, so the phase-1 values to give back are those in force at the switch.)
struct PhaseOne {
  float density = 0.0f;
  int32_t density_store = 0;
  Logical unit;
  int32_t volume_fraction = 0;
  int32_t old_mass = 0;
  int32_t kd6 = 0;
  int32_t km1 = 0, ksu = 0, kap = 0, kmin1 = 0;
  int32_t kae = 0, kaw = 0, kce = 0, kcw = 0;
  int32_t kan = 0, kas = 0, kcn = 0, kcs = 0;
  int32_t kch = 0, kcl = 0;
  int32_t kah = 0, kal = 0;
  bool mode1_groups = false;  // the density .. d-coefficient groups were switched
  bool high_low = false;      // KAH and KAL were switched
};
PhaseOne phase_one;
const PerRun per_run{phase_one};

// The stores are switched when KSU names the phase-2 residual store (the two are distinct stores
// of a two-phase run).
bool switched() { return KSU2 > 0 && KSU == KSU2; }

// Density, fraction and old-mass words are set to phase 1 here, so a switch by CMPIND must come
// after this, not before.
void classify(int32_t n) {
  volume_fraction_store = NPHI >= 9 ? M0F[stdvar::R1] : 0;
  old_mass_storage = NPHI3 + 9;
  KDUMM = KD7;
  phase_density = RHO1;
  phase_density_store = KRHO1;
  unit_density = RH1ONE;
  FLUVAR = MFMON && mfm::IFLU1 > 0 && n >= mfm::IFLU1 && n <= mfm::IFLUN;
  CVAVAR = MFMON && mfm::ICVA1 > 0 && n >= mfm::ICVA1 && n <= mfm::ICVAN;
  TEM = n == ITEM1 || n == ITEM2;
  ENTH = n == stdvar::H1 || n == stdvar::H2;
  material_enthalpy = ENTH && IPRPS > 0;
  phase_fraction_variable = n >= stdvar::R1 && n <= stdvar::RS;
  partner_done = false;
  UVLCTY = n == stdvar::U1 || n == stdvar::U2;
  VVLCTY = n == stdvar::V1 || n == stdvar::V2;
  WVLCTY = n == stdvar::W1 || n == stdvar::W2;
  // A direction of one cell has no interior face, so U or V is not staggered there.
  STAG = (UVLCTY && NX > 1) || (VVLCTY && NY > 1);
  // W1 and W2 count as velocities with several slabs, or in a parabolic run even with one.
  VELCTY = STAG || (WVLCTY && ((NZ > 1 && !PARAB) || PARAB));
  // A pair is a phase-1 variable whose next index is a solved phase-2 one, such as U1 (3) with U2
  // (4). Velocities of an equal-velocity run are left out, which keeps them from the stop in
  // CMPIND.
  TWOPHS = !ONEPHS && LTPHS1(n) && LSOLVD(n + 1) && !LTPHS1(n + 1) && LTIPT(n + 1) &&
           !phase_fraction_variable && !(VELCTY && EQUVEL);
  GETDVL = VELCTY;
  bool filled = false;
  if (PARAB && VELCTY) {
    // IPARAB = 2 leaves only V with a computed d, 3 leaves only U, and 0 or 4 and above leave all
    // three.
    if (UVLCTY) GETDVL = IPARAB != 2;
    if (VVLCTY) GETDVL = IPARAB != 3;
    if (WVLCTY) GETDVL = IPARAB == 0 || IPARAB >= 4;
    const bool kept = (UVLCTY && IPARAB == 2) || (VVLCTY && IPARAB == 3) ||
                      (WVLCTY && (IPARAB == 2 || IPARAB == 3));
    // The order follows variable numbers 3 to 8, so n = 6 (V2) takes KDV2. VELCTY guarantees that
    // n - 3 is within the table.
    const int32_t d_stores[6] = {KDU, KDU2, KDV, KDV2, KDW, KDW2};
    const int32_t d = d_stores[n - 3];
    // A velocity not kept gets one large d everywhere, so the pressure correction can act on it
    // without a d from its own equation.
    if (ONEPHS && IPARAB > 1 && !kept && d > 0) {
      FILLNXY(d, PARABOLIC_D);
      // The last cell of each column has no north neighbour, so its d is 0.0: with NY = 4 these
      // are entries 4, 8 and 12.
      if (VVLCTY)
        for (int32_t ix = 1; ix <= NX; ++ix) F[d + static_cast<int64_t>(ix) * NY] = 0.0f;
      // The last column's east faces are the domain edge unless the grid is x-cyclic, where they
      // join the first column and keep their d.
      if (UVLCTY && !XCYCLE)
        for (int32_t iy = 1; iy <= NY; ++iy) F[d + static_cast<int64_t>(NX - 1) * NY + iy] = 0.0f;
      filled = true;
    }
  }
  if (!filled && VVLCTY && !DBEDGE) IYPRL = std::min(NY - 1, IYPRL0);
}

void staggered_cell(int32_t n) {
  MVAR = L0F(n);
  assembly_debug = n >= 1 && n <= MAX_NPHI && DBGPHI[n] && DBCOMP && in_debug_window();
  equation_dtf = DTFALS[n];
  if (assembly_debug) {
    WRNI1("mphi", n);
    WRNR1("dtf", equation_dtf);
  }
  // This can only clear the flag, so a later phase pass inherits a cleared one until classify sets
  // it afresh.
  GETDVL = GETDVL && LTSORC(n);
  CONV = LTCONV(n) && !phase_fraction_variable;
  diffusion_or_convection = LTDIFF(n) || CONV;
  not_point_by_point = !LSPBP(n);
  // A diffused variable's links are reciprocal (the - link of a cell is the + link of its
  // neighbour), but for an enthalpy among materials of their own specific heats.
  RECIP = (!CONV || VELCTY) && !material_enthalpy;
  INDVAR = n;
  if (assembly_debug) {
    WRNL4("tem", TEM, "conv", CONV, "diff", LTDIFF(n), "fluid1", LTPHS1(n));
    WRNL4("source", LTSORC(n), "twophs", TWOPHS, "onephs", ONEPHS, "velcty", VELCTY);
    WRNL4("whole", LSWHF(n), "pbp", LSPBP(n), "explct", LSEXPL(n), "harmonic", LSHARM(n));
    WRNL1("recip", RECIP);
    WRNI4("mphi", n, "iz", IZ, "isweep", ISWEEP, "ithyd", ITHYD);
    PRSLB0(MVAR, NAME[n].view());
  }
  NDIR = 0;
  // Variables that are not staggered keep direction 0 and the cell volume, and leave KDVL and the
  // node distance as they were.
  staggered_area = IVOL;
  if (!VELCTY) return;
  const int32_t d_stores[6] = {KDU, KDU2, KDV, KDV2, KDW, KDW2};
  KDVL = d_stores[n - 3];
  face_fraction = KDVL;
  if (UVLCTY) {
    NDIR = 3;
    staggered_area = IAEX;
    node_distance = KXYDXG;
  } else if (VVLCTY) {
    NDIR = 1;
    staggered_area = IANY;
    node_distance = KXYDYG;
  } else {
    NDIR = 5;
    staggered_area = PARAB && IZ > 1 ? KARL : IAHZ;
    node_distance = PARAB ? KXYDZ : KXYDZG;
    // This takes the fraction of the phase in force, so for phase 2 CMPIND must have switched
    // before mode 2 of CMPSTR.
    if (ONEZ) face_fraction = volume_fraction_store;
  }
}

}  // namespace

void CMPSTR(int32_t mode) {
  const int32_t n = MPHI;
  const float endit = n >= 1 && n <= MAX_NPHI ? ENDIT[n] : 0.0f;
  MIGL = ISTLPN(3, endit) || ISTLPN(4, endit);
  const bool dbg = n >= 1 && n <= MAX_NPHI && DBGPHI[n] && DBCOMP && in_debug_window();
  if (FLAG || dbg) BANNER(1, "cmpstr", mode);
  if (mode != 2) {
    classify(n);
  } else {
    staggered_cell(n);
  }
  if (FLAG || dbg) BANNER(2, "cmpstr", mode);
}

PhaseOneStores phase_one_stores() {
  // Once switched, the current pointers name phase-2 stores, so the phase-1 ones must come from
  // the saved record.
  if (!switched()) return {KMIN1, KAE, KAW, KAN, KAS};
  const PhaseOne& c = phase_one;
  return {c.kmin1, c.kae, c.kaw, c.kan, c.kas};
}

void CMPIND(int32_t mode) {
  if (mode != 2) {
    const bool all_groups = mode != 3;
    PhaseOne& c = phase_one;
    // This must be read before KSU is replaced below, since the test rests on KSU.
    const bool from_phase_one = !switched();
    if (all_groups) {
      // A repeated switch must not save phase-2 values as phase 1. The exception is mode 1 after
      // mode 3: that switch left these groups at phase 1, so they can still be saved now.
      if (from_phase_one || !c.mode1_groups) {
        c.density = phase_density;
        c.density_store = phase_density_store;
        c.unit = unit_density;
        c.volume_fraction = volume_fraction_store;
        c.old_mass = old_mass_storage;
        c.kd6 = KD6;
        c.mode1_groups = true;
      }
      phase_density = RHO2;
      phase_density_store = KRHO2;
      unit_density = RH2ONE;
      volume_fraction_store = NPHI >= 10 ? M0F[stdvar::R2] : 0;
      // Without a stored R2 the phase-1 old-mass index stays in force.
      if (LSTORD(stdvar::R2)) old_mass_storage = NPHI3 + 10;
      if (GETDVL) KD6 = KD10;
    } else if (from_phase_one) {
      // Clears the mark of an earlier switch, so mode 2 does not bring back old values of groups
      // that mode 3 never touched.
      c.mode1_groups = false;
    }
    if (from_phase_one) {
      c.km1 = KM1;
      c.ksu = KSU;
      c.kap = KAP;
      c.kmin1 = KMIN1;
      c.kae = KAE;
      c.kaw = KAW;
      c.kce = KCE;
      c.kcw = KCW;
      c.kan = KAN;
      c.kas = KAS;
      c.kcn = KCN;
      c.kcs = KCS;
      c.kch = KCH;
      c.kcl = KCL;
      c.kah = KAH;
      c.kal = KAL;
      c.high_low = false;
    }
    KM1 = KM2;
    KSU = KSU2;
    KAP = KAP2;
    KMIN1 = KMIN2;
    if (VELCTY && EQUVEL) {
      WRTX40("error in cmpind");
      immediate_stop_closing_units();
    }
    // The pointers of a one-cell direction are left alone; mode 2 uses the same tests, so NX, NY,
    // NZ and PARAB must not change between the two calls.
    if (NX > 1) {
      KAE = KAE2;
      KAW = KAW2;
      KCE = KCE2;
      KCW = KCW2;
    }
    if (NY > 1) {
      KAN = KAN2;
      KAS = KAS2;
      KCN = KCN2;
      KCS = KCS2;
    }
    if (PARAB || NZ > 1) {
      KCH = KCH2;
      KCL = KCL2;
      // With IPAH2 zero, KAH and KAL stay as they are, and high_low stays false so that mode 2
      // does not overwrite them either.
      if (IPAH2 != 0) {
        KAH = KAH2;
        KAL = KAL2;
        c.high_low = true;
      }
    }
    return;
  }

  // Mode 2: back to phase 1.
  const PhaseOne& c = phase_one;
  // When nothing is switched the record may be stale, so no pointer is restored.
  if (switched()) {
    if (c.mode1_groups) {
      phase_density = c.density;
      phase_density_store = c.density_store;
      unit_density = c.unit;
      volume_fraction_store = c.volume_fraction;
      old_mass_storage = c.old_mass;
      KD6 = c.kd6;
    }
    KM1 = c.km1;
    KSU = c.ksu;
    KAP = c.kap;
    KMIN1 = c.kmin1;
    if (NX > 1) {
      KAE = c.kae;
      KAW = c.kaw;
      KCE = c.kce;
      KCW = c.kcw;
    }
    if (NY > 1) {
      KAN = c.kan;
      KAS = c.kas;
      KCN = c.kcn;
      KCS = c.kcs;
    }
    if (PARAB || NZ > 1) {
      KCH = c.kch;
      KCL = c.kcl;
      if (c.high_low) {
        KAH = c.kah;
        KAL = c.kal;
      }
    }
  }
  // This runs even when no pointer was switched, taking MPHI from 4 back to 3, for example. It
  // relies on the caller having moved MPHI to the phase-2 partner, and a second mode 2 call would
  // lower it again.
  if (TWOPHS) MPHI = MPHI - 1;
}

}  // namespace braxo
