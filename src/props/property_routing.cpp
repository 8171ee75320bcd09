// Property routing: INDPRP, SLBPRP, SETL0P, PRPMOD, DOMPRP and the steps that every slab routine
// shares.
#include "props/property_routing.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "formula/property_statements.hpp"
#include "gbfc/collocated_entries.hpp"
#include "models/particles/particle_tracker.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "models/two_phase/algebraic_slip.hpp"
#include "models/two_phase/liquid_height.hpp"
#include "multiblock/unstructured_models.hpp"
#include "props/density.hpp"
#include "props/density_derivative.hpp"
#include "props/heat_capacity.hpp"
#include "props/laminar_viscosity.hpp"
#include "props/length_scale.hpp"
#include "props/materials_lookup.hpp"
#include "props/prandtl_number.hpp"
#include "props/property_block.hpp"
#include "props/slab_pattern.hpp"
#include "props/temperature.hpp"
#include "props/thermal_expansion.hpp"
#include "props/turbulent_viscosity.hpp"
#include "props/two_phase_properties.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "props/material_properties.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/variable_bounds.hpp"
#include "talpex/library.hpp"
#include "talpex/talpex_entry.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// One row of the property table: the stores of the current, high and low slab (nullptr: none),
// the stored-field word (nullptr: slab-only, 0), the setting, where the materials table may be
// used, the phase and the debug switch.
enum class Materials { Allowed, Never, EnergyVariables };

struct Row {
  const char* name;
  // Pointers to the words and not their values, so that one row can name them before INDPRP reads
  // them through word_of; the setting below is copied when the row is selected.
  int32_t* current;
  int32_t* high;
  int32_t* low;
  const int32_t* stored;
  float setting;
  Materials materials;
  int32_t phase;
  bool debug;
};

int32_t word_of(const int32_t* w) { return w != nullptr ? *w : 0; }

// INDVAR need not name a variable, so its range is tested before it indexes a table; outside it
// the debug switch is off and current_variable gives 0.0.
bool current_variable_debug() {
  return INDVAR >= 1 && INDVAR <= MAX_NPHI && DBGPHI[INDVAR];
}
float current_variable(const float* table) {
  return INDVAR >= 1 && INDVAR <= MAX_NPHI ? table[INDVAR] : 0.0f;
}

// The row of property iprop; false for a number without one.
bool select_row(int32_t iprop, Row& r) {
  switch (iprop) {
    case DENST1:
      r = {"DENST1", &KRHO1, &KRHO1H, &KRHO1L, &DEN1, RHO1, Materials::Allowed, 1, DBRHO};
      return true;
    case CMPRS1:
      r = {"CMPRS1", &KDRH1, nullptr, nullptr, &IDRH1, DRH1DP, Materials::Allowed, 1, DBRHO};
      return true;
    case TEMPR1:
      r = {"TEMPR1", &KT1, &KT1H, nullptr, &TEMP1, TMP1, Materials::Allowed, 1, DBT};
      return true;
    case SPEHT1:
      r = {"SPEHT1", &KCP1, &KCP1H, &KCP1l, &ISPH1, CP1, Materials::Allowed, 1, DBT};
      return true;
    case THRME1:
      r = {"THRME1", &KDVO1, nullptr, nullptr, &IDVO1, DVO1DT, Materials::Allowed, 1, DBRHO};
      return true;
    case MIXLN1:
      r = {"MIXLN1", &KL1, &KL1H, nullptr, &LEN1, EL1, Materials::Never, 1, DBL};
      return true;
    case VISTRB:
      r = {"VISTRB", &KMU, &KMUH, nullptr, &VIST, ENUT, Materials::Never, 1, DBEMU};
      return true;
    case VISCLM:
      r = {"VISCLM", &KMULM, &KMULMH, nullptr, &VISL, ENUL, Materials::Allowed, 1, DBEMU};
      return true;
    case PRNLAM:
      // The setting belongs to the variable being solved, and its sign is dropped here, so a plain
      // PRNDTL reaches the slab routine as a positive PRPRTY. There is no stored field, which
      // makes LBPRP 0.
      r = {"PRNLAM", &KD1, nullptr, nullptr, nullptr, std::fabs(current_variable(PRNDTL)),
           Materials::EnergyVariables, 1, current_variable_debug() && DBGAM};
      return true;
    case EMISSV:
      r = {"EMISSV", &KEMISS, nullptr, nullptr, &IEMISS, EMISS, Materials::Never, 1, DBT};
      return true;
    case SCATTR:
      r = {"SCATTR", &KSCATT, nullptr, nullptr, &ISCATT, SCATT, Materials::Never, 1, DBT};
      return true;
    default:
      break;
  }
  // The properties below exist only in two-phase runs. In a one-phase run their numbers have no
  // row, and INDPRP returns without touching a store.
  if (ONEPHS) return false;
  switch (iprop) {
    case DENST2:
      r = {"DENST2", &KRHO2, &KRHO2H, &KRHO2L, &DEN2, RHO2, Materials::Never, 2, DBRHO};
      return true;
    case CMPRS2:
      r = {"CMPRS2", &KDRH2, nullptr, nullptr, &IDRH2, DRH2DP, Materials::Never, 2, DBRHO};
      return true;
    case INTVL1:
    case INTVL2:
      // Both phases share the store KD1, so the values of one phase last only until the other is
      // computed.
      r = {iprop == INTVL1 ? "INTVL1" : "INTVL2", &KD1, nullptr, nullptr, nullptr,
           current_variable(PHINT), Materials::Never, iprop == INTVL1 ? 1 : 2,
           current_variable_debug()};
      return true;
    case TEMPR2:
      // The phase-2 temperature lives in the word printed KCP2H, its high slab in KT2H.
      r = {"TEMPR2", &KCP2H, &KT2H, nullptr, &TEMP2, TMP2, Materials::Never, 2, DBT};
      return true;
    case MIXLN2:
      r = {"MIXLN2", &KL2, &KL2H, nullptr, &LEN2, EL2, Materials::Never, 2, DBL};
      return true;
    case SPEHT2:
      // The high slab of the phase-2 specific heat lives in the word printed KT2L.
      r = {"SPEHT2", &KCP2, &KT2L, &KCP2L, &ISPH2, CP2, Materials::Never, 2, DBT};
      return true;
    case THRME2:
      r = {"THRME2", &KDVO2, nullptr, nullptr, &IDVO2, DVO2DT, Materials::Never, 2, DBRHO};
      return true;
    case INTFCO:
      r = {"INTFCO", &KS12, &KS12H, nullptr, &INTFRC, CFIPS, Materials::Never, 2, DBCFIP};
      return true;
    case INTMTR:
      r = {"INTMTR", &KMDOT, &KMDOTH, nullptr, &INTMDT, CMDOT, Materials::Never, 2, DBMDOT};
      return true;
    case INTRC1:
    case INTRC2:
      r = {iprop == INTRC1 ? "INTRC1" : "INTRC2", iprop == INTRC1 ? &KD7 : &KD8, nullptr,
           nullptr, nullptr, current_variable(CINT), Materials::Never,
           iprop == INTRC1 ? 1 : 2, current_variable_debug()};
      return true;
    case IVRMCO:
      r = {"IVRMCO", &KD12, nullptr, nullptr, nullptr, CVM, Materials::Never, 1,
           current_variable_debug()};
      return true;
    default:
      return false;
  }
}

// The flag that forbids the materials table for the row's slab routine.
bool materials_forbidden(const Row& r) {
  // True forbids the table, and the result travels as lmat to those slab routines that take it.
  switch (r.materials) {
    case Materials::Allowed:
      return ONLYBL;
    case Materials::Never:
      return true;
    case Materials::EnergyVariables: {
      // The radiation temperature T3 conducts through solids with half their conductivity (the
      // energy equation the other half): it reads the solids' conductivities as they do.
      const bool energy = INDVAR == stdvar::H1 || INDVAR == stdvar::H2 ||
                          (ITEM1 != 0 && INDVAR == ITEM1) || (ITEM2 != 0 && INDVAR == ITEM2) ||
                          (LBT3 != 0 && INDVAR == LBT3);
      return energy ? static_cast<bool>(ONLYBL) : true;
    }
  }
  return true;
}

float slab_sum(int32_t l) {
  float s = 0.0f;
  SUMNXY(s, l);
  return s;
}

// The formula-language property statements of the slab at l, with the debug comparison.
void apply_property_formulas(int32_t l, bool current, bool debug) {
  // The sums serve the debug print alone. A change by the statements that leaves the slab's sum as
  // it was goes unreported.
  const float before = debug ? slab_sum(l) : 0.0f;
  PROPFO(IPROP, current);
  if (!debug) return;
  if (slab_sum(l) != before) {
    WRTX40(current ? "after property settings by Zabquel" : "after property setttings by Zabquel");
    PRSLBT(l, "kinf");
  }
}

// The relaxation factor of a stored property: -DTFALS, not below 0.
float relaxation(int32_t lbprp) {
  // The factor is stored with its sign turned: DTFALS = -0.3 gives 0.3, and a positive DTFALS
  // gives 0.0. A number outside the variable range gives 1.0.
  return lbprp >= 1 && lbprp <= MAX_NPHI ? std::max(-DTFALS[lbprp], 0.0f) : 1.0f;
}
// Only the upper end of the range is tested here and in upper_limit, so callers must pass a number
// above 0; INDPRP calls them only when LBPRP is positive.
float lower_limit(int32_t lbprp) { return lbprp <= MAX_NPHI ? VARMIN[lbprp] : -BOUND_OFF; }
float upper_limit(int32_t lbprp) { return lbprp <= MAX_NPHI ? VARMAX[lbprp] : BOUND_OFF; }

// INDPRP keeps these between calls.
int32_t KLOW = 0;
// The current slab is kept apart from KPROP, because KPROP moves to the high slab later in the
// same call.
int32_t KPROP_ROW = 0;
int32_t KHIGH = 0;
int32_t LBPRP = 0;
float RELAX = 0.0f;
const PerRun per_run{KLOW, KPROP_ROW, KHIGH, LBPRP, RELAX};

[[gnu::cold, noreturn]] void no_current_store(const Row& r) {
  WRLINE(std::string("indprp has set kprop.le.0 for ") + r.name);
  WRNI2("iprop", IPROP, "kprop", KPROP_ROW);
  WRTX40("run terminated");
  error_stop(1, StopScope::program);
}

}  // namespace

// Only magnitudes are compared, so either sign of a setting selects the option. For a setting 30
// below TLPX the magnitudes differ by 30 and the result is 3; TLPX itself gives 0, the user
// routine.
int32_t property_option(float setting) {
  if (!ISTLPX(-std::fabs(setting))) return -1;
  return static_cast<int32_t>(std::lround(std::fabs(setting) - std::fabs(TLPX))) / 10;
}

void INDPRP(int32_t iprop, int32_t ishift) {
  // A hook that is set takes over the whole call; none of the shared words below is then set here.
  if (indprp_hook != nullptr) {
    indprp_hook(iprop, ishift);
    return;
  }
  NAMSUB = "INDPRP";
  bool debug = sweep_debug_window && step_debug_window;
  if (FLAG) BANNER(1, "INDPRP", 0);
  IPROP = iprop;
  // A number outside the slots gets column 0, which PRFILE refuses with a stop.
  IFILEP = iprop >= 1 && iprop <= PROPERTY_SLOTS ? IFILP[iprop] : 0;
  if (DBBRX) trace_startup({"in indprp, iprop & ifilep ", IPROP, IFILEP});

  Row row{};
  if (!select_row(IPROP, row)) {
    if (FLAG || debug) BANNER(2, "indprp", 0);
    NAMSUB = "indprp";
    return;
  }
  // The sign of LBPRP steers the rest of the routine: positive is a stored field, which is limited
  // and relaxed; 0 is a property with slab storage only; negative is one whose slabs may be
  // shifted from high to current and from current to low.
  KLOW = word_of(row.low);
  KPROP_ROW = word_of(row.current);
  KHIGH = word_of(row.high);
  LBPRP = word_of(row.stored);
  PRPRTY = row.setting;
  IPHASE = row.phase;
  const bool onlyb = materials_forbidden(row);
  debug = debug && row.debug;

  const int32_t iopt = property_option(PRPRTY);
  if (debug) {
    if (!FLAG) BANNER(1, "INDPRP", 0);
    const std::string variable = INDVAR >= 1 && INDVAR <= MAX_NPHI ? NAME[INDVAR].str() : "    ";
    WRTX40("variable is " + variable + "; property is " + row.name);
    WRNR1("prprty", PRPRTY);
    WRNI2("iopt", iopt, "iprps", IPRPS);
  }

  // The low slab of a property kept with a high slab: the current store still holds the
  // previous slab's values in the first iteration.
  if (IZSTEP > 1 && LBPRP < 0 && ITHYD == 1 && KLOW > 0 && KLOW != KPROP_ROW) {
    if (IPROP == SPEHT1 || IPROP == SPEHT2) {
      CPYNXY(KLOW, KPROP_ROW);
      if (debug) {
        WRTX40("Low-slab sp. heat obtained by shifting");
        PRSLBT(KLOW, "klow");
      }
    } else if ((IPROP == DENST1 || IPROP == DENST2) && !PARAB) {
      CPYNXY(KLOW, KPROP_ROW);
      if (debug) {
        WRTX40("Low-slab densities obtained by shifting");
        PRSLBT(KLOW, "klow");
      }
    }
  }
  if (debug) WRNI1("lbprp", LBPRP);

  // A property without a high-slab store has nothing to take over and no high slab to compute.
  const bool has_high = KHIGH > 0;
  // Taking over needs a shift request of either sign and a property that is not a stored field.
  // The limit INTMTR (22) means that properties 23 to 25 are computed on every call.
  const bool take_over = !NOSHFT && ishift != 0 && LBPRP <= 0 && IPROP <= INTMTR &&
                         (LBPRP == 0 || has_high);
  if (take_over) {
    // With LBPRP = 0 nothing is copied: the current store is used as it stands. With a negative
    // LBPRP the high slab computed for the slab before becomes the current one.
    if (LBPRP < 0) {
      if (KHIGH != KPROP_ROW) CPYNXY(KPROP_ROW, KHIGH);
      if (debug) {
        WRTX40("In-slab value obtained by shifting...");
        PRSLBT(KPROP_ROW, "kshf");
      }
    }
  } else {
    if (debug) WRTX40("current-slab values being computed");
    // The current slab is normally looked up with IGSH off. PRNLAM keeps the value its caller set,
    // and SETL0P then chooses the slab of its fields by it.
    if (IPROP != PRNLAM) IGSH = 0;
    if (KPROP_ROW <= 0) no_current_store(row);
    // The old values are put aside in KDSTAG before SLBPRP overwrites them, because LIMRLX needs
    // them to relax the new ones.
    if (LBPRP > 0) CPYNXY(KDSTAG, KPROP_ROW);
    if (debug) {
      WRTX40("%% SLBPRP is being called for in-slab...");
      WRNI3("izstep", IZSTEP, "ishift", ishift, "igsh", IGSH);
    }
    KPROP = KPROP_ROW;
    SLBPRP(iopt, onlyb, debug);
    if (LBPRP > 0) {
      LITER[LBPRP] = 1;
      RELAX = relaxation(LBPRP);
      LIMRLX(KPROP_ROW, KDSTAG, lower_limit(LBPRP), upper_limit(LBPRP), RELAX);
    }
    apply_property_formulas(KPROP_ROW, true, debug);
    // The formula statements may have rewritten the slab after the first limiting, so the limits
    // and the relaxation are applied once more against the same old values.
    if (LBPRP > 0) LIMRLX(KPROP_ROW, KDSTAG, lower_limit(LBPRP), upper_limit(LBPRP), RELAX);
  }
  if (debug) WRSTAR();

  // The high slab needs a positive ishift, while a negative one allows only the takeover above.
  // The last slab has no slab above it, and a stored field gets this early computation in the
  // first sweep only.
  if (ishift > 0 && IZ != NZ && (LBPRP < 0 || ISWEEP == 1) && has_high) {
    if (debug) WRNI3("lbprp", LBPRP, "isweep", ISWEEP, "fsweep", FSWEEP);
    // KDSTAG is used again, now for the old values of the high slab; the current slab has finished
    // with it by this point.
    if (LBPRP > 0) CPYNXY(KDSTAG, KHIGH);
    {
      // The high slab is computed as the next slab: its flags, its number and the high-slab
      // storage look-up; all three come back also when a stop unwinds.
      const ScopedWord flags(L0FACZ, L0FACZ + NXNY);
      const ScopedWord izstep(IZSTEP, IZSTEP + 1);
      const ScopedWord igsh(IGSH, 1);
      if (debug) {
        WRTX40("%% SLBPRP is being called for high slab...");
        WRNI3("izstep", IZSTEP, "ishift", ishift, "igsh", IGSH);
      }
      KPROP = KHIGH;
      SLBPRP(iopt, onlyb, debug);
      apply_property_formulas(KHIGH, false, debug);
      if (LBPRP > 0) {
        // While fields are being initialised the factor is 1.0, so the old contents of the store
        // carry no weight. The formula statements have already run here, so one call of LIMRLX is
        // enough.
        RELAX = INIFLD ? 1.0f : relaxation(LBPRP);
        LIMRLX(KHIGH, KDSTAG, lower_limit(LBPRP), upper_limit(LBPRP), RELAX);
      }
    }
  }

  if (FLAG || debug) BANNER(2, "indprp", 0);
  NAMSUB = "indprp";
}

void SLBPRP(int32_t iopt, bool lmat, bool ldbg) {
  NAMSUB = "SLBPRP";
  // A KPROP of 0 prints the header even without debugging, so that the property and the option are
  // known before the stop.
  if (FLAG || ldbg || KPROP == 0) {
    BANNER(1, "SLBPRP", 0);
    WRNI3("iprop", IPROP, "kprop", KPROP, "iopt", iopt);
    if (KPROP == 0) {
      WRTX40("kprop=0 in slbprp. Run terminated");
      error_stop(1);
    }
  }
  // The option is set before the dispatch, so point functions and set-up routines find it even
  // when a slab routine does not set it itself.
  ITLPX = iopt;
  switch (IPROP) {
    case DENST1: SLBDEN(iopt, lmat, ldbg); break;
    case CMPRS1: SLBDRP(iopt, lmat, ldbg); break;
    case THRME1: SLBTHE(iopt, lmat, ldbg); break;
    case VISTRB: SLBVST(iopt, ldbg); break;
    case VISCLM: SLBVSL(iopt, lmat, ldbg); break;
    case PRNLAM: SLBPRL(iopt, lmat, ldbg); break;
    case TEMPR1: SLBTMP(iopt, ldbg); break;
    case SPEHT1: SLBSPH(iopt, lmat, ldbg); break;
    case MIXLN1: SLBLEN(iopt, ldbg); break;
    // EMISSV and SCATTR have a row but no slab routine here: their slab is left as it is for the
    // steps that INDPRP runs afterwards.
    default:
      if (ONEPHS) break;
      switch (IPROP) {
        case DENST2: SLBDEN(iopt, lmat, ldbg); break;
        case CMPRS2: SLBDRP(iopt, lmat, ldbg); break;
        case THRME2: SLBTHE(iopt, lmat, ldbg); break;
        case TEMPR2: SLBTMP(iopt, ldbg); break;
        case SPEHT2: SLBSPH(iopt, lmat, ldbg); break;
        case MIXLN2: SLBLEN(iopt, ldbg); break;
        case INTVL1:
        case INTVL2: SLBIVL(iopt, ldbg); break;
        case INTFCO: SLBFRC(iopt, ldbg); break;
        case INTMTR: SLBIMS(iopt, ldbg); break;
        case INTRC1:
        case INTRC2: SLBIDF(iopt, ldbg); break;
        case IVRMCO: SLBVRM(iopt, ldbg); break;
        default: break;
      }
  }
  // KPROP is a shared word that the slab routines and the routines they call can reach, so it is
  // tested again before the slab is printed.
  if (KPROP == 0) {
    WRTX40("kprop = 0 in slbprp. execution stopped");
    WRNI2("iprop", IPROP, "iopt", iopt);
    error_stop(1);
  }
  if (ldbg) PRSLBT(KPROP, "kprp");
  if (FLAG || ldbg) BANNER(2, "slbprp", 0);
}

void SETL0P() {
  using namespace prp;
  if (XCYCLE) cyclic_slab = KZXCY > 0 && F[int64_t{KZXCY} + IZ] != 0.0f;
  // With IGSH set, the fields are read one slab higher, NFM words further on: a field at 2000 with
  // NFM = 5000 gives 7000.
  const int32_t offset = IGSH != 0 ? NFM : 0;
  // A variable without storage keeps 0 and does not get the offset, because readers of these
  // pointers take 0 as "not in use".
  auto slab_of = [offset](int32_t v) { return M0F[v] != 0 ? M0F[v] + offset : 0; };
  // Entries 1 and 10 need a solved variable, while for 9, 12 and 13 a stored one is enough. Each
  // entry is written on every call, so a pointer from an earlier slab cannot remain.
  for (int32_t v : {1, 10}) LVAR[v] = LSOLVD(v) ? slab_of(v) : 0;
  for (int32_t v : {9, 12, 13}) LVAR[v] = LSTORD(v) ? slab_of(v) : 0;
  // The velocities by the face they stand at: V north (1), U east (3), W high (5).
  const int32_t faces[] = {1, 3, 5};
  const int32_t phase1[] = {stdvar::V1, stdvar::U1, stdvar::W1};
  const int32_t phase2[] = {stdvar::V2, stdvar::U2, stdvar::W2};
  for (int k = 0; k < 3; ++k) {
    LVEL1[faces[k]] = LSOLVD(phase1[k]) ? slab_of(phase1[k]) : 0;
    LVEL2[faces[k]] = LSOLVD(phase2[k]) ? slab_of(phase2[k]) : 0;
  }
  // WDIS is looked up by name on each call, and 0 tells the readers that the run does not store
  // it.
  const int32_t wdis = IVARNM("WDIS");
  LWDIS = wdis > 0 ? slab_of(wdis) : 0;

  // The temperature pointer and the plain setting are stored together, since phase_temperature
  // uses the setting exactly when the pointer is not positive.
  LTEMP[1] = phase_temperature_store(1);
  temperature_setting[1] = TMP1;
  LDENS[1] = L0F(DEN1);
  if (GENK) LGEN[1] = L0F(GEN1);
  if (LEN1 > 0 || ISTLPX(EL1)) LLEN = L0F(LEN1);

  // In a one-phase run the phase-2 entries below are not refreshed and must not be relied on.
  if (ONEPHS) return;
  LTEMP[2] = phase_temperature_store(2);
  temperature_setting[2] = TMP2;
  LDENS[2] = L0F(DEN2);
  if (GEN2 != 0) LGEN[2] = L0F(GEN2);
}

// A temperature whose setting is a plain number has no store unless it is stored as a field
// (TEMP1/TEMP2 a variable number); the point functions then read the setting instead of a
// pointer that an earlier phase, option or run left behind.
int32_t phase_temperature_store(int32_t phase) {
  const bool second = phase == 2;
  const int32_t item = second ? ITEM2 : ITEM1;
  // The order decides between several candidates: the variable ITEM1 or ITEM2 comes first, then
  // for phase 1 a variable named TEM1, and last the property's own store.
  if (item != 0) return L0F(item);
  if (!second) {
    if (const int32_t tem1 = IVARNM("TEM1"); tem1 > 0) return L0F(tem1);
  }
  return temperature_property_stored(phase) ? L0F(second ? TEMP2 : TEMP1) : 0;
}

bool temperature_property_stored(int32_t phase) {
  const bool second = phase == 2;
  const float setting = second ? TMP2 : TMP1;
  const float formula_marker = std::bit_cast<float>(FORMULA_PROPERTY_MARKER_BITS);
  // Special values are not above TLPX, so a plain setting fails this first test. Because it is
  // written as a negation, it also holds for a NaN setting, for which an ordinary comparison would
  // be false.
  return !(TLPX < setting) || setting == formula_marker || (second ? TEMP2 : TEMP1) > 0;
}

void PRPMOD() {
  // IGR and ISC were set by slab_entry, with the property number as the section, which is why the
  // cases are property numbers.
  if (IGR == GROUP_PROPERTIES) {
    switch (ISC) {
      case DENST1:
        if (LSG[50]) TRAKON();
        // HOL comes before ASLP, so with both set only GXHOL is called for the density.
        if (HOL) {
          GXHOL();
        } else if (ASLP) {
          GXASLP();
        }
        break;
      case VISTRB:
      case MIXLN1:
        if (RSTM) GXRSTM();
        break;
      case VISCLM:
        if (ASLP) GXASLP();
        break;
      case TEMPR1:
        if (LSG[50]) TRAKON();
        break;
      case SPEHT1:
      case SPEHT2:
        if (CCM) GXUNST();
        break;
      default:
        break;
    }
  }
  // These calls stand outside the group test and are made whichever property is being computed;
  // CCV takes precedence over GCV.
  if (CCV) {
    GXCCV();
  } else if (GCV) {
    GXGBFS();
  }
}

void DOMPRP() {
  // Found by name: start-up calls this before it notes the stored variables' numbers.
  const int32_t prps = IVARNM("PRPS");
  // The comparison is exact, so only that one initial value is replaced. PRFILE takes a negative
  // material number as the property's own option, not as a table entry.
  if (prps >= 1 && prps <= MAX_NPHI && FIINIT[prps] == 1.0E-10f) FIINIT[prps] = -1.0f;
}

// ---- The shared steps of the slab routines --------------------------------------------------

void slab_entry(std::string_view name, bool trace) {
  NAMSUB = name;
  if (trace) BANNER(1, name, 0);
  // The group and section tell TALPEX and PRPMOD which property is at hand, so this must run
  // before slab_user_routine and slab_closing_calls.
  IGR = 9;
  ISC = IPROP;
}

void slab_user_routine(bool ldbg) {
  // Without USETLX the slab keeps what it held, although option 0 asks for the user routine.
  if (!USETLX) return;
  if (ldbg) {
    WRTX40("TALPEX is called to set a property...");
    WRNI2("Group=", IGR, "Section=", ISC);
  }
  TALPEX();
}

void slab_closing_calls(int32_t iopt) {
  if (USEGRX) DORE3();
  if (ALTPRP) PRPMOD();
  // Option 0 is left out because slab_user_routine has already called TALPEX for it, and a plain
  // setting (-1) does not ask for it. Coming last, TALPEX can still change what the calls above
  // have set.
  if (USETLX && iopt > 0) TALPEX();
}

void slab_exit(std::string_view name, bool ldbg) {
  if (FLAG || ldbg) BANNER(2, name, 0);
  NAMSUB = name;
}

void load_coefficients(std::initializer_list<float> phase1, std::initializer_list<float> phase2) {
  const std::initializer_list<float>& values = IPHASE == 2 ? phase2 : phase1;
  int32_t k = 0;
  // Filling starts at element 1, and only as many coefficients are replaced as the list holds:
  // four values set A to D and leave E as it was. A list must not exceed PROPERTY_CONSTANTS
  // values.
  for (float v : values) property_constants[++k] = v;
}

bool option_set_up_wanted(int32_t iopt, bool lmat, bool ldbg) {
  // Only a plain setting with the materials table forbidden needs no set-up, since every cell then
  // gets the same value. With lmat false even option -1 needs it, because a material may bring an
  // option that reads the field pointers.
  if (!(lmat && iopt == -1)) return true;
  if (ldbg) WRTX40("property is uniform");
  return false;
}

void slab_from_materials(bool ldbg) {
  // SURF and HOL runs fill the slab through PRPSLB, which is given the slab, property and column
  // as arguments; PRFILE reads the same three from the property block.
  if (SURF || HOL) {
    PRPSLB(KPROP, IPROP, IFILEP);
  } else {
    PRFILE(ldbg);
  }
  if (ldbg) WRTX40("prfile called; use imat for each cell");
}

}  // namespace braxo
