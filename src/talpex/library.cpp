// The built-in user-routine library DORE3: its entry and exit, the dispatch of groups 1, 5, 8,
// 11, 13, 19 and 20, and the special-purpose applications.
#include "talpex/library.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "apps/application_entries.hpp"
#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_entries.hpp"
#include "control/constant_tables.hpp"
#include "control/env/absent_hooks.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "control/geometry_requests.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/fine_grid_entry.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "models/convection/compressible_flow.hpp"
#include "models/convection/convection_library.hpp"
#include "models/convection/higher_order_schemes.hpp"
#include "models/cvd/deposition.hpp"
#include "models/radiation/surface_radiation.hpp"
#include "models/patches/patch_models.hpp"
#include "models/two_phase/interphase_forces.hpp"
#include "models/two_phase/lift_force.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "rundata/fieldfile/patch_outline.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/input/q1_reread.hpp"
#include "rundata/input/residual_restart.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/diagonal_solvers.hpp"
#include "solvers/gauss_seidel.hpp"
#include "solvers/solver_state.hpp"
#include "talpex/two_phase_sources.hpp"
#include "talpex/buoyancy.hpp"
#include "models/turbulence/ke_buoyancy.hpp"
#include "models/turbulence/ke_options.hpp"
#include "models/turbulence/ke_sources.hpp"
#include "models/turbulence/wall_functions.hpp"
#include "models/builtin/mask_patches.hpp"
#include "models/builtin/moving_obstacles.hpp"
#include "models/builtin/parabolic_output.hpp"
#include "models/builtin/piston_potential_flow.hpp"
#include "models/builtin/plates_density_jumps.hpp"
#include "models/builtin/run_reset.hpp"
#include "objects/moving_blockages.hpp"
#include "talpex/print_threshold.hpp"
#include "talpex/stage_actions.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/slab/slab_combinations.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {

namespace {

// A reference to the one kept state, not a copy. group1_start_of_run writes most of it and the
// later groups only test it, so the start-of-run call must come before any other group is served.
LibraryRunState& S = library_state;

// A name shorter than the prefix gives a shorter substring and so compares unequal; no length test
// is needed. Letters after the prefix are ignored.
bool begins(const Text8& name, std::string_view prefix) {
  return name.view().substr(0, prefix.size()) == prefix;
}

// The storage number of K-pointer word w (the field functions and L0F reach the store by it).
int32_t kstore(const int32_t& w) { return NPHI4 + static_cast<int32_t>(&w - KPTR); }

// The storage word of slot k of the list LXYEA of the layout's work slabs.
int32_t& LXYEA(int32_t k) { return LB[221 + k]; }

// Relies on the numbers from U1 to W2 being one unbroken run that holds the velocities of both
// phases and nothing else.
bool is_velocity(int32_t v) { return v >= stdvar::U1 && v <= stdvar::W2; }

// ---- Group 1 --------------------------------------------------------------------------------

void mask_letters() {
  LetterMasks& m = letter_masks;
  // Emptied first, so letters collected by an earlier call do not count as already taken in the
  // loop below.
  m = LetterMasks{};
  // The loop counter is the shared word IREG itself, so routines called inside the loop can see
  // which patch is being handled. A local counter would take that from them.
  int32_t& ireg = IREG;
  for (ireg = 1; ireg <= NUMPAT; ++ireg) {
    const std::string_view name = NAMPAT[ireg].view();
    // The percent sign counts only as the first or second character, so kind and letter come from
    // the first four characters. For a name beginning "A%#B", p is 1, kind is '#' and letter is
    // 'B'.
    const std::size_t p = name.substr(0, 2).find('%');
    if (p == std::string_view::npos) continue;
    const char kind = name[p + 1];
    const char letter = name[p + 2];
    if (kind != '#' && kind != '$' && kind != '&') continue;
    // A letter already in the list is passed over, so several patches may share one mask letter.
    if (m.letters.view().find(letter) != std::string_view::npos) continue;
    LETMSK(m.letters, letter, m.pointers, MASK_LETTERS);
  }
}

// Asks for the slab stores that the settings need. A store used later under some new condition
// must be requested here under the same condition.
void group1_storage_requests() {
  if (BFC) {
    GXBFC();
    MAKE(LXYEA(4));
  }
  if (POTVEL && LSTORD(stdvar::U1)) MAKE(DXG);
  if (POTVEL && LSTORD(stdvar::V1)) MAKE(DYG);
  if (ADJEPR) MAKE(DYG);
  if (!CARTES && ANGVEL != 0.0f) MAKE(RV);
  for (int32_t k = 1; k <= 3; ++k) MAKE(LXYEA(k));
  if (BFC || KELIN == 1) MAKE(LXYEA(7));
  mask_letters();
  // The derivative work slabs are wanted if GENK is set or any one of the switches LSG(71) to
  // LSG(79) is.
  bool derivatives = GENK;
  for (int32_t k = 71; k <= 79; ++k) derivatives = derivatives || LSG[k];
  if (derivatives) {
    // A body-fitted grid takes slots 1 to 18, other grids 5 to 9. The ranges overlap slots
    // requested above, so MAKE is called more than once for some words.
    const int32_t first = BFC ? 1 : 5;
    const int32_t last = BFC ? 18 : 9;
    for (int32_t k = first; k <= last; ++k) MAKE(LXYEA(k));
  }
  // True when a phase solves for its enthalpy while its temperature setting is TLPX5 or TLPX6; one
  // such phase is enough to set NCRT.
  const bool total = (LSOLVD(stdvar::H1) && (ISTLPN(5, TMP1) || ISTLPN(6, TMP1))) ||
                     (LSOLVD(stdvar::H2) && (ISTLPN(5, TMP2) || ISTLPN(6, TMP2)));
  if (total) NCRT = 1;
}

// Uses the patch flags found by group1_start_of_run, so it depends on that call having been made
// earlier in the same run.
void group1_after_echo() {
  CHKF1(10, "dore3");
  if (S.kebuoy_found) GXKEGB();
  CHKF1(20, "dore3");
  NAMSUB = "dore3";
  if (S.fsqso_found) GXFSQS();
  if (TURBON && NMWALL > 0) GXWFUN();
  if (S.hocs_found) GXHOCS();
  if (!ONEPHS) S.wave = IVARNM("WAVE");
  if (SETBFC) GXBFGR();
  // In a parallel run one process writes the outline file.
  if (!parallel_run || parallel_process_number <= 1) GROULS();
}

// Codes are four characters wide, hence the blank ending "CVD ". A code added to the branches of
// special_applications must be added here too, or the run stops at its start.
bool known_application(const Text4& code) {
  for (std::string_view c : {"NONE", "FURN", "TRMO", "JRVA", "PVLN", "NOFU", "CONV", "CVD ", "ZIVO"})
    if (code == c) return true;
  return false;
}

// The order matters: the patch scan sets the flags that decide on GXRADI and GXHOCS, and the
// variable numbers are looked up before the tests on them. The check of NAMTLX comes last, so the
// model entries above it have already run when an unknown code stops the run.
void group1_start_of_run() {
  IXCUR = 1;
  IYCUR = 1;
  if (UWATCH && !NULLPR) WRTXU6("DORE3 OF 050802 HAS BEEN CALLED");
  MONPOL = 10;
  reset_stage_actions();
  reset_special_models();
  reset_time_step_repetition();
  if (READQ1) GXRDQ1();
  // Set ahead of Q1BLKR, which is handed this word. With DEBUG on, the value already in the word
  // is passed instead.
  if (!DEBUG) print_threshold = 1.0E-11f;
  Q1BLKR("PRT0", "PRINT0", print_threshold);
  if (BFC) GXBFC();

  S.mark = IVARNM("MARK");
  S.arrt = IVARNM("ARRT");
  S.genk = IVARNM("GENK");
  S.gnk2 = IVARNM("GNK2");
  S.mach = IVARNM("MACH");
  S.ptot = IVARNM("PTOT");
  S.vabs = IVARNM("VABS");
  // Zero means absent, so in a one-phase run these second-phase numbers read as stores that do not
  // exist.
  S.mac2 = S.pto2 = S.vab2 = 0;
  if (!ONEPHS) {
    S.mac2 = IVARNM("MAC2");
    S.pto2 = IVARNM("PTO2");
    S.vab2 = IVARNM("VAB2");
  }
  S.psiv = IVARNM("PSIV") != 0;

  // Taken by parabolic runs, and by transient runs whose CSG1 is blank. RV is requested on polar
  // grids even when IDISPA leaves GXPARA out.
  if (PARAB || (CSG1.is_blank() && !STEADY)) {
    if (!CARTES) MAKE(RV);
    if (IDISPA > 0) GXPARA();
  }

  // The flags outlive a single call, so they are cleared before the scan; otherwise a patch of an
  // earlier set could keep a model switched on.
  S.kebuoy_found = S.radi_found = S.hocs_found = S.fsqso_found = false;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const Text8& name = NAMPAT[ip];
    // The scan wants the longer prefixes KEBUOY and FSQSO, while group13 accepts KEBU and FSQS. A
    // patch named KEBU1 therefore reaches GXKEGB as a source but does not set this flag.
    if (begins(name, "KEBUOY")) {
      S.kebuoy_found = true;
    } else if (begins(name, "RADI")) {
      S.radi_found = true;
    } else if (begins(name, "HOCS")) {
      S.hocs_found = true;
    } else if (begins(name, "FSQSO")) {
      S.fsqso_found = true;
    } else if (begins(name, "KESO")) {
      // Only a check of the patch at the start; no flag is kept, because group13 recognises KESO
      // by name at each source call.
      check_ke_source_patch(name);
    }
  }
  if (S.radi_found) GXRADI(CARTES, TEMP1, DEN1, RHO1);

  S.slip = false;
  S.slpu = S.slpv = S.slpw = 0;
  if (!ONEPHS) {
    // slip asks only whether one of the three variables exists, but a number is taken only when
    // both phases solve that component. With SLPU present and variable 3 solved but not 4, slip is
    // true and slpu stays 0.
    S.slip = IVARNM("SLPU") != 0 || IVARNM("SLPV") != 0 || IVARNM("SLPW") != 0;
    if (S.slip) {
      if (LSOLVD(3) && LSOLVD(4)) S.slpu = IVARNM("SLPU");
      if (LSOLVD(5) && LSOLVD(6)) S.slpv = IVARNM("SLPV");
      if (LSOLVD(7) && LSOLVD(8)) S.slpw = IVARNM("SLPW");
    }
    if (CPIP != 0.0f) GXINTP();
    if (CLIFT != 0.0f) GXLIFT();
  }
  if (FDFSOL) GXFDFS();
  if (S.hocs_found) GXHOCS();
  // Each flag makes its own call, so with both set GXNOX is entered twice here, as at the other
  // places with this pair.
  if (NOX1) GXNOX();
  if (NOX2) GXNOX();
  if (JMPBCK) RSTRCT();
  if (CHMKIN) GXCHKI();
  if (S.arrt != 0) GXARRT();

  // Kept for the whole run: group13 and end_of_iteration test this flag rather than TMP1.
  S.mixture_fraction_chemistry = ISTLPN(9, TMP1) || ISTLPN(10, TMP1);
  if (S.mixture_fraction_chemistry) {
    if (ISTLPN(9, TMP1)) {
      // A PRESS0 of 202650 gives CHSOC = 2. It is set before GXCHKI is entered; the TLPX10 choice
      // goes straight to GXSCRI.
      CHSOC = PRESS0 / 101325.0f;
      GXCHKI();
    }
    GXSCRI();
  }

  // Decides whether DORE3 enters special_applications at the end of a call. NONE is in the table
  // of known codes, so it has to be excluded separately.
  S.special_work = WALPRN || YPLS || S2SR || CSG[3] == "FGEM" ||
                   (known_application(NAMTLX) && !(NAMTLX == "NONE"));
  S.piston_repetition_guard = false;

  // Any code outside the table stops the run, also when other switches ask for the exit work.
  if (!known_application(NAMTLX)) {
    WRSTAR();
    WRBLNK();
    const std::string text = "Stop because " + NAMTLX.str() + " is not known to DORE3 ";
    WRTX40(text);
    WRTXU6(text);
    error_stop(1);
  }
  // Special work asked for by switches alone, with NAMTLX at NONE, is not announced.
  if (S.special_work && !(NAMTLX == "NONE") && !NULLPR)
    WRTX40("Special TALPEX " + NAMTLX.str() + " is in use");
}

// Any section other than the two named repeats the whole start-of-run work and so resets the kept
// state.
void group1() {
  if (ISC == START_SECOND_STORAGE) {
    group1_storage_requests();
  } else if (ISC == START_AFTER_ECHO) {
    group1_after_echo();
  } else {
    group1_start_of_run();
  }
}

// ---- Group 5: z-grid spacing ------------------------------------------------------------------

void group5() {
  // With XULAST = 2 and DZW1 = 0.1 the step becomes 0.2. If AZDZ is neither special value, DZ
  // keeps what it held, and the slab store is filled from it in each case.
  if (ISTLPN(1, AZDZ)) DZ = XULAST * DZW1;
  if (ISTLPN(2, AZDZ)) DZ = YVLAST * DZW1;
  FN1(kstore(KXYDZ), DZ);
}

// ---- Group 8: terms and devices ---------------------------------------------------------------

void compressible_faces() {
  // Bracketed by CHKF1 at both ends, which run even when the flow is not compressible or INDVAR is
  // no velocity.
  CHKF1(881, "dore3");
  if (COMPRS && is_velocity(INDVAR)) {
    const int32_t p = stdvar::P1;
    // The two calls pass the same pair of pressure fields in opposite order, the neighbour first
    // for KD11 and second for KD12. Swapping them would exchange the two faces' treatment.
    if (NDIREC == 3 && (INDVAR == stdvar::U1 || INDVAR == stdvar::U2)) {
      GXCMPR(kstore(KD11), LNEGE(p), p, 1.4f);
      GXCMPR(kstore(KD12), p, LNEGE(p), 1.4f);
    } else if (NDIREC == 1 && (INDVAR == stdvar::V1 || INDVAR == stdvar::V2)) {
      GXCMPR(kstore(KD11), LNEGN(p), p, 1.4f);
      GXCMPR(kstore(KD12), p, LNEGN(p), 1.4f);
    } else if (INDVAR == stdvar::W1 || INDVAR == stdvar::W2) {
      // For the W velocities one store, KD2, serves both directions, so NDIREC alone decides which
      // pressure comes first.
      if (NDIREC == 5) GXCMPR(kstore(KD2), LNEGH(p), p, 1.4f);
      if (NDIREC == 6) GXCMPR(kstore(KD2), p, LNEGH(p), 1.4f);
    }
  }
  CHKF1(882, "dore3");
}

// The library's whole-field solvers: a solver that has run hands its solution back (USER true).
void solver_hook() {
  bool solved = false;
  // This solver is for whole-field solution only, so slab-wise solution skips it even when CSG(3)
  // names it.
  if (!SLBSOL && CSG[3] == "GAUS") {
    GXGAUS(OVRRLX, LITER[INDVAR], IXMON, IYMON, IZMON, ENDIT[INDVAR], XCYCLE, LUPRT, LUSCRN);
    solved = true;
  }
  // Cleared after GXGAUS and before GXCHKI. The last line only ever raises USER, so a true value
  // set inside GXCHKI would reach the caller.
  USER = false;
  const bool listed = INDVAR == stdvar::P1 || INDVAR == stdvar::U1 || INDVAR == stdvar::V1 ||
                      INDVAR == stdvar::W1 || (INDVAR >= ICNGRB && INDVAR <= ICNGRC);
  if (!listed && CHMKIN) GXCHKI();
  if (listed) {
    // Slab-wise solution hands over one slab, whole-field solution all NZ of them.
    int32_t nx = NX, ny = NY, count = SLBSOL ? 1 : NZ;
    if (CSG[3] == "CGGR") {
      GXCGGR(nx, ny, count);
      solved = true;
    } else if (CSG[3] == "CRGR") {
      GXCRGR(nx, ny, count);
      solved = true;
    }
  }
  if (solved) USER = true;
}

// The added-term cases pair a setting with its direction and phase: the X terms work with XULAST
// and XRAT, the Y terms with YVLAST and YRAT, and the phase picks W1 or W2.
void group8() {
  switch (ISC) {
    case TERMS_ADDED_EAST_2:
      if (ISTLPN(1, U2AD)) GXPVAD(XULAST, XRAT, kstore(KXYXU), stdvar::W2, 'X');
      break;
    case TERMS_ADDED_NORTH_1:
      if (ISTLPN(1, V1AD)) GXPVAD(YVLAST, YRAT, kstore(KXYYV), stdvar::W1, 'Y');
      break;
    case TERMS_ADDED_NORTH_2:
      if (ISTLPN(1, V2AD)) GXPVAD(YVLAST, YRAT, kstore(KXYYV), stdvar::W2, 'Y');
      break;
    // These sections have no work, but they must stay listed: without their own cases they would
    // fall to the default and add the section 1 term.
    case TERMS_ADDED_HIGH_1:
    case TERMS_ADDED_HIGH_2:
    case TERMS_AFTER_FLUXES:
    case TERMS_CONVECTION_NEIGHBOURS:
    case TERMS_CORRECTION_COEFFICIENTS:
    case TERMS_ASSEMBLY:
      break;
    case TERMS_CONVECTION:
      compressible_faces();
      break;
    case TERMS_DIFFUSION:
    case TERMS_DIFFUSION_NEIGHBOURS:
    case TERMS_CORRECTIONS:
      if (CHMKIN) GXCHKI();
      break;
    case TERMS_SOURCES:
      if (FDFSOL) GXFDFS();
      if (CHMKIN) GXCHKI();
      break;
    case TERMS_SOLVE:
      solver_hook();
      break;
    default:  // section 1 and any section outside 1..16
      if (ISTLPN(1, U1AD)) GXPVAD(XULAST, XRAT, kstore(KXYXU), stdvar::W1, 'X');
      break;
  }
}

// ---- Group 11: initial values -----------------------------------------------------------------

void group11() {
  // A patch with none of these prefixes gets nothing from the library at this group.
  if (begins(CURPAT, "IBFC")) {
    GXBFC();
  } else if (begins(CURPAT, "INIPOL")) {
    GXIPOL();
  }
  if (CHMKIN && begins(CURPAT, "ICHEMK")) GXCHKI();
}

// ---- Group 13: sources ------------------------------------------------------------------------

// VAL = 0.25*G^2*VIST^2/(KE + TINY) over the patch range, times FONE for IENUTA 3 and 4.
void kech_source() {
  // With G = 2, VIST = 0.5 and KE = 1 the value is 0.25 * 4 * 0.25 = 0.25; a FONE of 0.8 brings it
  // to 0.2. TINY keeps the division defined where KE is zero.
  const int32_t lv = L0F(VAL), lg = L0F(GEN1), lt = L0F(VIST), lk = L0F(stdvar::KE);
  const int32_t fone = IVARNM("FONE");
  // Zero stands for no factor. It also covers a run that has no variable FONE, where the source is
  // formed undamped and without a message.
  const int32_t lf = (IENUTA == 3 || IENUTA == 4) && fone > 0 ? L0F(fone) : 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      // Cells count from 1, column by column: with NY = 10, ix = 3 and iy = 4 give 24. The product
      // is taken in 64 bits so that it cannot overflow a 32-bit word.
      const int64_t c = int64_t{ix - 1} * NY + iy;
      const float g = F[lg + c];
      const float t = F[lt + c];
      float v = 0.25f * g * g * t * t / (F[lk + c] + TINY);
      if (lf > 0) v *= F[lf + c];
      F[lv + c] = v;
    }
  }
}

// VAL = -0.995*W*density at the outlet, both from the upstream (low) slab.
void outlet_source() {
  // A body-fitted grid needs a variable named WCRT here, since the number found goes to L0F
  // without a test.
  const int32_t w = BFC ? IVARNM("WCRT") : stdvar::W1;
  // The first slab has no slab below it, so its own velocity and density are used there.
  const bool has_low = IZSTEP > 1;
  const int32_t lw = has_low ? L0F(LNEGL(w)) : L0F(w);
  // A positive DEN1 is a variable number and goes through L0F; KRHO1 and KRHO1L are used as
  // locations directly. Velocity and density should come from the same slab.
  const int32_t lr = DEN1 > 0 ? (has_low ? L0F(LNEGL(DEN1)) : L0F(DEN1))
                              : (has_low && KRHO1L > 0 ? KRHO1L : KRHO1);
  const int32_t lv = L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = int64_t{ix - 1} * NY + iy;
      // With W = 2 and a density of 1.2 the value is -2.388.
      F[lv + c] = -0.995f * F[lw + c] * F[lr + c];
    }
  }
}

// The rotating-frame sources are formed for polar and body-fitted grids only; the value the
// patch leaves to the library would otherwise stop the run as a special value nobody set.
[[gnu::cold, noreturn]] void rotating_patch_on_cartesian_grid(const Text8& patch) {
  // The function is declared noreturn, so error_stop has to end the run; group13 has nothing to
  // fall back on after this call.
  begin_stop_message();
  WRTX80("Patch " + std::string(patch.trimmed()) +
         ": the rotating-frame sources of a ROTA patch act on polar");
  WRTX80("and body-fitted grids only; this grid is Cartesian (CARTES T, BFC F).");
  WRTX80("On a Cartesian grid the Coriolis force is CORIOL (2 x the rotation rate).");
  error_stop(1);
}

// At most one branch of the chain runs for a patch. A prefix whose extra condition fails drops to
// the later tests, so a KECH patch at any section but value 4 gets nothing. A new prefix must be
// placed with the shorter ones, such as NE, in mind.
void group13() {
  // Done ahead of the patch tests and whatever the patch is called. PVLN and JRVA leave out SWRFAN
  // but still enter GXFIRS.
  if (ASAP) {
    if (!(NAMTLX == "PVLN") && !(NAMTLX == "JRVA")) SWRFAN();
    GXFIRS();
  }
  const Text8& p = CURPAT;
  // The first character is free: XPOL and YPOL both match. On a Cartesian grid such a name goes on
  // to the tests below.
  const bool chars_2_to_4_pol = p.view().substr(1, 3) == "POL";
  if (begins(p, "DENDIF") && INDVAR >= stdvar::U1 && INDVAR <= stdvar::W2) {
    DENDIF();
  } else if (begins(p, "KESO")) {
    GXKESO(VIST, LEN1, VISL, FIXVAL);
  } else if (begins(p, "KEBU")) {
    GXKEGB();
  } else if (begins(p, "RNGM") && INDVAR == stdvar::EP) {
    GXRNGM(VIST, LEN1, FIXFLU);
  } else if (begins(p, "KECH") && ISC == source_value_section(4) && INDVAR == stdvar::EP) {
    kech_source();
  } else if (begins(p, "TSKE") && IENUTA == 7) {
    GXTSKE(VIST, LEN1, FIXFLU);
  } else if (begins(p, "EYAP") && ILTLS > 0) {
    GXEYAP();
  } else if (begins(p, "BUOY")) {
    GXBUOY(BFC, CARTES, PARAB, DEN1, DEN2);
  } else if (begins(p, "CLDA")) {
    GXCLDA();
  } else if (begins(p, "HOCS")) {
    GXHOCS();
  } else if (begins(p, "OUTL") && INDVAR == stdvar::P1 && ISC == source_value_section(1)) {
    outlet_source();
  } else if (begins(p, "NE")) {
    GXNEPA(p.view());
  } else if (chars_2_to_4_pol && !CARTES) {
    GXPOLR(p.view());
  } else if (begins(p, "PROF")) {
    GXPROF(DEN1, RHO1, FIINIT[stdvar::H1]);
  } else if (begins(p, "RADI")) {
    GXRADI(CARTES, TEMP1, DEN1, RHO1);
  } else if (begins(p, "ROTA") && !GCV && (BFC || !CARTES)) {
    GXROTA(BFC, NX);
  } else if (begins(p, "ROTA") && !GCV && ISC >= SOURCE_VALUE) {
    // Reached only on a Cartesian grid that is not body-fitted, as the branch above takes the
    // others. Sections before the value sections pass without a stop.
    rotating_patch_on_cartesian_grid(p);
  } else if (begins(p, "BFC")) {
    GXBFC();
  } else if (begins(p, "TIM") && TIMA != 0.0f) {
    GXTIM();
  } else if (begins(p, "FDF")) {
    GXFDFS();
  } else if (begins(p, "CHSO") && !S.piston_repetition_guard) {
    GXCHSO(TEMP1);
  } else if (begins(p, "FSQS")) {
    GXFSQS();
  } else if ((begins(p, "CKWAL") || begins(p, "CHEMID") || begins(p, "CHEMK") ||
              begins(p, "NOCPCK")) &&
             CHMKIN) {
    GXCHKI();
  } else if (begins(p, "SCRS") && S.mixture_fraction_chemistry) {
    GXSCRI();
  } else if (!ONEPHS) {
    if (begins(p, "LATG")) {
      GXLATG();
    } else if (begins(p, "LESO")) {
      GXLESO("SOUTH");
    } else if (begins(p, "SHSO")) {
      GXSHSO(INTFRC, LEN1);
    } else if (begins(p, "IPST")) {
      // The range test guards the index into CINT; an INDVAR outside the table passes 0 instead.
      GXIPST(INTFRC, INDVAR >= 1 && INDVAR <= MAX_NPHI ? CINT[INDVAR] : 0.0f, p.view());
    } else if (begins(p, "INTP") && CPIP != 0.0f && ISC == source_value_section(4)) {
      GXINTP();
    } else if (begins(p, "LIFT") && CLIFT != 0.0f && ISC == source_value_section(4)) {
      GXLIFT();
    } else if (begins(p, "KEDI")) {
      GXDISP();
    }
  }
  // Outside the chain, so it runs at each source call, after the patch's own branch if there was
  // one.
  if (NOX1) GXNOX();
  if (NOX2) GXNOX();
}

// ---- Group 19: stages of the cycle ------------------------------------------------------------

void start_of_step() {
  // The grid is moved first, so the obstacle, porosity and piston steps that follow work after
  // that change.
  if (MOVBFC) GXBFGR();
  if (IPORIB == 1 || IPORIB == 2) GXMOBS();
  // DYG is a slab store: the current slab of the east-area porosity scales it.
  if (ADJEPR && KXYDYG > 0 && EPOR > 0) MULNXY(L0F(DYG), L0F(EPOR));
  if (W1AD != 0.0f && AZW1 != 0.0f) GXPIST(ISTEP, NZ, TIM, DT, ISWEEP, LSWEEP, NPRINT, NTPRIN);
  // Tested after GXPIST, so the guard is read as that call leaves it. While a step is being
  // repeated the reset is skipped.
  if (RESET && !S.piston_repetition_guard) GXRSET();
}

void end_of_iteration() {
  // Left out on the first sweep. GXPOTC only ever follows GXPOTV in the same call and is never
  // entered alone.
  if (POTVEL && ISWEEP != 1) {
    GXPOTV(EPOR, NPOR, HPOR, NZ, DZG, BFC);
    if (POTCMP) GXPOTC(EPOR, NPOR, HPOR, PORIA, PORIB, NZ);
  }
  if (S.psiv) GXPSIV(BFC);
  if (FDFSOL) GXFDFS();
  if (CHMKIN) GXCHKI();
  // The generation times the turbulent viscosity, where a store asks for it.
  auto generation_product = [](int32_t store, int32_t generation) {
    // A number of 0 means the store is absent, and returning here keeps L0F from being asked for
    // it or for its generation.
    if (store <= 0) return;
    const int32_t ly = L0F(store), lg = L0F(generation), lt = L0F(VIST);
    for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{ly} + i] = F[int64_t{lg} + i] * F[int64_t{lt} + i];
  };
  // Both generations are multiplied by the same VIST; GNK2 has no viscosity of its own.
  generation_product(S.genk, GEN1);
  generation_product(S.gnk2, GEN2);
  if (S.mixture_fraction_chemistry) GXSCRI();
  // Parabolic runs do this at the end of the iteration, the others at the end of the slab.
  if (PARAB) stage_mach_and_slip();
}

void group19() {
  // A section outside the stage range is treated as the start of a step, which the default case
  // serves.
  const int32_t section =
      ISC >= STAGE_STEP_START && ISC <= STAGE_SLAB_ITERATION ? ISC : STAGE_STEP_START;
  switch (section) {
    case STAGE_SWEEP_START:
      if (MOVBFC) GXBFGR();
      if (JMPBCK) RSTRCT();
      if (CHMKIN) GXCHKI();
      break;
    case STAGE_SLAB_START:
      // The pressure-dependent porosity changes the areas and volumes of a body-fitted grid.
      if (IPORIA != 0) {
        // The porosity change must come before the BGEOM calls, which renew the geometry that
        // depends on it.
        GXPORA(PORCHG);
        if (BFC) {
          BGEOM(1);
          BGEOM(2);
        }
      }
      // Looked up again at each slab start, because the location belongs to the current slab.
      if (S.mark != 0) S.mark_slab = L0F(S.mark);
      break;
    case STAGE_ITERATION_START:
      // The kept flag saves scanning the patch names again at each iteration.
      if (S.kebuoy_found) GXKEGB();
      if (TURBON && NMWALL > 0) GXWFUN();
      if (!ONEPHS) stage_mixture_velocity();
      if (NOX1) GXNOX();
      if (NOX2) GXNOX();
      break;
    case STAGE_ITERATION_END:
      end_of_iteration();
      break;
    case STAGE_SLAB_END:
      if (PARAB) {
        if (IDISPA > 0) GXPARA();
      } else {
        if (ISWEEP == LSWEEP) GXARRT();
        stage_mach_and_slip();
      }
      if (NOX1) GXNOX();
      if (NOX2) GXNOX();
      stage_sweep_dumps();
      break;
    case STAGE_SWEEP_END:
      stage_finish_of_sweep();
      break;
    case STAGE_STEP_END:
      stage_finish_of_step();
      break;
    case STAGE_AFTER_COEFFICIENTS:
      // An absent variable has number 0, so without the test on INDVAR a call with INDVAR = 0
      // would match a missing FSQ.
      if (S.fsqso_found && INDVAR != 0 && INDVAR == IVARNM("FSQ")) GXFSQS();
      break;
    case STAGE_AFTER_CORRECTIONS:
      if (CHMKIN) GXCHKI();
      break;
    case STAGE_SLAB_ITERATION:
      if (!ONEPHS) {
        if (CPIP != 0.0f) GXINTP();
        if (CLIFT != 0.0f) GXLIFT();
      }
      break;
    default:
      start_of_step();
      break;
  }
}

// ---- Group 20: settings echo ------------------------------------------------------------------

void group20() {
  std::array<int32_t, ECHO_GROUPS> switches{};
  switches.fill(ECHO ? 1 : 0);
  // Group 1 is echoed even with ECHO off: the switches are then 1, 0, 0 and so on.
  switches[0] = 1;
  ECHSEL(switches);
}

// ---- Exit ---------------------------------------------------------------------------------------

void special_applications() {
  if (S2SR) {
    bool radcvd = false;
    SPDGTL("CVD", "RADCVD", radcvd);
    const int32_t tem1 = IVARNM("TEM1");
    // At the laminar Prandtl property call only TEM1 goes on to the radiation model; calls for
    // other variables are skipped. At all other call points the model is entered whatever INDVAR
    // is.
    const bool property_call_of_other =
        IGR == GROUP_PROPERTIES && ISC == PROPERTY_LAMINAR_PRANDTL && INDVAR != tem1;
    if (!property_call_of_other) {
      if (radcvd) {
        GXS2SR_CVD();
      } else {
        GXS2SR();
      }
    }
  }
  // At most one application runs, since NAMTLX holds one code. The fine-grid test after the chain
  // is separate and may act along with it.
  if (NAMTLX == "FURN") FURNGR();
  else if (NAMTLX == "TRMO") TRMOGR();
  else if (NAMTLX == "JRVA") JRVAGR();
  else if (NAMTLX == "PVLN") PVLNGR();
  else if (NAMTLX == "NOFU") NOFUGR();
  else if (NAMTLX == "CONV") GXCONVEC();
  else if (NAMTLX == "CVD ") GXCVD();
  else if (NAMTLX == "ZIVO") SPPDSP();
  if (CSG[3] == "FGEM") GXFGEM();
}

}  // namespace

void DORE3() {
  // Worked out once at entry, so the closing banner pairs with the opening one even if FLAG or the
  // sweep window changes during the call.
  const bool debug = (DBTLPX && sweep_debug_window) || FLAG;
  if (debug) {
    WRBLNK();
    BANNER(1, "grex", 50802);
    recio::write_list(14, {"entry to  grex for: igr,isc,indvar ", IGR, ISC, INDVAR});
  }
  NAMSUB = "DORE3";
  // Each number takes two places, right-justified: group 8 section 14 gives "G 8S14".
  NAMFUN = recio::format_text("('G',I2,'S',I2)", {IGR, ISC});

  if (IGR == GROUP_STAGES) {
    group19();
  } else if (IGR == GROUP_SOURCES) {
    group13();
  } else {
    switch (IGR) {
      case 5: group5(); break;
      case 8: group8(); break;
      case 11: group11(); break;
      case 20: group20(); break;
      // These groups have no work of their own but still reach the exit work below. Left out of
      // the list they would fall to the default and run group 1, resetting the kept state.
      case 2: case 3: case 4: case 6: case 7: case 9: case 10: case 12: case 14: case 15:
      case 16: case 17: case 18: case 21: case 22: case 23: case 24:
        break;
      default:  // group 1 and any group outside 1..24
        group1();
        break;
    }
  }

  // Tested after the dispatch, so a flag set by group 1 in this same call already takes effect.
  if (S.special_work) special_applications();
  NAMSUB = "dore3";
  if (debug) BANNER(2, "dore3", 50802);
}

}  // namespace braxo
