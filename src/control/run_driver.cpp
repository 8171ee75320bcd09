// The run driver and the end-of-run saving.
#include "control/run_driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/convection_fluxes.hpp"
#include "assembly/patch_source_words.hpp"
#include "bfc/grid_files.hpp"
#include "control/dispatcher.hpp"
#include "control/env/absent_hooks.hpp"
#include "util/files/file_opening.hpp"
#include "control/main_loop.hpp"
#include "control/main_program.hpp"
#include "control/run_defaults.hpp"
#include "control/run_pickup.hpp"
#include "control/run_summary.hpp"
#include "control/solution_startup.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "control/sweep_checks.hpp"
#include "control/unread_covals.hpp"
#include "control/version.hpp"
#include "finegrid/domain_tables.hpp"
#include "models/builtin/parabolic_output.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_preparation.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/clocks.hpp"
#include "util/misc/vectors.hpp"
#include "util/patch/run_data_printout.hpp"
#include "util/per_run.hpp"
#include "util/slab/non_finite_values.hpp"
#include "window/console/graphics_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {

namespace {

constexpr int32_t RUN_DATA_REF = 10;
constexpr int32_t COSPDAT_UNIT = 63;
constexpr int32_t NO_RUN_DATA = -999;
constexpr float RESET_VALUE = 1.0e19f;
constexpr int32_t FIRST_RUN_RESET = 10000;
constexpr int32_t GEOMETRY_SAVE_REF = 19;

bool first_run() { return IMAIN == 1; }

// With TEST the guard of the work array is checked between the steps.
void check_point(int32_t mark) {
  if (TEST) CHKF1(mark, "MAIN1 ");
}

// With FLAG a line before a step of the set-up.
void flag_line(std::string_view text) {
  if (FLAG) WRTX40(text);
}

// ---- Steps of a run ------------------------------------------------------------------------
void read_coupling_cycles() {
  recio::OpenOptions options;
  options.status = recio::FileStatus::Old;
  options.action = recio::FileAction::Read;
  options.file = "cospdat";
  if (recio::open_unit(COSPDAT_UNIT, options) != recio::IO_OK) return;
  int32_t cycles = run_driver.NCYCLE;
  recio::read_list(COSPDAT_UNIT, {cycles});
  run_driver.NCYCLE = cycles;
  if (run_driver.NCYCLE > 1) {
    run_driver.ICYCLE = 1;
    COSPMAIN();
  }
}

// Step 6: the patch names of a later run back to blanks before its data are read.
void reset_patch_names() {
  if (first_run()) return;
  const int32_t names = std::clamp(NPNAM1, 0, MAX_NPNAM);
  TXFILL(NAMPAT.entries(1, names), names, "");
}

// Step 6: the used part of F back to a known state. Done once the run's data are read, since a
// later run that picks up keeps the previous run's fields in F; the reader writes nothing to F.
void reset_work_array() {
  const int32_t n =
      first_run() ? FIRST_RUN_RESET : std::clamp(run_driver.previous_nftot, 0, NFDIM);
  std::fill(F + 1, F + 1 + n, RESET_VALUE);
}

// Step 7: the geometry of a later run follows the previous run's on the geometry file.
void advance_geometry_offset() {
  const int32_t corners = ICEILD((NX + 1) * (NY + 1), LENREC);
  const int64_t offset = int64_t{run_driver.geometry_record_offset} +
                         (3 * int64_t{NZ} + 3) * corners + 1;
  run_driver.geometry_record_offset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
}

// Opens the run-data file at its first record: the reader starts afresh.
void open_run_files() {
  OPENRQ(RESULT_REF);
  OPENRQ(RUN_DATA_REF);
  restart_run_data_file();
}

// Steps 8 and 9. A stop inside the reader while runs remain leaves the run without data.
void read_run_data(const ArrayCounts& limits) {
  run_data_limits = limits;
  const bool later = !first_run();
  if (later) {
    run_driver.saved_distil = DISTIL;
    run_driver.saved_nullpr = NULLPR;
  }
  try {
    RDDF10(1, 0, 0);
  } catch (const RunStop&) {
    LSWEEP = NO_RUN_DATA;
  }
  if (later && !DEBUG) {
    DISTIL = run_driver.saved_distil;
    NULLPR = run_driver.saved_nullpr;
  }
}

// Steps 11 to 23: units, defaults, the multi-run rules, the in-core limit, the heading.
void set_up_run(int32_t nfdim) {
  LUPRT = reference_unit(RESULT_REF);
  LUSCRN = reference_unit(6);
  const bool picks_up = decide_pickup(IMAIN);
  if (!picks_up) {
    reset_work_array();
    start_field_state();
  }
  RUNDEF(1);
  if (!picks_up) RUNDEF(2);

  NMWALL = 0;
  if (first_run()) geometry_file_word = "QELM";
  BRXSET(2);

  if (BFC && !run_driver.previous_bfc) {
    WRTX40("BFC cannot be set .true. late in multi-");
    WRTX40("run. Please rearrange order of runs.    ");
    WRNI2("irun", IRUNN, "libref", LIBREF);
    error_stop(1, StopScope::program);
  }
  run_driver.previous_bfc = BFC;
  if (BFC && (first_run() || !(NAMXYZ == geometry_file_word))) {
    run_driver.geometry_record_offset = 0;
    OPENRQ(geometry_file_reference(geometry_unit_word));
    geometry_file_word = NAMXYZ;
  }

  LDAT[67] = true;
  IRUN = IRUNN;
  if (MONITR) MONPRT(LUPRT);
  NFMAX = std::min(in_core_limit(NFMAX, NX, NY, NZ), nfdim);
  SETIDX();

  if (!NULLPR) {
    if (!first_run()) {
      for (int k = 0; k < 6; ++k) WRBLNK();
    }
    WRSTAR();
  }
  if (NULLPR) {
    ECHO = false;
    WRLINE(recio::format_text("(1X,'IRUN= ',I3,',LIBRARY REF.= ',I3)", {IRUN, LIBREF}));
    WRTX40("NO OUTPUT BECAUSE NULLPR = .TRUE.");
  }
  NHDAT[25] = "QELM";
  if (!NULLPR) {
    WRSTAR();
    WRBLNK();
  }
  // The guard words are set for every run: the previous run's checks may have found them
  // overwritten, and a run that picks up keeps the rest of F.
  RUNDEF(3);
  check_point(1);
  solver_debug = DEBUG;
  if (!NULLPR) VERBAN(2);
  // A field file that cannot be written stops the run now, not after its last sweep.
  require_field_file_writable();
}

// Steps 24 to 35: the start-up passes around the layout, the start-up call points, the COVAL
// de-activation. False when the storage could not be laid out.
bool start_solution() {
  const bool marched = PARAB, steady = STEADY;
  force_problem_class();
  // A class that is not marched overrides PARAB: the run is elliptic, which it says. A steady
  // class overrides STEADY F, which stored cases rely on: the run is steady, which it says.
  if (marched && !PARAB && !NULLPR)
    line_to_print_and_screen(recio::format_text(
        "(1X,'PARAB T is overridden by IOPTN',I4,': the run is not marched')", {IOPTN}));
  steady_forced_by_class = !steady && STEADY;
  sources_assembled.fill(false);
  if (steady_forced_by_class && !NULLPR)
    line_to_print_and_screen(recio::format_text(
        "(1X,'STEADY F is overridden by IOPTN',I4,': the run is steady')", {IOPTN}));
  START1(1, IMAIN);
  check_point(2);
  trace_startup({"main1 4"});
  RUNTIM(1, 0, 0, 0, 0, 0, 0);
  if (DISTIL && first_run()) DISTPR(1);

  DOMINI();
  INDX();
  run_driver.previous_nftot = NFTOT;
  trace_startup({"main1 5"});
  if (LSWEEP == NO_RUN_DATA) return false;
  check_pickup_layout();
  check_point(3);

  SETIDX();
  IGSH = 0;
  INDVAR = 0;
  START1(2, IMAIN);
  check_point(4);
  trace_startup({"main1 6"});

  flag_line("echo data from grex group 20");
  GR(20, 1);
  INDVAR = 0;
  IZSTEP = 0;
  flag_line("visit grex group 1");
  GR(1, 2);
  check_point(5);
  if (!PARAB) {
    flag_line("fill whole-field convections");
    FILCNV();
  }
  if (RSTFLD) std::fill(FLDRED + 1, FLDRED + 1 + std::clamp(NPHI, 0, MAX_NPHI), Logical(false));
  if (!BFC) PRGRID();
  trace_startup({"main1 7"});

  drop_initial_value_covals();
  drop_solid_wall_covals();
  if (DBSODA && (IR1 != 0 || NMWALL != 0)) {
    WRBLNK();
    recio::write_list(LUPRT, {"*** CO-VALs after de-activation in MAIN1 ***"});
    PATPRT(true);
    WRBLNK();
  }
  check_point(6);
  note_fields_left();
  return true;
}

// Steps 36 and 37: the main loop, the end of the run's summary, the saving.
void solve_and_save() {
  flag_line("now call main2");
  trace_startup({"main1 calls main2"});
  bool solved = true;
  try {
    MAIN2();
  } catch (const RunStop&) {
    // The run's error stop ends only this run; its end-of-run steps still follow.
    solved = false;
  }
  RUNTIM(2, IRUN, NXNY, NZSTEP, ITHYD, ISWEEP, ISTEP);
  if (DISTIL) DISTPR(2);
  trace_startup({"main1 calls main3"});
  MAIN3();
  // Only a run that went through all its stages knows which named data it never reads.
  if (solved) {
    report_unread_named_data();
    report_unread_covals();
  }
  if (DBMAIN) TIMTAB("", 3);
  check_point(7);
}

// Steps 6 to 37 of one run.
void carry_out_run(int32_t nfdim, const ArrayCounts& limits) {
  trace_startup({"main1 1"});
  // What the program keeps of a run beyond its data, F and the run-state defaults starts as it
  // stood when the program began: each run computes as it would alone.
  start_run_state();
  reset_patch_names();
  if (first_run()) {
    open_run_files();
  } else {
    advance_geometry_offset();
  }
  trace_startup({"main1 2"});
  read_run_data(limits);
  trace_startup({"main1 3"});
  if (LSWEEP == NO_RUN_DATA) {
    note_no_fields_left();
    if (IMAIN < NRUN) {
      // Skipped without a message of its own; the process's exit status remembers it.
      note_run_end(1);
      return;
    }
    error_stop(1);
  }
  try {
    set_up_run(nfdim);
    if (!start_solution()) {
      note_run_end(1);
      return;
    }
  } catch (const RunStop&) {
    return;  // an error stop of the set-up: nothing to solve or save
  }
  try {
    solve_and_save();
  } catch (const RunStop&) {
  }
}

// The entries of variable v: from F(I0PHCV(v)+1), I0PHCL(v) words once the layout has built
// the table. False when the list would lie outside F.
bool coval_list(int32_t v, int64_t& first, int64_t& words) {
  first = I0PHCV[v];
  words = I0PHCL[v];
  return first >= NGUARD && words >= 0 && first + words <= NFDIM;
}

int32_t rounded_patch(float w) {
  const float a = std::fabs(w);
  return a < 2.0e9f ? static_cast<int32_t>(std::lround(w)) : -1;
}

bool wall_name(const Text8& name) {
  const int32_t l = NAMLEN(name);
  if (l <= 3 || name[static_cast<std::size_t>(l - 3)] != '-') return false;
  const std::string_view tail = name.view().substr(static_cast<std::size_t>(l - 2), 2);
  return tail == "WW" || tail == "EW" || tail == "SW" || tail == "NW" || tail == "LW" ||
         tail == "HW";
}

// Every cell of patch p's range is solid (also when the range holds no cell).
bool all_cells_solid(int32_t p) {
  // The range is clipped to the grid, so that no flag word outside the field is read.
  const int32_t ixf = std::max(patch_extent(p, 3), 1), ixl = std::min(patch_extent(p, 4), NX);
  const int32_t iyf = std::max(patch_extent(p, 5), 1), iyl = std::min(patch_extent(p, 6), NY);
  const int32_t izf = std::max(patch_extent(p, 7), 1), izl = std::min(patch_extent(p, 8), NZ);
  int64_t cells = 0, solid = 0;
  for (int32_t iz = izf; iz <= izl; ++iz)
    for (int32_t ix = ixf; ix <= ixl; ++ix)
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        ++cells;
        if (L0FACE > 0 && LWSLD((iz - 1) * NXNYST + (ix - 1) * NY + iy)) ++solid;
      }
  return cells == solid;
}

}  // namespace

// ---- COVAL de-activation -----------------------------------------------------------------------
void drop_initial_value_covals() {
  const int32_t nphi = std::clamp(NPHI, 0, MAX_NPHI);
  for (int32_t i = 1; i <= IR1 - 1; ++i) {
    for (int32_t v = 1; v <= nphi; ++v) {
      int64_t first = 0, words = 0;
      if (!coval_list(v, first, words)) continue;
      for (int64_t q = first; q <= first + words - COVENT_WORDS; q += COVENT_WORDS) {
        if (rounded_patch(F[q + 1]) == i) {
          I0PHCV[v] += COVENT_WORDS;
          I0PHCL[v] -= COVENT_WORDS;
          break;
        }
      }
    }
  }
}

void drop_solid_wall_covals() {
  const int32_t nphi = std::clamp(NPHI, 0, MAX_NPHI);
  for (int32_t k = 1; k <= NMWALL; ++k) {
    const int64_t at = int64_t{IRWALL} + k;
    if (IRWALL <= 0 || at > NFDIM) break;
    const int32_t p = rounded_patch(std::fabs(F[at]));
    if (p < 1 || p > NUMPAT || p > MAX_NPNAM) continue;
    if (!wall_name(NAMPAT[p]) || !all_cells_solid(p)) continue;
    for (int32_t v = 1; v <= nphi; ++v) {
      int64_t first = 0, words = 0;
      if (!coval_list(v, first, words)) continue;
      for (int64_t q = first; q <= first + words - COVENT_WORDS; q += COVENT_WORDS) {
        if (rounded_patch(F[q + 1]) != p) continue;
        I0PHCL[v] -= COVENT_WORDS;
        std::copy(F + q + 1 + COVENT_WORDS, F + first + words + 1, F + q + 1);
        break;
      }
    }
  }
}

// ---- The driver ----------------------------------------------------------------------------
int MAIN1(int32_t NFDIM_, int32_t MAXPHI, int32_t MAXLSG, int32_t MAXISG, int32_t MAXRSG,
          int32_t MAXCSG, int32_t MAXLG, int32_t MAXIG, int32_t MAXRG, int32_t MAXCG,
          int32_t MAXPNM) {
  trace_startup({"start of main1; NFDIM =", NFDIM_});
  const ArrayCounts limits = {MAXPHI, MAXLSG, MAXISG, MAXRSG, MAXCSG,
                              MAXLG,  MAXIG,  MAXRG,  MAXCG,  MAXPNM};
  RunDriverState& d = run_driver;
  if (d.ICYCLE <= 0) {
    CLOCKS();
    d.previous_bfc = true;
    IMAIN = 0;
    d.geometry_record_offset = 0;
    read_coupling_cycles();
  }
  ++d.ICYCLE;
  do {
    ++IMAIN;
    carry_out_run(NFDIM_, limits);
    trace_startup({"back in main1, imain,nrun", IMAIN, NRUN});
  } while (IMAIN < NRUN);

  if (d.ICYCLE < d.NCYCLE) {
    IMAIN = 0;
    IRUN = 0;
    CLOSEF(RESULT_REF);
    CLOSEF(RUN_DATA_REF);
    return 0;
  }
  if (DISTIL) DISTPR(3);
  BRXOUT(LSWEEP == NO_RUN_DATA ? 1 : 0);
  return 0;
}

int MAIN3() {
  if (FLAG) BANNER(1, "main3 ", 0);
  // A run that met values that are not finite leaves the field files of the last good run.
  if (SAVE && fields_may_be_saved()) DUMP();
  if (BFC && SAVGEO) BFCGEO(GEOMETRY_SAVE_REF);
  parabolic_output_end_of_run();
  for (int32_t ref = 2; ref <= std::min(29, MAXREF); ++ref) {
    if (ref == 6 || ref == 10 || ref == 12 || ref == 13 || ref == 14) continue;
    CLOSIF(ref);
  }
  if (!NULLPR) {
    const std::string line =
        PARAB ? recio::format_text("(1X,'RUN NO.',I4,'  ENDED AT IZSTEP=',I6,'  AND ITHYD=',I6)",
                                   {IRUN, IZSTEP, ITHYD})
              : recio::format_text("(1X,'RUN NO.',I4,'  ENDED AT ISWEEP=',I6,'  AND ISTEP=',I6)",
                                   {IRUN, ISWEEP, ISTEP});
    if (IGRFON > 0 && LUSCRN == 6) {
      WINLIN(line, true);
    } else {
      recio::write_line(LUSCRN, line);
    }
  }
  if (FLAG) BANNER(2, "main3 ", 0);
  return 0;
}

}  // namespace braxo
