// Method entry and start checks of the multi-block method.
#include "multiblock/method_entry.hpp"

#include <cmath>
#include <string>

#include "control/setup_switches.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "solvers/solver_state.hpp"
#include "multiblock/assembly_hooks.hpp"
#include "multiblock/link_setup.hpp"
#include "multiblock/solution_driver.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/nonorthogonal_coefficients.hpp"
#include "multiblock/sliding_block.hpp"
#include "multiblock/stage_services.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

// Turns the current call point, read once as group IGR and section ISC, into one step of the
// method; a pair that matches no branch does nothing. The start-storage call runs MBSTRT, whose
// switches the later branches read, and the call after the echo runs MBWORK and then DCLINK.
// Within the cycle, convection, diffusion and solve sections hand INDVAR and IZSTEP on to their
// routines. The flags mb_convection_a and mb_convection_b are lent to MBFCNV and MBCOEF and
// dropped again after the coefficients. FIRST1 and FIRST2 are raised at the start and again at
// each sweep start.
void GXUNST() {
  const int32_t igr = IGR, isc = ISC;
  if (igr == GROUP_START && isc == START_STORAGE) {
    MBSTRT();
    FIRST1 = FIRST2 = true;
    mb_pot = IVARNM("POT") > 0;
  } else if (igr == GROUP_START && isc == START_AFTER_ECHO) {
    MBWORK();
    DCLINK();
  } else if (igr == GROUP_TERMS && isc == TERMS_CONVECTION) {
    CHKF1(1, "gxunst");
    MBFCNV(INDVAR, IZSTEP, mb_convection_a);
    CHKF1(2, "gxunst");
  } else if (igr == GROUP_TERMS && isc == TERMS_DIFFUSION) {
    MBCOEF(INDVAR, IZSTEP, mb_convection_b);
  } else if (igr == GROUP_TERMS && isc == TERMS_SOLVE) {
    SOLVUN();
    USER = true;
  } else if (igr == GROUP_PROPERTIES &&
             (isc == PROPERTY_SPECIFIC_HEAT_1 || isc == PROPERTY_SPECIFIC_HEAT_2)) {
    if (mb_cp_made && (INDVAR == ITEM1 || INDVAR == ITEM2)) CPSTOR(isc, IZSTEP);
  } else if (igr == GROUP_STAGES && isc == STAGE_STEP_START) {
    if (SLIDE && ISTEP > 1) SLDLNK();
    // The switch is cleared by switches() on a grid that is not body-fitted, so UNNTCF is not
    // reached there. With MOVBFC it runs at every step start, otherwise in the first step alone.
    if (mb_lsg[4] && (ISTEP == 1 || MOVBFC)) UNNTCF();
  } else if (igr == GROUP_STAGES && isc == STAGE_SWEEP_START) {
    FIRST1 = FIRST2 = true;
  } else if (igr == GROUP_STAGES && isc == STAGE_ITERATION_START) {
    AUTDTF(INDVAR, IZSTEP);
  } else if (igr == GROUP_STAGES && isc == STAGE_SWEEP_END) {
    if (mb_pot) POTGRD(IVARNM("POT"));
  } else if (igr == GROUP_STAGES && isc == STAGE_AFTER_COEFFICIENTS) {
    mb_convection_a = mb_convection_b = false;
  }
}

namespace {

// The component variable of a name, or of the name with "%" as its fourth character.
int32_t component(const char* name) {
  const int32_t n = IVARNM(name);
  // Callers take zero or less as absent, so the result of the second look-up is passed on
  // unchecked.
  return n > 0 ? n : IVARNM(std::string(name) + "%");
}

std::string name_of(int32_t n) { return std::string(NAME[n].trimmed()); }

// Step 3: the grid-direction velocity of each cell-centred component.
void velocity_checks() {
  // Ties a component's shared variable number, held by reference, to the grid velocity it needs
  // (variable 3 to 8). The x flag marks the two U pairs, which are excused when NX is 1.
  struct Pair {
    int32_t& component;
    const char* name;
    int32_t grid;
    bool x;
  };
  NUC1 = component("UC1"), NUC2 = component("UC2"), NVC1 = component("VC1");
  NVC2 = component("VC2"), NWC1 = component("WC1"), NWC2 = component("WC2");
  Pair pairs[] = {{NUC1, "UC1", 3, true}, {NUC2, "UC2", 4, true}, {NVC1, "VC1", 5, false},
                  {NVC2, "VC2", 6, false}, {NWC1, "WC1", 7, false}, {NWC2, "WC2", 8, false}};
  for (const Pair& p : pairs) {
    if (p.component <= 0) continue;
    const int32_t g = p.grid;
    const std::string gname = name_of(g).empty() ? "U1" : name_of(g);
    // Odd variables are phase 1 and even ones phase 2: 3 gives U1, 6 gives V2.
    const std::string gn = std::string(1, "UUVVWW"[g - 3]) + (g % 2 == 1 ? "1" : "2");
    if (LSTORD(g)) IPRN[g] = 2;
    const bool applies = !p.x || NX > 1;
    // The stop does not return, so past this point a velocity that applies is known to be stored.
    if (applies && !LSTORD(g)) {
      multiblock_stop({"ERROR !!! In CCM- or MBFGE- method " + gn,
                       "  have to be stored, if " + std::string(p.name) + " is stored.", "  RUN terminated !!!"});
    }
    if (applies && !LSOLVD(g)) {
      for (const std::string& line : {"WARNING!!! In CCM- or MBFGE- method " + gn,
                                      "  have to be solved, if " + std::string(p.name) + " is solved.",
                                      "  Solution for " + gn + " is allowed."}) {
        WRTX40(line);
      }
      // ISLN holds its settings as factors of a product. A zero word is taken as 1 first, since 0
      // times 21 would stay 0: 0 becomes 21 and 5 becomes 105.
      ISLN[g] = (ISLN[g] == 0 ? 1 : ISLN[g]) * 21;
    }
    if (p.x && NX == 1 && LSTORD(g)) {
      WRTX40("WARNING !!! In CCM- or MBFGE- method " + gn);
      WRTX40(" is redundant if NX=1 and " + std::string(p.name) + " is stored.");
    }
    // Takes out the whole-field factor that whole_field_solution multiplies in, so 105 goes back
    // to 21. That routine skips variables 3 to 8, so the factor is not put back there.
    if (LSWHF(g)) ISLN[g] /= 5;
  }
}

// Step 4: every other solved variable whole-field when NZ > 1.
void whole_field_solution() {
  if (NZ <= 1) return;
  bool changed = false;
  for (int32_t n = 1; n <= NPHI; ++n) {
    // The grid velocities 3 to 8 are left out because velocity_checks has already settled their
    // ISLN.
    if (!LSOLVD(n) || LSWHF(n) || (n >= 3 && n <= 8)) continue;
    if (!changed) {
      WRTX40("WARNING !!!    In CCM- or MBFGE method");
      WRTX40(" all variables should be solved in the");
      WRTX40(" Whole-Field manner, so ...");
      changed = true;
    }
    ISLN[n] *= 5;
    print_formatted("(3X,A,A4)", {"Whole-Field solution allowed for ", NAME[n].str()});
  }
  // Set even when no variable was changed, as variable 1 may have been whole-field from the input.
  WHOLEP = LSWHF(1);
  if (changed) {
    int32_t count = 0;
    bool any = false;
    for (int32_t n = 1; n <= NPHI; ++n) {
      if (LSOLVD(n) && LSWHF(n)) {
        any = true;
        if (n > 1) ++count;
      }
    }
    // Variable 1 is not counted, but the result is at least 1: whole-field variables 1, 14 and 16
    // give 2, and variable 1 alone also gives 1.
    NHOLEF = std::max(count, 1);
    WHOLEF = any;
  }
}

// Must run before scheme_block, which reads the copy mb_lsg[7].
void switches() {
  for (int32_t k = 1; k <= 50; ++k) mb_lsg[k] = LSG[k];
  const bool polar = !BFC && !CARTES;
  mb_lsg6 = LSG[6] || polar;
  mb_lsg12 = (LSG[10] || LSG[8]) && LSG[12];
  // Values above 0 and up to 1 are kept; the rest fall back to 0.5, so 1.0 stays 1.0 while 0.0 and
  // 1.5 become 0.5.
  mb_velocity_relaxation = RSG[1] <= 0.0f || RSG[1] > 1.0f ? 0.5f : RSG[1];
  mb_false_step_factor = mb_lsg6 ? 0.1f : 0.25f;
  mb_option = ISG[1];
  if (!BFC) mb_lsg[3] = mb_lsg[4] = false;
  NONORT = false;
}

// Compares six characters, blanks included, so the shorter names match only when padded. The codes
// 1 to 4 are those scheme_entries also stores in ISCHM; -1 means an unknown word.
int32_t scheme_code(std::string_view word) {
  if (word.substr(0, 6) == "MINMOD") return 1;
  if (word.substr(0, 6) == "SUPERB") return 2;
  if (word.substr(0, 6) == "SMART ") return 3;
  if (word.substr(0, 6) == "QUICK ") return 4;
  return -1;
}

// Step 6: the Q1 scheme block.
void scheme_block() {
  SCHON = false;
  if (!mb_lsg[7]) return;
  int32_t status = 0;
  Q1FIND("SCHMBEGIN", status);
  if (status != 0) return;
  SCHON = true;
  // Cleared once the block is found, so variables it does not name end at 0. Without a block ISCHM
  // is left as it was.
  for (int32_t n = 1; n <= NPHI; ++n) ISCHM[n] = 0;
  for (;;) {
    Q1LINE("SCHMEND", status);
    if (status != 0) break;
    // Blanked afresh for each line, so no characters carry over from the line before.
    char name[4] = {' ', ' ', ' ', ' '};
    char scheme[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    if (!Q1VALC(1, "VARNAM", name) || !Q1VALC(3, "SCHEME", scheme)) continue;
    const int32_t n = IVARNM(std::string_view(name, 4));
    // An unknown or unstored variable is passed over silently here, whereas a bad number in a
    // SCHEME entry stops the run.
    if (n <= 0 || !LSTORD(n)) continue;
    const int32_t code = scheme_code(std::string_view(scheme, 6));
    if (code > 0) ISCHM[n] = code;
  }
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Step 7: the named-data set "SCHEME".
void scheme_entries() {
  if (NUMBLK <= 0) return;
  for (int32_t e = 1; e <= NSPDAT; ++e) {
    const std::string_view entry = SPEDAT[e].view();
    if (entry.substr(0, 10) != "SCHEME    ") continue;
    note_named_data_read(e);
    SCHON = true;
    const char v1 = entry[15], v2 = entry[16];
    // Both characters must be digits: "07" gives 7, but a blank before the 7 gives -1 and the stop
    // below.
    const int32_t n = digit(v1) && digit(v2) ? 10 * (v1 - '0') + (v2 - '0') : -1;
    if (n < 1 || n > NPHI) {
      multiblock_stop({"ERROR !!! SCHEME entry names no variable", std::string(" item ") + std::string(entry.substr(10, 15)),
                       "  Aborted from MBSTRT !!!"});
    }
    const char s1 = entry[32], s2 = entry[33];
    int32_t scheme = -1;
    // Unlike the variable number, a scheme number may stand as one digit in the second place.
    if (digit(s1) && digit(s2)) scheme = 10 * (s1 - '0') + (s2 - '0');
    else if (digit(s2)) scheme = s2 - '0';
    // Translates the entry's number to the codes of scheme_code. Other numbers leave ISCHM[n]
    // alone, and a match overrides what the Q1 block set.
    if (scheme == 4) ISCHM[n] = 4;
    if (scheme == 6) ISCHM[n] = 3;
    if (scheme == 13) ISCHM[n] = 1;
    if (scheme == 14) ISCHM[n] = 2;
  }
}

// Steps 8-10: body forces and the rotating frame.
void body_forces() {
  mb_buoyancy = std::fabs(BUOYA) > 0.0f || std::fabs(BUOYB) > 0.0f || std::fabs(BUOYC) > 0.0f;
  // Tested in order: both IBUOYB and IBUOYC non-zero give 4 whatever the rest; otherwise a
  // non-zero DVO1DT gives 3, and with it zero BUOYE decides between 1 and 2.
  mb_buoyancy_law = IBUOYB != 0 && IBUOYC != 0 ? 4 : DVO1DT == 0.0f && BUOYE == 0.0f ? 1 : DVO1DT == 0.0f ? 2 : 3;
  mb_coriolis = CORIOL != 0.0f;
  OMEGA[1] = OMEGA[2] = OMEGA[3] = 0.0f;
  ROTON = false;
  if (std::fabs(ANGVEL) > 0.0f) {
    ROTON = true;
    // The rotating region starts as the whole grid; a SLIDRT patch narrows it below.
    RGNBOX[1] = 1, RGNBOX[2] = NX, RGNBOX[3] = 1, RGNBOX[4] = NY, RGNBOX[5] = 1, RGNBOX[6] = NZ;
    const float ax = ROTAXB - ROTAXA, ay = ROTAYB - ROTAYA, az = ROTAZB - ROTAZA;
    const bool polar = !BFC && !CARTES;
    // An axis without x and y parts turns about z, with the sign of az unless the grid is polar.
    // Coinciding axis points also land here, which keeps a zero length out of the division below.
    if ((ax == 0.0f && ay == 0.0f) || polar) {
      OMEGA[3] = !polar && az < 0.0f ? -ANGVEL : ANGVEL;
    } else {
      const float len = std::sqrt(ax * ax + ay * ay + az * az);
      // An axis difference of (3, 0, 4) has length 5, so ANGVEL 10 gives OMEGA (6, 0, 8).
      OMEGA[1] = ANGVEL * ax / len, OMEGA[2] = ANGVEL * ay / len, OMEGA[3] = ANGVEL * az / len;
    }
    bool found = false;
    // The first ROTA or SLIDRT patch ends the search, so their order in the patch list decides.
    for (int32_t ip = 1; ip <= NUMPAT && !found; ++ip) {
      const std::string_view name = NAMPAT[ip].view();
      if (name.substr(0, 4) == "ROTA") {
        // ROTA switches the rotating frame off, though OMEGA keeps its values.
        ROTON = false;
        found = true;
      } else if (name.substr(0, 6) == "SLIDRT") {
        // Patch records are ten words long and the six limits are words 3 to 8: for patch 2 the
        // first is at I0PAT + 13. Sign is dropped and the float rounded to an integer.
        for (int32_t k = 1; k <= 6; ++k) RGNBOX[k] = static_cast<int32_t>(std::lround(std::fabs(F[I0PAT + 10 * (ip - 1) + k + 2])));
        found = true;
      }
    }
    if (!found) {
      multiblock_stop({"ERROR !!! Sliding LINK defining rotation", "  of one domain along the other needs",
                       "  patch SLIDRT. Set it in Q1 !"});
    }
  }
  // Formed after the patch search, because a ROTA patch may have cleared ROTON.
  mb_body_forces = ROTON || mb_buoyancy || mb_coriolis;
  if (!BFC) mb_lsg[3] = mb_lsg[4] = false;
}

}  // namespace

void MBSTRT() {
  {
    // LUPRT stands at LUSCRN for the messages of the two checks in this block and gets its old
    // value back at the closing brace.
    const ScopedWord keep_print(LUPRT, LUSCRN);
    if (!NULLPR) WRTX40("MB-FGE  of 01.05.97 has been called !!!");
    LDIR[1] = LDIR[2] = NY > 1;
    LDIR[3] = LDIR[4] = NX > 1;
    LDIR[5] = LDIR[6] = NZ > 1;
    UDIFF = UCONV = USOLVE = true;
    velocity_checks();
    whole_field_solution();
  }
  switches();
  // Has to come before scheme_entries: it resets SCHON and may clear ISCHM, which would wipe out
  // what the entries set.
  scheme_block();
  scheme_entries();
  body_forces();
}

}  // namespace braxo
