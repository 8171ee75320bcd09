// GSETIN and GCHECK: the tracker's settings and their checks.
#include "models/particles/tracker_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "models/particles/marker_lines.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_messages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

// Property K -> its RG word.
constexpr int32_t PROPERTY_WORDS[TRACKER_PROPERTIES + 1] = {0,  97, 95, 96, 90, 94, 0,  0,  82, 74, 0,
                                                93, 0,  0,  71, 88, 89, 92, 91, 76, 0,  72};

// The integer part of a real setting, held within the integer range (a value from a file may be
// anything).
int32_t integer_part(float v) {
  // The negated comparison also catches NaN, which gives 0, while values of 2E9 or more in size
  // are held at plus or minus 2000000000. Casting such a float straight to int32_t could be
  // undefined.
  if (!(std::fabs(v) < 2.0e9f)) return v > 0.0f ? 2000000000 : (v < 0.0f ? -2000000000 : 0);
  return static_cast<int32_t>(v);
}

// A four-character name word as a 48-character file name or switch; `blank` when it is blank.
FixedText<48> name_word(const Text4& word, std::string_view blank) {
  return FixedText<48>(word.is_blank() ? blank : word.trimmed());
}

// A 40-character message line, its text at the left as the message texts are.
void line40(std::string_view text) { WRTX40(FixedText<40>(text).view()); }

// A zero means the default: first 1, last 9999, step 1. The last number is then cut so that the
// range holds at most 20 values: first 1 and step 5 give the limit 1 + 100 - 1 = 100, so 1, 6, ...
// 96. A negative step puts the limit below the first number and ends as ITRKE = -1.
void per_track_range() {
  TrackerCommon& t = TRKCOM;
  if (t.ITRKF == 0) t.ITRKF = 1;
  if (t.ITRKL == 0) t.ITRKL = 9999;
  if (t.ITRKE == 0) t.ITRKE = 1;
  // The sum is formed in 64 bits because 20 times a large step would overflow int32_t.
  const int64_t limit = int64_t{t.ITRKF} + 20 * int64_t{t.ITRKE} - 1;
  if (limit < t.ITRKL) t.ITRKL = static_cast<int32_t>(limit);
  if (limit < 1 || limit < t.ITRKF) t.ITRKE = -1;
}

void find_tracker_variables() {
  TrackerCommon& t = TRKCOM;
  t.NMOMX = IVARNM("MOMX");
  t.NMOMY = IVARNM("MOMY");
  t.NMOMZ = IVARNM("MOMZ");
  t.NHEAT = IVARNM("HEAT");
  t.NMASS = IVARNM("MASS");
  t.NREST = IVARNM("REST");
  t.NVAPO = IVARNM("VAPO");
  // A number of 0 counts as not found, so H2O stands in only when there is no VAPO.
  if (t.NVAPO == 0) t.NVAPO = IVARNM("H2O");
  t.NTEMP = std::max(IVARNM("TEM1"), IVARNM("TMP1"));
  t.NPRPS = IVARNM("PRPS");
  t.NC1 = IVARNM("C1");
}

void debug_lines() {
  const TrackerCommon& t = TRKCOM;
  const std::string lines[] = {
      "FROMQ1 > Debugger active :", "GDBUG1, INTLEV, DBGSWP, DBGPAR",
      recio::format_text("(1P,E9.2,3I4)", {t.GDBUG1, t.INTLEV, t.DBGSWP, t.DBGPAR}),
      message_rule()};
  tracker_lines(t.LUTRK1, lines);
}

// Step 8: exit ("GX") and symmetry ("GS") patches must lie on a face, EAST to LOW.
void check_exit_and_symmetry_patches() {
  const int32_t count = std::min<int32_t>(NUMPAT, MAX_NPNAM);
  for (int32_t ip = 1; ip <= count; ++ip) {
    const std::string_view name = NAMPAT[ip].view();
    if (name.substr(0, 2) != "GX" && name.substr(0, 2) != "GS") continue;
    // The type is stored as a real, so it is rounded before the comparison; a value just under 2
    // still counts as 2.
    const long type = std::lround(PATWD2(ip));
    if (type >= 2 && type <= 7) continue;
    tracker_fatal(310, {" Exit/symmetry patch type must be EAST, ",
                        " WEST, NORTH, SOUTH, HIGH or LOW only. ",
                        recio::format_text("(A,A8)", {" Offending PATCH: ", NAMPAT[ip].view()})});
  }
}

// Step 10: the sources are used unrelaxed; false-time-step relaxation is not available.
void check_source_relaxation() {
  const TrackerCommon& t = TRKCOM;
  for (int32_t n : {t.NMOMX, t.NMOMY, t.NMOMZ, t.NHEAT, t.NMASS}) {
    // The index is tested before DTFALS is read, since a variable that was not found has the
    // number 0.
    if (n <= 0 || n > MAX_NPHI || DTFALS[n] <= 0.0f) continue;
    tracker_warning(10, {" FALSDT relaxation not available for " + std::string(NAME[n].view()),
                         " The source is left unrelaxed "});
    // A negative value fails the test above, so a later call does not warn again.
    DTFALS[n] = -1.0f;
  }
}

// Settings whose bad values would give infinite or undefined results later.
void check_values_used_as_divisors() {
  const TrackerCommon& t = TRKCOM;
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(t.GDTMAX > 0.0f)) GFAT11(t.GDTMAX, "Largest integration step (GDTMAX)", "0< GDTMAX");
  if (RHO1 == TLPX) {
    if (!(t.WMGAS > 0.0f)) GFAT11(t.WMGAS, "Molecular weight of the gas (WMGAS)", "0< WMGAS");
    if (!(t.WMVAP > 0.0f)) GFAT11(t.WMVAP, "Molecular weight of the vapour (WMVAP)", "0< WMVAP");
  }
}

// An explicit list is needed because other code compares GPTYPE by range: 45 would count as an
// exchanging model in the tracking loop's tests against 40, yet GSETIN would leave TSOLVE off for
// it.
bool known_particle_model(int32_t gptype) {
  for (int32_t known : {10, 20, 21, 22, 30, 40, 50, 60})
    if (gptype == known) return true;
  return false;
}

}  // namespace

// K indexes the table directly, entry 0 being padding: property 5 gives RG(94), while property 6
// and any K outside the table give 0.
int32_t property_setting_word(int32_t K) {
  return K >= 1 && K <= TRACKER_PROPERTIES ? PROPERTY_WORDS[K] : 0;
}

// GCHECK has to follow each call: this copies the raw user values again, which undoes earlier
// repairs such as a cleared GTURBM, and leaves VSOLVE off until GCHECK turns it on.
void GSETIN() {
  TrackerCommon& t = TRKCOM;
  t.GPTYPE = IG[20];
  t.GWALLC = IG[19];
  t.GSWP1 = std::max(IG[18], 1);
  t.GSWPFR = std::max(IG[17], 1);
  t.NSTPCL = std::max(IG[16], 1);
  t.GMXSTP = IG[15];
  t.GOUTFR = IG[14];
  t.GRESTI = IG[13];
  t.ITRKF = IG[12];
  t.ITRKL = IG[11];
  t.ITRKE = IG[10];
  per_track_range();
  t.GMSGFR = std::max(IG[9], 1);
  // Messages are due when ISWEEP is a multiple of GMSGFR, so this value silences them in any run
  // of fewer than a million sweeps.
  if (LG[11] || TSTSWP == 12345) t.GMSGFR = 1000000;
  t.GMKSPC = RG[68];
  t.GINJT1 = RG[69];
  // Zero means no end to the injection window that PSICEL tests against TIM.
  t.GINJT2 = RG[70] == 0.0f ? 1.0e10f : RG[70];
  t.DIAMIN = std::max(RG[73], 0.0f);
  t.VSTFRC = RG[77] > 0.0f ? RG[77] : 1.0f;
  t.GDTMAX = RG[80];
  t.GPOROS = RG[81];
  t.GMXTIM = RG[83];
  t.GWREST = RG[84];
  t.GDBUG1 = RG[85];
  // GDBUG1 packs two settings: 2000.15 gives INTLEV 2 from the thousands and DBGPAR 15 from the
  // two decimals, the first particle to be debugged. The 0.5 added below rounds, as the decimals
  // are inexact in a float.
  t.INTLEV = integer_part(t.GDBUG1 / 1000.0f);
  t.DBGPAR = integer_part(100.0f * (t.GDBUG1 - static_cast<float>(integer_part(t.GDBUG1))) + 0.5f);
  t.DBGON = t.INTLEV > 0;
  t.DBGSWP = ISWDB1;
  t.WMVAP = RG[86];
  t.WMGAS = RG[87];
  t.GRAVZ = RG[98];
  t.GRAVY = RG[99];
  t.GRAVX = RG[100];
  for (int32_t k = 1; k <= TRACKER_PROPERTIES; ++k) {
    t.GPRSET[k] = PROPERTY_WORDS[k] > 0 ? RG[PROPERTY_WORDS[k]] : 0.0f;
  }
  // Properties 6 and 10 have no RG word, so the loop left them 0; they are switched to the
  // built-in correlation after it.
  t.GPRSET[6] = TLPX1;
  t.GPRSET[10] = TLPX1;
  t.PGFORC = LG[18];
  t.GTURBM = LG[19];
  t.GBUOYA = LG[20];
  t.GLSTFN = name_word(CG[6], "NONE");
  t.GCONFN = name_word(CG[7], "NONE");
  t.GINLFN = name_word(CG[8], "");
  t.GTLSW = name_word(CG[9], "NONE");
  t.GTRFSW = name_word(CG[10], "T");
  t.ROTCOO = !(std::fabs(ANGVEL) < 1.0e-7f);
  find_tracker_variables();

  if (t.GRESTI == -2 && t.GPTYPE == 10) {
    t.GRESTI = -1;
    line40("Particle-volume-fraction calculation not");
    line40("allowed for lazy particles. GRESTI set ");
    line40("to -1 so as to compute the residence    ");
    line40("time of all the particles in each cell  ");
    WRBLNK();
  }
  // This comes after the lazy-particle case, so an unsteady run with GRESTI = -2 prints both
  // messages and ends with 0.
  if (!STEADY) {
    t.GRESTI = 0;
    line40("Cell residence-time and cell particle-  ");
    line40("volume-fraction calculations not        ");
    line40("available for unsteady, GRESTI set to 0 ");
    WRBLNK();
  }
  if (t.DBGON) debug_lines();
  t.TSOLVE = t.GPTYPE == 21 || t.GPTYPE == 40 || t.GPTYPE >= 50;
  t.VSOLVE = false;
  t.GPHASE = t.GPTYPE == 50;
}

void GCHECK() {
  TrackerCommon& t = TRKCOM;
  if (t.GPTYPE == 40 || t.GPTYPE == 21) {
    if (!LSTORD(t.NTEMP) && !LSTORD(stdvar::H1)) {
      tracker_fatal(312, {" Heat transfer active but neither TEMP1", " nor H1 STORED"});
    }
    t.TSOLVE = true;
  }
  if (t.GPTYPE == 60 || t.GPTYPE == 22) {
    if (!LSTORD(t.NVAPO)) tracker_fatal(301, {" Mass transfer active but VAPO not STORED"});
    t.VSOLVE = true;
  }
  if (t.GTURBM && t.GPTYPE == 20) {
    tracker_warning(2, {" Stochastic turbulence model not available ",
                        " for stubborn particles.", " Stochastic turbulence model deactivated"});
    t.GTURBM = false;
  }
  // The check above may already have cleared GTURBM, so only one of the two warnings appears.
  if (t.GTURBM && !(LSTORD(stdvar::KE) && LSTORD(stdvar::EP))) {
    tracker_warning(1, {" Stochastic turbulence model but no KE or EP",
                        " Stochastic turbulence model deactivated"});
    t.GTURBM = false;
  }
  if (t.GPOROS < 0.0f) {
    GWARN9(t.GPOROS, "Porosity threshold (GPOROS)", "0<= GPOROS <1", "0.0");
    t.GPOROS = 0.0f;
  } else if (t.GPOROS >= 1.0f) {
    GWARN9(t.GPOROS, "Porosity threshold (GPOROS)", "0<= GPOROS <1", "0.9999");
    t.GPOROS = 0.9999f;
  }
  // This must precede the lookup of WALRST, where GWALLC indexes a table of five entries.
  if (t.GWALLC < 1 || t.GWALLC > 4) GFAT11(t.GWALLC, "Wall condition (GWALLC)", "1<= GWALLC <=4");
  t.GWREST = RG[84];
  if (!(t.GWREST > 0.0f && t.GWREST <= 1.0f)) {
    GFAT11(t.GWREST, "Restitution coeff (GWREST)", "0< GWREST <=1");
  }
  constexpr float RESTITUTION[5] = {0.0f, -2.0f, 0.0f, 0.0f, -1.0f};
  // GWALLC 1 gives -2, 2 gives 0, 3 gives the user's GWREST and 4 gives -1; the table's entries 0
  // and 3 are fillers.
  t.WALRST = t.GWALLC == 3 ? t.GWREST : RESTITUTION[t.GWALLC];
  check_exit_and_symmetry_patches();
  // PSICEL reads the starts only when ISWEEP equals GSWP1 exactly, so a first sweep before FSWEEP
  // would never match and no particle would be read.
  if (t.GSWP1 < FSWEEP) {
    t.GSWP1 = FSWEEP;
    tracker_warning(4, {" TRAKON first sweep less than FSWEEP ",
                        " TRAKON first sweep reset to FSWEEP "});
  }
  check_source_relaxation();
  if (t.GOUTFR < 1) {
    GWARN9(t.GOUTFR, "File-output frequency (GOUTFR)", "1<= GOUTFR   ", "1  ");
    t.GOUTFR = 1;
  }
  if (BFC && NCRT != 1) {
    tracker_fatal(303, {recio::format_text("(A,I3)", {" NCRT must be 1; current value: ", NCRT}),
                        " Set NCRT=1 in Q1 file "});
  }
  if (PARAB) tracker_fatal(312, {" TRAKON cannot be used for PARABolic flows"});
  check_values_used_as_divisors();
  if (!known_particle_model(t.GPTYPE)) {
    GFAT11(t.GPTYPE, "Particle model (GPTYPE)", "10, 20, 21, 22, 30, 40, 50 or 60");
  }
  // Runs last, so it sees the settings as repaired above.
  if (LG[30]) check_marker_line_case();
}

}  // namespace braxo
