// The built-in library's own work at the stages of group 19 and the arrival-time field GXARRT.
#include "talpex/stage_actions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "assembly/sweep_verdicts.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/diag/plot_and_table_prints.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/main_loop_words.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/fieldfile/dump_control.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "talpex/library.hpp"
#include "models/convection/compressible_flow.hpp"
#include "models/turbulence/wall_functions.hpp"
#include "models/builtin/parabolic_output.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/field_sums.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {

namespace {

// Ends runs early, prints what named-data commands ask for, writes dumps and fills derived slab
// fields at the slab, sweep and step stages. State that must outlast a call sits in W, which is
// registered with PerRun and emptied by reset_stage_actions. An early stop works by lowering or
// raising the loop words LSTEP and LSWEEP, which the print commands and the piston plot then read
// to recognise the end. GXARRT needs its group 1 call first, because its stage call relies on the
// indices and threshold kept in W.
constexpr int32_t STOP_FILE_REFERENCE = 26;
constexpr int32_t MAX_PRINT_COMMANDS = 10;
constexpr int32_t PISTON_STEPS = 100;

struct StageWords {
  int32_t stop_file_status = -1;
  bool clock_started = false;  // the run-time limit's clock
  double clock_origin = 0.0;
  int32_t numsec = 0;
  int32_t nprcom = 0;  // named-data print commands
  // Piston history: time, and the columns VOLU and PRES, one row per time step.
  std::array<float, PISTON_STEPS> ttab{};
  // Column after column: entries 0 to 99 hold VOLU and 100 to 199 hold PRES, so step 3 fills
  // entries 2 and 102.
  std::array<float, 2 * PISTON_STEPS> volu_pres{};
  // Arrival time.
  bool arrton = false;
  // Variable indices found at set-up; 0 means the variable was not found, and arrton then stays
  // false.
  int32_t arrt = 0;
  int32_t tested = 0;
  float critval = 0.0f;
};
StageWords W;
const PerRun per_run{W};

double clock_now() { return library_clock != nullptr ? library_clock() : sys::elapsed_seconds(); }

// Whole seconds since the first run-time-limit check of the run, on a clock that runs on
// across midnight and month ends.
int32_t elapsed_seconds() {
  const double now = clock_now();
  if (!W.clock_started) {
    W.clock_started = true;
    W.clock_origin = now;
  }
  // Rounds down, so 12.9 s counts as 12. The clamp gives 0 if the clock steps back and keeps the
  // cast within int32_t.
  const double s = std::floor(now - W.clock_origin);
  return static_cast<int32_t>(std::clamp(s, 0.0, 2147483647.0));
}

// The run ends after one more sweep: the main loop finishes with it and prints as usual.
void end_after_next_sweep() {
  end_step_with_sweep();
  // Both limits are needed: at sweep 20 of step 3 the run now ends with sweep 21 of step 3.
  LSTEP = ISTEP;
  LSWEEP = ISWEEP + 1;
}

void stop_file() {
  W.stop_file_status = -1;
  // The file is looked for at sweeps divisible by 5, and not at all while the table entry has unit
  // 0; clearing that unit below is what ends the search.
  if (ISWEEP % 5 != 0 || FREFTB[STOP_FILE_REFERENCE].LU == 0) return;
  OPENF(STOP_FILE_REFERENCE, W.stop_file_status);
  // A non-zero status leaves the run as it is, and the next look comes five sweeps later.
  if (W.stop_file_status != 0) return;
  end_after_next_sweep();
  // Not looked for again in this run.
  FREFTB[STOP_FILE_REFERENCE].LU = 0;
  WRTX40("file stopjob found; execution  stopped  ");
  WRTXU6("file stopjob found; execution  will be  ");
  WRTXU6("stopped after completion of print-out   ");
}

void run_time_limit() {
  // Zero or a negative MAXSEC means no limit, and the clock is then not started from here.
  if (MAXSEC <= 0) return;
  W.numsec = elapsed_seconds();
  if (W.numsec < MAXSEC) return;
  WRSTAR();
  WRTX40("Execution \"timed out\" at numsec seconds");
  WRNI1("  numsec", MAXSEC);
  WRSTAR();
  end_step_with_sweep();
  LSTEP = ISTEP;
  // Without this test each later check would move the end on by one sweep. Past the limit at sweep
  // 30, LSWEEP becomes 31; at sweep 31 the two are equal, so it stays 31.
  if (LSWEEP != ISWEEP) LSWEEP = ISWEEP + 1;
}

// Characters i..j (1-based) of the command text.
std::string_view part(std::string_view c, std::size_t i, std::size_t j) {
  return c.substr(i - 1, j - i + 1);
}

// The variable a command names; a line and false when it names none.
bool names_variable(std::string_view name) {
  if (IVARNM(name) > 0) return true;
  WRTX40("print command names no stored variable:");
  WRTX40(std::string(name));
  return false;
}

void print_command(int32_t k) {
  std::string c(48, ' ');
  // A one-digit number gets a trailing blank, so "COMMAND3 " is as long as "COMMAND10".
  SPDGTC("PRINT", "COMMAND" + std::string(k < 10 ? std::to_string(k) + " " : std::to_string(k)),
         c);
  const std::string_view cv = c;
  // Guards the remainder below against a zero NTPRIN; zero or less counts as every step.
  const int32_t every = NTPRIN > 0 ? NTPRIN : 1;
  const bool print_step = ISTEP % every == 0;
  // Handled before the print-step test because FNORMP fills a stored field: that happens on every
  // step that gets here, while the message is held back to print steps.
  if (cv.substr(0, 3) == "POW") {
    float pwr = 0.0f;
    SPDGTR("PRINT", "POWER", pwr);
    if (print_step) {
      WRTX40(std::string(part(cv, 10, 13)) + "holds \"power-lawed\" values of " +
             std::string(part(cv, 5, 8)));
      WRNR1("power", pwr);
    }
    if (names_variable(part(cv, 5, 8)) && names_variable(part(cv, 10, 13)))
      FNORMP(part(cv, 5, 8), part(cv, 10, 13), pwr);
    WRBLNK();
    return;
  }
  if (!print_step) return;
  // The heading takes 24 of the 40 characters, so the first 16 of the command show.
  WRTX40(("Spedat print command is " + c).substr(0, 40));
  float v = 0.0f;
  // The four-character name starts one blank after the keyword, hence the different columns in
  // each branch. An unknown keyword leaves just the line printed above.
  if (cv.substr(0, 3) == "AVE") {
    if (!names_variable(part(cv, 5, 8))) return;
    AVERAGE(v, part(cv, 5, 8));
    WRTX40("mass-average value of         " + std::string(part(cv, 5, 8)));
    WRNR1("average", v);
    WRBLNK();
  } else if (cv.substr(0, 5) == "TOTAL") {
    if (!names_variable(part(cv, 7, 10))) return;
    SUMALL(v, part(cv, 7, 10));
    WRTX40("total whole-domain amount of       " + std::string(part(cv, 7, 10)));
    WRNR1("TOTAL", v);
    WRBLNK();
  } else if (cv.substr(0, 6) == "MINMAX") {
    if (!names_variable(part(cv, 8, 11))) return;
    WRTX40("hilo3d called for " + std::string(part(cv, 8, 11)));
    HILOVR(IVARNM(part(cv, 8, 11)));
    WRBLNK();
  } else if (cv.substr(0, 5) == "VALUE") {
    if (!names_variable(part(cv, 7, 10))) return;
    int32_t ix = 1, iy = 1, iz = 1;
    SPDGTI("PRINT", "IXLOC", ix);
    SPDGTI("PRINT", "IYLOC", iy);
    SPDGTI("PRINT", "IZLOC", iz);
    PRTVAL(part(cv, 7, 10), ix, iy, iz);
  }
}

void print_commands() {
  // The count is read once, in the first sweep of step 1, and serves the later steps from W.
  if (ISWEEP == FSWEEP && ISTEP == 1) {
    W.nprcom = 0;
    SPDGTI("PRINT", "NUMBER", W.nprcom);
    // The command items exist for 1..10 only.
    W.nprcom = std::clamp(W.nprcom, 0, MAX_PRINT_COMMANDS);
  }
  // NULLPR stops more than printing here: the fields of the POW commands are not formed either.
  if (W.nprcom <= 0 || NULLPR || ISWSTP < LSWEEP) return;
  for (int32_t k = 1; k <= W.nprcom; ++k) print_command(k);
}

// The moving piston grid: one row of the history per time step (the first 100 steps), plotted
// at the last step. False when the section ends at this step.
bool piston_history() {
  // Keeps the row inside the tables; from step 101 on nothing is recorded, and the plot shows the
  // first 100 rows.
  if (ISTEP >= 1 && ISTEP <= PISTON_STEPS) {
    const int32_t row = ISTEP - 1;
    W.ttab[row] = TIM;
    const int32_t volu = IVARNM("VOLU");
    W.volu_pres[row] = volu > 0 ? FVALXY(volu, 1, 1) : 0.0f;
    W.volu_pres[PISTON_STEPS + row] = FVALXY(1, 1, 1);
  }
  if (ISTEP != LSTEP) return false;
  ABSIZ = 0.6f;
  ORSIZ = 0.4f;
  const Text4 names[2] = {"VOLU", "PRES"};
  const int32_t symbols[4] = {1, 2, 3, 4};
  PLTPRN(W.ttab, PISTON_STEPS, std::clamp(ISTEP, 0, PISTON_STEPS), "TIME", W.volu_pres, 10, 2,
         names, symbols, ABSIZ, ORSIZ, 3, LUPRT);
  return true;
}

}  // namespace

// Also forgets the clock's origin, so the time limit of a following run counts from that run's own
// first check.
void reset_stage_actions() { W = StageWords{}; }

void GXARRT() {
  if (IGR == GROUP_START) {
    W.arrton = false;
    W.arrt = IVARNM("ARRT");
    if (W.arrt == 0) return;
    FixedText<8> name;
    SPDGTC("ARRT", "TESTVAR", name);
    W.tested = IVARNM(name.view());
    if (W.tested == 0) return;
    W.critval = 0.0f;
    SPDGTR("ARRT", "CRITVAL", W.critval);
    W.arrton = W.critval > 0.0f;
    return;
  }
  if (IGR != GROUP_STAGES || !W.arrton) return;
  float* arrt = F + L0F(W.arrt);
  const float* tested = F + L0F(W.tested);
  for (int32_t i = 1; i <= NX * NY; ++i) {
    if (LZSLD(i)) continue;
    // Zero or less means "not reached yet", so the first crossing is kept. With CRITVAL 0.5 and
    // tested values 0.4, 0.6, 0.9 at times 1, 2, 3, the cell gets 2 and keeps it.
    if (arrt[i] <= 0.0f && tested[i] > W.critval) arrt[i] = TIM;
  }
}

void stage_mixture_velocity() {
  const LibraryRunState& s = library_state;
  if (s.wave > 0) {
    // Each phase is weighted by its fraction over its density word. With fractions 0.5 and 0.5,
    // RHO1A 1, RHO2A 2 and velocities 3 and 6, the result is (1.5 + 1.5) / (0.5 + 0.25) = 4.
    const float a = 1.0f / RHO1A;
    const float b = 1.0f / RHO2A;
    float* wave = F + L0F(s.wave);
    const float* r1 = F + L0F(stdvar::R1);
    const float* r2 = F + L0F(stdvar::R2);
    const float* w1 = F + L0F(stdvar::W1);
    const float* w2 = F + L0F(stdvar::W2);
    for (int32_t i = 1; i <= NXNY; ++i)
      wave[i] = (r1[i] * w1[i] * a + r2[i] * w2[i] * b) / (r1[i] * a + r2[i] * b);
    if (DBTLPX) PRSLBT(L0F(s.wave), "wave");
  }
  if (!LSTORD(stdvar::P2)) return;
  if (VPOR > 0 && LSTORD(VPOR)) {
    FN15(stdvar::P2, stdvar::R2, VPOR, 0.0f, PHS2PA);
  } else if (PHS2P) {
    // Share of the new value in the blend below: with c 0.25, an old value of 2 and f 10, the cell
    // becomes 1.5 + 2.5 = 4.
    const float c = std::fabs(DTFALS[stdvar::P2]);
    float* p2 = F + L0F(stdvar::P2);
    const float* r2 = F + L0F(stdvar::R2);
    for (int32_t i = 1; i <= NXNY; ++i) {
      // The threshold keeps the base of the power positive; a negative base with a fractional
      // exponent would give NaN.
      const float f = r2[i] > PHS2PA ? PHS2PB * std::pow(r2[i] - PHS2PA, PHS2PC) : 0.0f;
      p2[i] = (1.0f - c) * p2[i] + c * f;
    }
  } else {
    FN2(stdvar::P2, stdvar::R2, 0.0f, PHS2PA);
  }
}

void stage_mach_and_slip() {
  const LibraryRunState& s = library_state;
  if (s.mach > 0) GXMACH(s.mach, s.ptot, s.vabs, 0.0f, 1);
  if (!ONEPHS && s.mac2 > 0 && LSTORD(s.mac2)) GXMACH(s.mac2, s.pto2, s.vab2, 0.0f, 2);
  if (ONEPHS || !s.slip) return;
  if (s.slpu > 0) FN10(s.slpu, stdvar::U1, stdvar::U2, 0.0f, 1.0f, -1.0f);
  if (s.slpv > 0) FN10(s.slpv, stdvar::V1, stdvar::V2, 0.0f, 1.0f, -1.0f);
  if (s.slpw > 0) FN10(s.slpw, stdvar::W1, stdvar::W2, 0.0f, 1.0f, -1.0f);
}

void stage_sweep_dumps() {
  // Waits for the last slab, so that a dump does not mix slabs of this sweep with slabs still to
  // be solved.
  if (IZSTEP < NZ) return;
  // The "SW" prefix selects counting by sweep; stage_finish_of_step tests for the opposite, so
  // DMPCTL is called from one of the two stages, not both.
  if (IDISPA != 0 && CSG1.view().substr(0, 2) == "SW")
    DMPCTL(CSG1.view(), CSG2.view(), ISWEEP, IDISPA, IDISPB, IDISPC);
  if (PARAB && IDISPD > 0) DMPNOW();
}

void stage_finish_of_sweep() {
  // The order matters: stop_file and run_time_limit may change LSWEEP, and print_commands compares
  // ISWSTP with it to decide whether this is the printing sweep.
  stop_file();
  if (CHMKIN) GXCHKI();
  if (TURBON && NMWALL > 0 && !NULLPR && (WALPRN || YPLS)) GXYPLS();
  run_time_limit();
  print_commands();
}

void stage_finish_of_step() {
  if (IDISPA != 0 && CSG1.view().substr(0, 2) != "SW") {
    // BFC is also on when LSG[58] is, for the DMPCTL call alone; the old value returns at the end
    // of this block.
    const ScopedWord bfc(BFC, Logical(BFC || LSG[58]));
    DMPCTL(CSG1.view(), CSG2.view(), ISTEP, IDISPA, IDISPB, IDISPC);
  }
  // With a moving grid, steps before the last return here and skip the dumps below.
  if (MOVBFC && !piston_history()) return;
  if (STEADY) return;
  if (!PARAB && IDISPA > 0 && CSG1.is_blank()) GXPARA();
  if (IDISPD > 0) DMPNOW();
}

}  // namespace braxo
