// SODATA: the COVAL entries of a variable turned into the source terms of the current slab.
//
// For each entry that applies at the slab and time step the coefficient field CO (KD8) and the
// value field VAL (KD11) are prepared over the patch's cells from the entry, the patch type, the
// name's prefix codes and the geometry, and handed to ADDCV; a mass-flow entry of a
// phase-fraction equation prepares CMAS (KD5) and VMAS (KD8) for ADDMAS instead.
#include "assembly/patch_sources.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/patch_balance.hpp"
#include "assembly/patch_source_entry.hpp"
#include "assembly/patch_source_services.hpp"
#include "assembly/patch_source_terms.hpp"
#include "assembly/patch_source_words.hpp"
#include "bfc/cell_geometry.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/print_control.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/cut_cell_terms.hpp"
#include "finegrid/domain_tables.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_patch_sources.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patchwise_fields.hpp"
#include "util/fieldfn/powers.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_combinations.hpp"

namespace braxo {

namespace {

constexpr int32_t PHASEM = 13, RGRAD = 14, BFCGRD = 16, LWALL = 22;

inline int64_t slab_index(int32_t ix, int32_t iy) { return iy + int64_t{ix - 1} * NY; }

// The phase of the equation: the continuity stage says it; in the coefficient assembly the
// phase switch has moved KSU to the second phase's store.
bool first_phase() {
  if (flux_stage != 0) return flux_phase.first;
  return !(KSU2 > 0 && KSU == KSU2);
}

// Stops the run for a prefix code that names no stored variable.
[[noreturn]] void no_stored_variable(const Text8& name) {
  WRTX40("Name of stored variable is expected as");
  WRTX40("part of the patch-name for:");
  WRTX8(name.view());
  error_stop(1);
}

// The stored variable named by characters 2..5 of the name, matched on 4, 3, then 2 characters.
int32_t multiplier_variable(const Text8& name) {
  for (size_t len : {size_t{4}, size_t{3}, size_t{2}}) {
    const int32_t n = IVARNM(name.view().substr(1, len));
    if (n > 0) return n;
  }
  return 0;
}

// The user sets the field at location l over the patch: the marker into the patch's first cell,
// the group-13 call, the check that the marker was replaced.
void user_field(int32_t l, int32_t ixy0, int32_t section, const Text8& name, bool as_value) {
  if (as_value) {
    VAL = -l;
  } else {
    CO = -l;
  }
  F[int64_t{l} + ixy0] = TLPX;
  GR(13, section);
  CHKSET(l + ixy0, name);
  IXL = std::abs(IXL);
}

int32_t tlpx_section(float v) { return static_cast<int32_t>(std::lround(0.1f * (TLPX + 1.0f - v))); }

// Sum of the store at location l over the patch range.
float patch_sum(int64_t l) {
  float s = 0.0f;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) s += F[l + slab_index(ix, iy)];
  return s;
}

// The wall print-out of a fluid-side coefficient.
void wall_printout(int32_t geom, int32_t phi, int32_t rho, int32_t cp) {
  WRTX40("Fluid-side coefficient for solid wall");
  WRTX80(std::string(NAMPAT[IREG].view()) + "  IZSTEP=" + std::to_string(IZSTEP));
  WRNI2("Patch no", IREG, "ISWEEP", ISWEEP);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = slab_index(ix, iy);
      float v = F[int64_t{KD8} + i] * F[int64_t{rho} + i];
      if (TEM && cp > 0) v *= F[int64_t{cp} + i];
      F[int64_t{KD7} + i] = v * (geom > 0 ? F[int64_t{geom} + i] : 1.0f);
    }
  const float area = geom > 0 ? patch_sum(geom) : 1.0f;
  WRNR1("Ave FlCo", patch_sum(KD7) / area);
  int64_t shift = 0;
  switch (ITYPE) {
    case 17: shift = NY; break;
    case 18: shift = -NY; break;
    case 19: shift = 1; break;
    case 20: shift = -1; break;
    case 21: shift = NFM; break;
    case 22: shift = -NFM; break;
    default: break;
  }
  const float cells = static_cast<float>((IXL - IXF + 1) * (IYL - IYF + 1));
  WRNR1("Av PH Dif", (patch_sum(phi + shift) - patch_sum(phi)) / cells);
  WRBLNK();
}

// What one call of SODATA carries from stage to stage: the call's own words, and the COVAL entry
// in hand, set afresh for every entry.
struct SourceCall {
  int32_t mphi = 0, kapdv = 0;
  bool phieqr = false;  // a phase-fraction equation: only its mass-flow entries count
  bool debug = false, trace = false;
  bool phase1 = true;
  bool lastit = false;                        // the last hydrodynamic iteration of the slab
  bool galavf = false;                        // GALA's volume-fraction variable
  int32_t izstep0 = 0, mvar0 = 0, facz0 = 0;  // the words as the call found them
  int32_t xyvel = 0;                          // the phase's patch-wise mass-flow store
  // z-face flags of W mass-flow patches; an entry that does not set them keeps the last ones.
  bool w_single = false, w_last = false;
  // The words of the first entry that reaches step 11, kept for the rest of the call.
  bool first_entry = true, connections_cleared = false;
  int32_t kcm = 0, kmin = 0, kmout = 0, km = 0, rfrac = 0;
  bool fl1hrm = false, r2solved = false, uvlpol = false;
  // The variable's slab: MVAR of the last entry off the high-slab path.
  int32_t phi_slab = 0;

  struct Entry {
    int64_t q = 0;  // the entry's four words are F(q+1)..F(q+4)
    Text8 name;
    int32_t itype = 0;
    float cphi = 0.0f, vphi = 0.0f;
    bool valsame = false;       // the value is SAME
    bool high = false;          // a LOW-wall patch of the slab above, treated from this slab
    bool whole_domain = false;  // the time word is negative
    int32_t izf = 1, izl = 1;
    bool w_below = false;
    bool massor = false;  // a mass-flow patch of the phase
    bool coded = false;   // the name carries prefix codes
    bool debug = false;
    // Property stores of the phase, the high slab's on the high-slab path.
    int32_t rho = 0, cp = 0, gam = 0, gmlm = 0, mulm = 0;
    bool samhrm = false, velsam = false;
    // Prefix codes of the name.
    char c0 = ' ';
    bool link = false, from_file = false, timed = false, power = false, temperature = false;
    int32_t mulnam = 0;  // the multiplying stored variable of '>', '$' and '*'
    // An inter-phase DF connection: its link store and its value.
    int32_t df_store = 0;
    float rsdf = 0.0f;
    // Geometry.
    int32_t ixy0 = 0;  // the patch's first cell in the slab
    bool wallty = false;
    float rwrp = 1.0f;  // the radius ratio of a polar wall
    int32_t geom = 0, dist = 0, a_store = 0;
    int32_t ldx = 0, ldy = 0, ldz = 0;  // the shift of a '+' link
    bool fixes = false;                 // the entry fixes values

    // The first four characters of a coded name, else empty.
    std::string_view code4() const { return coded ? name.view().substr(0, 4) : std::string_view(); }
  } entry;
};

// How a stage leaves the entry in hand.
enum class Step { Go, NextEntry, EndCall };

// Stage 0: the call's own words.
void begin_call(SourceCall& c, int32_t mphi, int32_t kapdv) {
  c.mphi = mphi;
  c.kapdv = kapdv;
  if (mphi >= 1 && mphi <= MAX_NPHI) sources_assembled[mphi] = true;
  c.phieqr = mphi == stdvar::R1 || mphi == stdvar::R2;
  WVLCTY = mphi == stdvar::W1 || mphi == stdvar::W2;
  c.debug = DBSODA && DBGPHI[mphi] && in_debug_window();
  c.trace = c.debug || FLAG;
  if (c.trace) BANNER(1, "SODATA", 0);
  c.phase1 = first_phase();
  // The z-face flags of W mass-flow patches in a collapsed z direction.
  if (WVLCTY && (NZ == 1 || PARAB)) c.w_single = c.w_last = true;
  c.lastit = LITHYD == ITHY;
  c.galavf = GALA && IVFOL == mphi;
}

// Steps 1 and 2: the patch and time of entry k, and the entry's words.
bool entry_applies(SourceCall& c, int32_t k) {
  SourceCall::Entry& s = c.entry;
  s.q = int64_t{I0PHCV[c.mphi]} + int64_t{COVENT_WORDS} * k;
  IREG = static_cast<int32_t>(std::lround(F[s.q + 1] + 0.1f));
  if (IREG < 1 || !INCDOM(IREG) || IREG > IR2) return false;
  // An embedded grid that the patch's region misses: the domain pass leaves it no cells there,
  // and a wall law must not be asked for a value it has no cell to give.
  if (NUMDMN > 1 && patch_extent(IREG, 4) < patch_extent(IREG, 3)) return false;
  const float itf_word = patch_word(IREG, 9);
  const int32_t itf = static_cast<int32_t>(std::lround(itf_word));
  if (!STEADY && !(std::abs(itf) <= ISTEP && ISTEP <= patch_extent(IREG, 10))) return false;
  ITYPE = patch_type(IREG);
  s.itype = ITYPE;
  s.cphi = F[s.q + 2];
  s.vphi = F[s.q + 3];
  s.valsame = s.vphi == SAME;
  IGSH = 0;
  s.high = false;
  IZSTEP = c.izstep0;
  MVAR = c.mvar0;
  L0FACZ = c.facz0;
  model_source_total = 0.0f;
  s.name = NAMPAT[IREG];
  // The models of the library choose their work by the name of the patch they are called for.
  CURPAT = s.name;
  s.whole_domain = itf < 0;
  return true;
}

// Step 3: the slab test. A LOW-wall patch of the slab above is treated from this slab on the
// high-slab path (IZSTEP, MVAR and L0FACZ one slab on).
bool slab_applies(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  s.izf = 1;
  s.izl = NZ;
  s.w_below = false;
  if (s.whole_domain) {
    if (c.debug) WRTX40(std::string(s.name.view()) + " is whole-domain");
    return true;
  }
  s.izl = patch_extent(IREG, 8);
  if (NZSTEP <= 1) return true;
  if (s.izl < IZSTEP) return false;
  s.izf = patch_extent(IREG, 7);
  const bool wmass = patch_word(IREG, c.phase1 ? 5 : 6) < 0.0f;
  if (s.itype == LWALL && s.valsame) {
    if (s.cphi > 0.0f || IZSTEP == s.izf) return false;
    if (IZSTEP + 1 == s.izf) {
      if (c.debug) {
        WRNI1("At IZ", IZSTEP);
        WRTX40(std::string(s.name.view()) + " is a LOW-wall patch");
        WRNI1("with IZF", s.izf);
      }
      IZSTEP = IZSTEP + 1;
      MVAR = MVAR + NFM;
      L0FACZ = L0FACZ + NXNY;
      s.high = true;
      IGSH = 1;
    } else if (s.izf > IZSTEP) {
      return false;
    }
  } else if (WVLCTY && !PARAB) {
    if (IZSTEP + 1 < s.izf) return false;
    if (!wmass) {
      if (s.izf > IZSTEP) return false;
    } else {
      c.w_single = s.izf == s.izl;
      s.w_below = s.izf - 1 == IZSTEP;
      c.w_last = IZSTEP == s.izl;
      if (s.izf - 1 == IZSTEP || s.izf == IZSTEP) F[s.q + 4] = 0.0f;
    }
  } else if (!WVLCTY) {
    if (s.izf > IZSTEP) return false;
  }
  return true;
}

// Steps 4 and 5: mass-flow patches, and whether the entry has a source at all.
bool source_present(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  s.massor = patch_word(IREG, c.phase1 ? 5 : 6) < 0.0f;
  if (c.phieqr && !s.massor) return false;
  s.coded = patch_word(IREG, 3) < 0.0f;
  if (!s.massor) {
    if (s.cphi == 0.0f && !s.coded && s.itype != RGRAD && !s.valsame &&
        s.name.view().substr(1, 6) != "DIRECT")
      return false;
  } else {
    s.massor = LTCONV(c.mphi);
  }
  return true;
}

// Steps 6 and 7: the cell range; the running total restarts at the patch's first slab in the
// last iteration.
void patch_range(const SourceCall& c) {
  const SourceCall::Entry& s = c.entry;
  if (s.whole_domain) {
    IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  } else {
    IXF = static_cast<int32_t>(std::lround(std::fabs(patch_word(IREG, 3)) + 0.1f));
    IXL = static_cast<int32_t>(std::lround(patch_word(IREG, 4) + 0.1f));
    IYF = static_cast<int32_t>(std::lround(std::fabs(patch_word(IREG, 5)) + 0.1f));
    IYL = static_cast<int32_t>(std::lround(std::fabs(patch_word(IREG, 6)) + 0.1f));
  }
  if (c.lastit && s.izf == IZSTEP && !(WVLCTY && s.massor)) F[s.q + 4] = 0.0f;
  // An object patch's mask words of this slab, before any model is asked for the entry's
  // coefficient or value: the cell tests of those models (the swirl and fan angles) read them.
  if (ASAP && LPBIT1(IREG)) object_mask_location = object_mask_at(IREG, IZSTEP);
}

// Step 9: the debug print-out of the entry, within the print window.
void select_debug(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  s.debug = c.debug && (IREGDB == -1 || IREGDB == IREG);
  if (!s.debug) return;
  WRBLNK();
  WRTX80("source exists for " + std::string(NAME[c.mphi].view()) + " in " + s.name.str());
  WRNI3("mphi", c.mphi, "patch no", IREG, "izstep", IZSTEP);
  WRNL2("phieqr", c.phieqr, "massor", s.massor);
  PRSLBT(MVAR, "mvr1");
  if (c.phieqr) WRNR2("cmass", s.cphi, "vmass", s.vphi);
  if (IXL < IXPRF || IXF > IXPRL || IYL < IYPRF || IYF > IYPRL) {
    WRTX80("no debug print-out because of ixprf etc settings");
    s.debug = false;
  }
}

// Step 10: the property stores of the phase (the high slab's on the high-slab path).
void phase_stores(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  s.rho = c.phase1 ? KRHO1 : KRHO2;
  s.cp = c.phase1 ? KCP1 : KCP2;
  s.gam = KGAM, s.gmlm = KGMLM, s.mulm = KMULM;
  if (s.high) {
    s.rho = c.phase1 ? KRHO1H : KRHO2H;
    s.cp = c.phase1 ? KCP1H : KT2L;  // the phase-2 high slab's specific heat is in KT2L
    s.gam = KGAMH, s.gmlm = KGMLMH, s.mulm = KMULMH;
  }
}

// Step 11: the words of the first entry of the call.
void first_entry_words(SourceCall& c) {
  c.first_entry = false;
  if (c.galavf) {
    MVAR = KSU;
    KSU = KMIN2;
    for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{MVAR} + i] = F[int64_t{KSU} + i] = 0.0f;
  }
  c.uvlpol = !CARTES && UVLCTY;
  IUSG = c.uvlpol ? IURVAL : 0;
  INDVAR = c.mphi;
  c.r2solved = ISOLF(10) != 0 && !(c.mphi == stdvar::R1 && ONEPHS);
  if (c.phase1) {
    c.kcm = KCM1, c.kmin = KMIN1, c.kmout = KMOUT1, c.km = KM1;
    c.fl1hrm = LSHARM(c.mphi);
    c.rfrac = ISTOF(stdvar::R1) != 0 ? L0F(stdvar::R1) : 0;
  } else {
    c.kcm = KCM2, c.kmin = KMIN2, c.kmout = KMOUT2, c.km = KM2;
    c.fl1hrm = false;
    c.rfrac = ISTOF(stdvar::R2) != 0 ? L0F(stdvar::R2) : 0;
  }
  if (c.mphi <= stdvar::W2) c.km = KD2;
}

// Step 12: the variable's slab (on the high-slab path the one remembered before), and the words
// of the entry that ADDCV, ADDMAS and the wall routines read.
void begin_hand_over(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  if (!s.high) c.phi_slab = MVAR;
  s.massor = s.massor || c.galavf;
  s.samhrm = c.fl1hrm && s.valsame;
  s.velsam = VELCTY && s.valsame;

  PatchSourceEntry& e = source_entry;
  e = PatchSourceEntry{};
  e.q = s.q;
  e.name = s.name;
  e.ireg = IREG;
  e.itype = s.itype;
  e.izf = s.izf, e.izl = s.izl;
  e.massor = s.massor;
  e.lastit = c.lastit;
  e.phase1 = c.phase1;
  e.r2solved = c.r2solved;
  e.iusg = IUSG;
  e.rfrac = c.rfrac;
  e.rho = s.rho, e.cp = s.cp;
  e.phi = c.phi_slab;
  e.w_single = c.w_single, e.w_below = s.w_below, e.w_last = c.w_last;
  e.debug = s.debug;
}

// Step 13: the prefix codes of the name.
Step prefix_codes(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  PatchSourceEntry& e = source_entry;
  s.c0 = s.coded ? s.name[0] : ' ';
  s.link = s.c0 == '+';
  s.from_file = s.c0 == '#';
  s.timed = s.coded && s.name.view().substr(0, 3) == "TIM";
  s.power = s.c0 == '*';
  s.temperature = c.mphi == LBT3 || TEM;
  e.link = s.link;
  e.mask = s.c0 == '%';
  e.nocp = s.code4() == "NOCP";
  s.mulnam = 0;
  if (s.c0 == '>' || s.c0 == '$' || (s.power && !s.temperature)) {
    s.mulnam = multiplier_variable(s.name);
    if (s.mulnam == 0) {
      no_stored_variable(s.name);
    }
  }
  return Step::Go;
}

// Step 14: inter-phase connection entries ('&' and "GP12"). A DF connection goes on to step 17
// with its link store; the others end here.
Step connection(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const bool gp12 = s.code4() == "GP12";
  if (!(s.c0 == '&' || gp12)) return Step::Go;
  if (!c.connections_cleared) {
    c.connections_cleared = true;
    G12CON = G12SOR = G12CNN = G12CNE = G12CNH = G12DFN = G12DFE = G12DFH = false;
  }
  const std::string_view code = s.name.view().substr(gp12 ? 4 : 1, 3);
  if (code == "CON") {
    SETG1(G12CON, K12CON, s.cphi);
  } else if (code == "SOR") {
    SETG1(G12SOR, K12SOR, s.cphi);
  } else if (code == "CNN") {
    SETG1(G12CNN, K12CNN, s.cphi);
  } else if (code == "CNE") {
    SETG1(G12CNE, K12CNE, s.cphi);
  } else if (code == "CNH") {
    SETG1(G12CNH, K12CNH, s.cphi);
    if (s.itype == 7) K12CNH = -std::abs(K12CNH);
  } else if (code[0] == 'D') {
    const std::string_view pair = code.substr(1, 2);
    if (pair == "FN") {
      SETG1(G12DFN, K12DFN, s.cphi);
      s.df_store = KAN;
    } else if (pair == "FE") {
      SETG1(G12DFE, K12DFE, s.cphi);
      s.df_store = KAE;
    } else if (pair == "FH") {
      SETG1(G12DFH, K12DFH, s.cphi);
      s.df_store = KAH;
    } else {
      WRTX80("G12DF ERROR");
      immediate_stop();
    }
    s.rsdf = s.vphi;
    if (s.rsdf == 0.0f) return Step::NextEntry;
  } else {
    return Step::NextEntry;
  }
  return s.df_store == 0 ? Step::NextEntry : Step::Go;
}

// Step 15: an imbalance patch is only listed, with the location of its running total.
Step imbalance_patch(const SourceCall& c) {
  const SourceCall::Entry& s = c.entry;
  if (s.code4() != "IMBL") return Step::Go;
  if (NIMBPAT >= MAX_IMBAL_PATCHES) {
    WRTX40("50 imbalance patches is the limit");
    error_stop(1);
  }
  const int32_t row = ++NIMBPAT;
  const int32_t words[8] = {IREG, IXF, IXL, IYF, IYL, s.izf, s.izl, static_cast<int32_t>(s.q + 4)};
  for (int32_t col = 0; col < 8; ++col) IMBPAT[col][row] = words[col];
  if (s.izf == IZSTEP) F[s.q + 4] = 0.0f;
  return Step::NextEntry;
}

// Step 16: the geometry store of the patch type, and for a wall the distance and link stores.
void geometry(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const int32_t mphi = c.mphi;
  s.ixy0 = (IXF - 1) * NY + IYF;
  bool wall = VELCTY;
  s.wallty = false;
  s.rwrp = 1.0f;
  s.geom = s.dist = s.a_store = 0;
  const bool x_wall = VELCTY && !UVLCTY, y_wall = VELCTY && !VVLCTY,
             z_wall = VELCTY && !(WVLCTY && !PARAB);
  int32_t& geom = s.geom;
  int32_t& dist = s.dist;
  int32_t& a_store = s.a_store;
  bool& wallty = s.wallty;
  switch (s.itype) {
    case 2: geom = KXYAE, wall = x_wall; break;
    case 3: geom = KXYAW, wall = x_wall; break;
    case 4: geom = KXYAN, wall = y_wall; break;
    case 5: geom = KXYAS, wall = y_wall; break;
    case 6: geom = KXYAH, wall = z_wall; break;
    case 7: geom = KXYAL, wall = z_wall; break;
    case 8: geom = KXYVOL; break;
    case 9: geom = IAEX, wall = x_wall; break;
    case 10: geom = IANY, wall = y_wall; break;
    case 11: geom = IAHZ, wall = z_wall; break;
    case 12: geom = IVOL; break;
    case PHASEM: geom = c.km, wall = false; break;
    case RGRAD:
      if (mphi == stdvar::U1 || mphi == stdvar::U2) geom = IAEX, wall = x_wall;
      if (mphi == stdvar::V1 || mphi == stdvar::V2) geom = IANY, wall = y_wall;
      if (mphi == stdvar::W1 || mphi == stdvar::W2) geom = IAHZ, wall = z_wall;
      source_entry.rfrac = ISTOF(stdvar::R2) != 0 ? L0F(stdvar::R2) : 0;
      break;
    case BFCGRD: break;  // no geometry store
    case 17: geom = KXYAE, dist = KXYDX, a_store = KAE, wall = x_wall, wallty = true; break;
    case 18: geom = KXYAW, dist = KXYDX, a_store = KAE - NY, wall = x_wall, wallty = true; break;
    case 19: geom = KXYAN, dist = KXYDY, a_store = KAN, wall = y_wall, wallty = true; break;
    case 20: geom = KXYAS, dist = KXYDY, a_store = KAN - 1, wall = y_wall, wallty = true; break;
    case 21: geom = KXYAH, dist = KXYDZ, a_store = KAH, wall = z_wall, wallty = true; break;
    case LWALL:
      geom = s.high ? KXYAH : KXYAL, dist = KXYDZ, a_store = KAH, wall = z_wall, wallty = true;
      break;
    default: break;
  }
  WALLTY = wallty;
  if (s.c0 == '%') MSKGEO(KD7, geom, s.cphi, s.izf, s.izl);
  IGE[19] = -geom;
  source_entry.wall = wall;
  source_entry.geom = geom;
}

// The mass branch of a phase-fraction equation: CMAS into KD5 and VMAS into KD8 for ADDMAS.
void mass_sources(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  PatchSourceEntry& e = source_entry;
  const int32_t mphi = c.mphi;
  const float cmass = s.cphi, vmass = s.vphi;
  e.cphi = cmass;
  e.vphi = vmass;
  IXL = std::abs(IXL);
  int32_t ldx = 0, ldy = 0, ldz = 0;
  if (ISTLPX(cmass)) {
    const ScopedWord keep_mvar_user(MVAR, e.phi);
    const ScopedWord keep_indvar(INDVAR, mphi);
    user_field(KD5, s.ixy0, tlpx_section(cmass) + 1, s.name, false);
  } else if (s.link) {
    LNKSHF(static_cast<int32_t>(std::lround(vmass)), ldx, ldy, ldz, s.name);
    FN1(-KD5, cmass);
  } else {
    FN1(-KD5, std::fabs(cmass));
  }
  if (reuse_stored_fluxes) {
    FNPAXY2(-KSU, c.xyvel);
    return;
  }
  if (ISTLPX(vmass)) {
    const ScopedWord keep_indvar(INDVAR, mphi);
    user_field(KD8, s.ixy0, tlpx_section(vmass) + 12, s.name, true);
    if (s.geom == KD8) e.geom = c.km;
    if (cmass == FIXFLU) FN25(-KD8, 1.0f / FIXFLU);
  } else if (vmass == OPPVAL) {
    VALOPP(KD8, L0F(stdvar::P1), s.itype);
  } else if (s.link) {
    LNKVAL(s.name, ldx, ldy, ldz, KSU, KAP, c.kapdv, 0.0f);
  } else {
    FN1(-KD8, cmass == FIXFLU ? vmass / FIXFLU : vmass);
  }
  float sumso = F[s.q + 4];
  mass_source_flag = true;
  e.lastit = c.lastit && LITFLX == ITER;
  if (ASAP && LPBIT1(IREG)) {
    VRRSTR(-KD5);
    if (LCUTCL && ((s.itype >= 2 && s.itype <= 7) || (s.itype >= 17 && s.itype <= 22)))
      PBFACS(KD5, s.geom, s.itype, IXF, IXL, IYF, IYL, IZ);
  }
  ADDMAS(c.kmin, c.kmout, c.kcm, KD11, sumso);
  NAMSUB = "sodata";
  F[s.q + 4] = sumso;
  if (s.link) {
    FNSCPA(c.xyvel, 0.0f);
  } else {
    FNXYPA(c.xyvel, -KD11);
  }
}

// A '*' coefficient of a temperature: sigma*(PHI^4 - T^4) of a "*RAD" patch, or the power n (or
// 1/n after '-') named by the third character.
Step temperature_power(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const Text8& name = s.name;
  if (ISTLPX(s.cphi) || ISTLPX(s.vphi)) {
    WRTX40("TLPX not allowed for patch");
    WRTX8(name.view());
    error_stop(1);
  }
  if (name.view().substr(1, 3) == "RAD") {
    FN74(-KD8, -source_entry.phi, s.cphi, s.vphi, TEMP0);
    return Step::Go;
  }
  const char digit = name[2];
  if (digit < '0' || digit > '9') {
    WRTX40("Integer expected as third character of");
    WRTX80("patch name for a *patch: " + name.str());
    error_stop(1);
  }
  const int32_t n = digit - '0';
  if (n == 0) {
    WRTX80("A power of 1/0 is asked for by patch " + name.str());
    error_stop(1);
  }
  const float exponent = name[1] == '-' ? 1.0f / static_cast<float>(n) : static_cast<float>(n);
  FN75(-KD8, -source_entry.phi, s.cphi, s.vphi, exponent);
  return Step::Go;
}

// The radius ratio of a polar wall patch and its rotation code ("UMR", "UDR").
void polar_wall(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const std::string_view tail = s.name.view().substr(5, 3);
  if (tail == "UMR") IUSG = 1;
  if (tail == "UDR") IUSG = -1;
  source_entry.iusg = IUSG;
  if (KXYR > 0 && KXYRV > 0) {
    const int64_t last = IYL, first = IYF;
    if (s.itype == 19) s.rwrp = F[KXYRV + last] / F[KXYR + last];
    if (s.itype == 20) {
      const float r = first == 1 ? RINNER : F[KXYRV + first - 1];
      s.rwrp = r / F[KXYR + last];
    }
  }
}

// The reciprocal wall distance into KD8: 2/d, or 1/d for a velocity along the wall's normal.
// Returns that factor.
float reciprocal_wall_distance(const SourceCall& c) {
  const SourceCall::Entry& s = c.entry;
  float factor = 2.0f;
  if (c.mphi < stdvar::R1) {
    const int32_t jtype = (s.itype - 17) / 2;
    if ((jtype == 0 && UVLCTY) || (jtype == 1 && VVLCTY) || (jtype == 2 && WVLCTY)) factor = 1.0f;
  }
  if (s.dist <= 0) {
    FN1(-KD8, factor / F[int64_t{KZDZ} + IZSTEP]);
  } else if (s.high) {
    if (WVLCTY) {
      FN84(-KD8, -KXYDZG, -s.dist, 0.5f, -0.5f);
    } else {
      FN84(-KD8, -KXYDZG, -s.dist, 1.0f, -1.0f / factor);
    }
  } else {
    FN28(-KD8, -s.dist, factor);
  }
  return factor;
}

// How the user's wall coefficient (a negative coefficient, group 13) leaves the entry.
struct UserWallResult {
  bool to_value = false;    // the value field comes next, without the density step
  bool entry_ends = false;  // nothing more is done for the entry
};

// A negative wall coefficient: the user sets it at group 13 from the laminar one in KD8; fixed
// turbulence values go straight to the value field, and a wall of SAME value changes the
// neighbour link itself.
UserWallResult user_wall_coefficient(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const int32_t mphi = c.mphi;
  UserWallResult out;
  if (mphi < stdvar::R1) FN0(-KD11, -KD8);
  if (mphi >= stdvar::KE) FN26(-KD11, -s.mulm);
  if (TEM || mphi == stdvar::H1 || mphi == stdvar::H2) {
    FN27(-KD8, -s.cp);
    if (s.samhrm) FN27D(-KDSTAG, -s.rho, -s.cp);
  }
  if (s.velsam) FN27(-KDSTAG, -s.rho);
  IGE[18] = -s.dist;
  const int32_t section = tlpx_section(s.cphi) + 1;
  CO = -KD8;
  VAL = -KD11;
  GR(13, section);
  IXL = std::abs(IXL);
  if (mphi == stdvar::KE && section == source_coefficient_section(3)) {
    FN26(-KD8, -s.rho);
    out.to_value = true;
  } else if (mphi == stdvar::KE || mphi == stdvar::EP) {
    FN1(-KSU, 0.0f);
    FN1(-KAP, 1.1f * FIXVAL);
    patch_fixes_values = true;
    out.to_value = true;
  } else if (mphi < stdvar::R1 || mphi > stdvar::EP) {
    if (s.samhrm || s.velsam) {
      // A west (south) wall changes the east (north) coefficient of the cell behind it: a wall
      // cell in the first column (row) has none.
      const ScopedWord keep_ixf(IXF, s.itype == 18 ? std::max<int32_t>(IXF, 2) : IXF);
      const ScopedWord keep_iyf(IYF, s.itype == 20 ? std::max<int32_t>(IYF, 2) : IYF);
      if (!(!s.high && s.itype == LWALL)) {
        FNRSDF(-s.a_store, -KDSTAG, -KD8);
        if (step_print_words[1] && WALPRN) wall_printout(s.geom, source_entry.phi, s.rho, s.cp);
      }
      FN27(-s.a_store, -s.rho);
      if (TEM) FN27(-s.a_store, -s.cp);
      if (s.valsame) out.entry_ends = true;
    }
    if (!out.entry_ends && TEM) FN26(-KD8, -s.cp);
  }
  return out;
}

// The wall coefficient: a reciprocal distance times the laminar exchange coefficient, divided by
// the density. True when the entry ends here.
bool wall_coefficient(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const int32_t mphi = c.mphi;
  if (c.uvlpol) polar_wall(c);
  const float factor = reciprocal_wall_distance(c);
  if (s.cphi < 0.0f) {
    if (mphi > stdvar::RS) FN0(-KD11, -KD8);
    if (PBTEST(IREG)) {
      FNXYPA(PV_RCDS, -KD8);
      WALVEL(s.itype, c.phase1, s.ixy0, TLPX, IUSG, s.debug);
      FNXYPA(PV_RLVL, -KD7);
    }
  }
  if (s.samhrm || s.velsam) {
    int32_t g = s.gam;
    if (WVLCTY && !PARAB && NZ > 1 && factor == 2.0f) {
      AVGNXY(KD7, KGAM, KGAMH);
      g = KD7;
    }
    FN026(-KDSTAG, -KD8, -g);
  }
  FN26(-KD8, -s.gmlm);
  if (mphi != ILTLS) {
    if ((mphi == stdvar::H1 || mphi == stdvar::H2) && s.cphi > 0.0f) FN27(-KD8, -s.cp);
    if (!(s.cphi > 0.0f && TEM)) FN27(-KD8, -s.rho);
  }
  UserWallResult user;
  if (s.cphi < 0.0f) user = user_wall_coefficient(c);
  if (user.entry_ends) return true;
  if (user.to_value) return false;
  if (s.valsame) return true;
  if (!(s.cphi > 0.0f && (ILTLS == mphi || TEM))) FN26(-KD8, -s.rho);
  if (!ONEPHS && ILTLS != mphi && !EQUVEL && c.rfrac > 0) FN26(-KD8, -c.rfrac);
  IXL = std::abs(IXL);
  return false;
}

// The coefficient field CO in KD8 of an ordinary entry.
Step coefficient_field(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  PatchSourceEntry& e = source_entry;
  const bool wall_type = is_wall_type(s.itype);
  if (s.timed && s.cphi != 0.0f && s.vphi >= TLPX3 && s.vphi <= TLPX1) s.cphi = FIXFLU;
  e.cphi = s.cphi;
  e.vphi = s.vphi;
  if (s.c0 == '$') {
    FN2(-KD8, s.mulnam, 0.0f, s.cphi);
  } else if (s.power && !s.temperature) {
    if (s.vphi != 0.0f) FN71(-KD8, s.mulnam, s.cphi, s.vphi);
    s.vphi = 0.0f;
  } else if (s.power) {
    if (temperature_power(c) == Step::EndCall) return Step::EndCall;
  } else if (s.cphi == FIXFLU || (s.cphi == FIXVAL && !s.link)) {
    FN1(-KD8, s.cphi);
  } else if (!wall_type && !ISTLPX(s.cphi)) {
    if (s.link) {
      LNKSHF(static_cast<int32_t>(std::lround(s.vphi)), s.ldx, s.ldy, s.ldz, s.name);
      s.fixes = true;
    }
    FN1(-KD8, s.cphi);
  } else if (!wall_type) {
    CO = -KD8;
    if (s.from_file) {
      RDPFIL(c.mphi, 1, KD8, IXF, IXL, IYF, IYL, s.izf, s.izl, IZSTEP);
    } else {
      user_field(KD8, s.ixy0, tlpx_section(s.cphi) + 1, s.name, false);
    }
    IXL = std::abs(IXL);
  } else if (s.cphi == 0.0f && !s.link) {
    FN1(-KD8, 0.0f);
  } else if (wall_coefficient(c)) {
    return Step::NextEntry;
  }
  if (c.uvlpol) FN25(-KD8, s.rwrp);
  return Step::Go;
}

// The value field VAL in KD11 of an ordinary entry.
void value_field(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  const float cphi = s.cphi, vphi = s.vphi;
  if (vphi == OPPVAL) {
    VALOPP(KD11, source_entry.phi, s.itype);
  } else if (s.c0 == '>') {
    FN2(-KD11, s.mulnam, 0.0f, vphi);
  } else if (s.from_file) {
    RDPFIL(c.mphi, 2, KD11, IXF, IXL, IYF, IYL, s.izf, s.izl, IZSTEP);
  } else if (ISTLPX(vphi)) {
    VAL = -KD11;
    F[int64_t{KD11} + s.ixy0] = TLPX;
    GR(13, tlpx_section(vphi) + 12);
    if (F[int64_t{KD11} + s.ixy0] == TLPX) CHKSET(KD11 + s.ixy0, s.name);
    IXL = std::abs(IXL);
    if (cphi == FIXFLU) FN25(-KD11, 1.0f / FIXFLU);
  } else if (s.valsame && !is_wall_type(s.itype)) {
    FN0(-KD11, -source_entry.phi);
  } else if (s.link) {
    LNKVAL(s.name, s.ldx, s.ldy, s.ldz, KSU, KAP, c.kapdv, 0.0f);
  } else {
    float v = vphi;
    if (WVLCTY && moving_z_grid && KZWG > 0) v += F[int64_t{KZWG} + IZSTEP];
    if (cphi == FIXFLU) v /= FIXFLU;
    if (s.rwrp != 1.0f && s.rwrp > 0.0f) v /= s.rwrp;
    FN1(-KD11, v);
  }
}

// A wall moving along itself at u_w on a body-fitted grid pulls the fluid with mu (kappa u_w -
// du/dn) per unit area, kappa the wall's curvature along the motion (wall_curvature): a turning
// cylinder's shear mu r d(u/r)/dr. The wall coefficient gives the plain mu du/dn, and so does the
// equation rightly, the turned neighbour resolutes putting the -u/r^2 of circular flow into every
// cell's volume; the force the wall exerts, its nett source, needs the curvature part as well,
// or a turning inner cylinder reports two thirds of its torque. This slab's share of it, for a
// laminar wall of a fixed value (SAME, OPPVAL and values set in the user's ground count as at
// rest). The grid lines turn only where the direction of the motion has more than one cell: a
// one-cell wedge carries its circular flow by sources of the user's, which the wall cannot see.
float curved_wall_part(const SourceCall& c) {
  static constexpr int32_t WALL_FACE[6] = {3, 4, 1, 2, 5, 6};  // of EWALL .. LWALL
  const SourceCall::Entry& s = c.entry;
  const float wall = s.vphi;
  if (!BFC || TURBON || !s.wallty || s.high || s.link || s.from_file || s.cphi <= 0.0f) return 0.0f;
  if (wall == 0.0f || s.valsame || wall == OPPVAL || ISTLPX(wall) || s.c0 == '>') return 0.0f;
  const int32_t axis = c.mphi == stdvar::U1 || c.mphi == stdvar::U2   ? 0
                       : c.mphi == stdvar::V1 || c.mphi == stdvar::V2 ? 1
                       : c.mphi == stdvar::W1 || c.mphi == stdvar::W2 ? 2
                                                                      : -1;
  const int32_t cells_along[3] = {NX, NY, NZ};
  if (axis < 0 || cells_along[axis] < 2 || s.geom <= 0 || s.dist <= 0 || s.gmlm <= 0) return 0.0f;
  const int32_t face = WALL_FACE[s.itype - TYPE_EWALL];
  float sum = 0.0f;
  for (int32_t ix = IXF; ix <= std::abs(IXL); ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t j = int64_t{ix - 1} * NY + iy;
      const float kappa = wall_curvature(axis, face, ix, iy, IZSTEP, F[s.dist + j]);
      sum += F[s.gmlm + j] * F[s.geom + j] * kappa * wall;
    }
  return sum;
}

// The hand-over to ADDCV, and the entry's running total in its fourth word. A FIXVAL entry's total
// is what its own inflow carries in; the hold of its cells is added before the solve
// (patch_balance).
void hand_over(SourceCall& c) {
  SourceCall::Entry& s = c.entry;
  PatchSourceEntry& e = source_entry;
  const bool fixval = s.cphi == FIXVAL;
  e.fixval = fixval;
  float sumso = F[s.q + 4];
  if (fixval) {
    s.fixes = true;
    e.geom = 0;
  }
  const float kept_total = sumso;
  if (s.fixes) patch_fixes_values = true;
  const bool object_patch = ASAP && LPBIT1(IREG);
  if (object_patch) {
    VRRSTR(-KD8);
    if (LCUTCL && ((s.itype >= 2 && s.itype <= 7) || is_wall_type(s.itype)) && c.mphi != ITEM1)
      PBFACS(KD8, s.geom, s.itype, IXF, IXL, IYF, IYL, IZ);
    if (VELCTY && ISGTP5(IREG)) VRRSTR(-KD11);
  }
  const bool addflg = (!s.wallty || fixval) && GETDVL && !s.link;
  ADDCV(sumso, c.xyvel, addflg, c.kapdv);
  NAMSUB = "SODATA";
  sumso += model_source_total;
  if (!fixval) sumso += curved_wall_part(c);
  // A fixed-value entry's total is kept where its cells are given their hold.
  const bool whole = !fixval || holds_apply(c.mphi);
  if (!fixval) {
    F[s.q + 4] = sumso;
  } else if (!VELCTY) {
    if (whole) F[s.q + 4] = sumso;
  } else if (object_patch) {
    if (kept_total == 0.0f) F[s.q + 4] = sumso;
  } else if (whole || kept_total == 0.0f) {
    // A fixed velocity is put in place and its residual cleared: the clearing is the fixing's
    // own change of the residual, which the hold leaves out.
    const bool held = c.lastit && whole;
    if (held) hold_cells_begin(s.q, c.mphi, KSU);
    FN0(-e.phi, -KD11);
    FN1(-KSU, 0.0f);
    if (held) hold_cells_end(KSU);
    if (whole) F[s.q + 4] = sumso;
  }
}

// COVAL entry k of the variable, stage by stage.
Step treat_entry(SourceCall& c, int32_t k) {
  c.entry = SourceCall::Entry{};
  if (!entry_applies(c, k) || !slab_applies(c) || !source_present(c)) return Step::NextEntry;
  patch_range(c);
  select_debug(c);
  phase_stores(c);
  if (c.first_entry) first_entry_words(c);
  begin_hand_over(c);
  if (const Step s = prefix_codes(c); s != Step::Go) return s;
  if (const Step s = connection(c); s != Step::Go) return s;
  if (const Step s = imbalance_patch(c); s != Step::Go) return s;
  geometry(c);
  // Step 17: a DF connection entry ends here.
  if (c.entry.df_store != 0) {
    FN33(-c.entry.df_store, -c.entry.rsdf);
    if (c.entry.geom > 0) FN26(-c.entry.df_store, -c.entry.geom);
    return Step::NextEntry;
  }
  if (c.phieqr && c.entry.massor) {
    mass_sources(c);
    return Step::NextEntry;
  }
  if (const Step s = coefficient_field(c); s != Step::Go) return s;
  value_field(c);
  hand_over(c);
  return Step::Go;
}

}  // namespace

void SODATA(int32_t mphi, int32_t kapdv) {
  NAMSUB = "SODATA";
  SourceCall c;
  begin_call(c, mphi, kapdv);
  // The words the call changes for its own use, given back at its end (also when a stop unwinds).
  const ScopedWord keep_izstep(IZSTEP), keep_mvar(MVAR), keep_ksu(KSU), keep_facz(L0FACZ),
      keep_igsh(IGSH);
  c.izstep0 = IZSTEP, c.mvar0 = MVAR, c.facz0 = L0FACZ;
  NIMBPAT = 0;
  c.xyvel = c.phase1 ? PV_MASS : PV_MAS2;
  c.phi_slab = c.mvar0;
  forget_holds(mphi);
  const int32_t nentries = I0PHCL[mphi] / COVENT_WORDS;
  for (int32_t k = 0; k < nentries; ++k)
    if (treat_entry(c, k) == Step::EndCall) return;

  // End of the call: the patch range back to the whole slab.
  IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  IGSH = 0;
  if (c.debug) PRSLBT(c.mvar0, "phi");
  if (c.trace) BANNER(2, "SODATA", 0);
}

}  // namespace braxo
