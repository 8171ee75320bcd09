// START1's entry and the first section of pass 1 ("start1"): the checks that stop a run with bad
// data, the print, monitor, plot and debug ranges, the stored and solved variable lists and the
// solution switches fitted to the grid and the physics.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "amg/multigrid.hpp"
#include "control/env/settings_ini.hpp"
#include "control/setup_switches.hpp"
#include "control/solution_startup.hpp"
#include "control/startup_words.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "control/unreached_settings.hpp"
#include "control/whole_field_solve.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "control/env/settings_ini.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

void startup_line(const char* text) {
  const std::string_view t(text);
  if (t.size() <= 40) {
    WRTX40(t);
  } else {
    WRLINE(" " + std::string(t));
  }
}

namespace {

void stop_run() { error_stop(1); }

bool whole_field(int32_t n) { return LSWHF(n); }
bool solved(int32_t n) { return ISLN[n] % 2 == 0 && ISLN[n] % 3 == 0; }
bool stored(int32_t n) { return ISLN[n] % 2 == 0; }

// Steps 5 to 13: loop words, grid switches, compression, print, monitor, plot and debug ranges.
void ranges_and_switches() {
  ISWEEP = 0;
  ISTEP = FSTEP;
  NZSTEP = NZ;
  IMAT1 = IMAT2 = 0;
  if (NX < 1 || NY < 1 || NZ < 1) {
    startup_line("nx*ny*nz LE 0. Please check data");
    for (const int32_t index : {1, 2, 3}) {
      const int32_t cells = IDAT[index];
      if (cells >= 1) continue;
      const std::string place = setting_place(
          "IDAT", index, std::to_string(cells) + " cells, not at least 1");
      if (!place.empty()) WRTX80(place);
    }
    stop_run();
    return;
  }
  ONEX = NX == 1;
  ONEY = NY == 1;
  ONEZ = NZ == 1 || PARAB;
  XONLY = ONEY && ONEZ;
  YONLY = ONEZ && ONEX;
  ZONLY = ONEX && ONEY;
  NOPRIN = false;
  if (ONEX) ISOLX = 0;
  if (ONEY) ISOLY = 0;
  if (ONEZ) ISOLZ = 0;
  if (ZONLY) ISOLZ = 1;

  // PHICMP from qelm.ini, kept for the text field file only; its tables built when on.
  read_compression_setting();

  print_coordinate_offset = 0.0f;
  const int32_t sweeps = std::max(PARAB ? LITHYD : LSWEEP, 1);
  NPRMON = std::max(1, NPRMON);
  NPRMNT = std::max(1, NPRMNT);
  NPRINT = std::max(1, std::min(NPRINT, PARAB ? LITHYD : LSWEEP));
  ISWC1 = std::min(ISWC1, LSWEEP);
  NTPRIN = std::max(1, std::min(NTPRIN, LSTEP));

  if (NXPRIN < 0) NXPRIN = NX / 5;
  if (NYPRIN < 0) NYPRIN = NY / 5;
  if (NZPRIN < 0) NZPRIN = NZ / 5;
  NXPRIN = std::clamp(NXPRIN, 1, NX);
  NYPRIN = std::clamp(NYPRIN, 1, NY);
  NZPRIN = std::clamp(NZPRIN, 1, NZ);
  IXPRF = std::min(NX, IXPRF);
  IYPRF = std::min(NY, IYPRF);
  IZPRF = std::min(NZ, IZPRF);
  IXPRL = std::max(std::min(NX, IXPRL), IXPRF);
  IYPRL = std::max(std::min(NY, IYPRL), IYPRF);
  IZPRL = std::max(std::min(NZ, IZPRL), IZPRF);
  NUMCLS = std::min(NUMCLS, 10);
  IXPRL0 = IXPRL;
  IYPRL0 = IYPRL;

  IZDB2 = std::min(std::max(IZDB1, IZDB2), NZ);
  ISTDB2 = std::max(ISTDB1, ISTDB2);
  ITHDB2 = std::max(ITHDB1, ITHDB2);

  IXF = 1;
  IXL = NX;
  IYF = 1;
  IYL = NY;

  if (NULLPR) {
    TSTSWP = 0;
  } else if (TSTSWP < 1) {
    USTEER = false;
    UWATCH = false;
    TSTSWP = static_cast<int32_t>(std::min<int64_t>(10000 - int64_t{TSTSWP}, INT32_MAX));
  }

  if (IPLTL < 1) IPLTL = sweeps;
  IPLTL = std::min(IPLTL, sweeps);
  if (NPLT < 1) NPLT = static_cast<int32_t>(std::clamp<int64_t>((int64_t{IPLTL} - IPLTF + 1) / 20, 1, INT32_MAX));
}

// Step 14 to 17: the variable tables, then the stops on their contents. The tables lie where
// the layout takes them from, after the guard words.
void variable_tables() {
  L0ST = scratch_variable_table(4);
  L0SL = scratch_variable_table(5);
  L0IST = scratch_variable_table(6);
  L0ISL = scratch_variable_table(7);
  std::fill(F + L0ST + 1, F + scratch_variable_table(8) + 1, 0.0f);
  NSTO = 0;
  NSOL = 0;
  K16 = NPHI + 1;
  for (int32_t n = 1; n <= NPHI; ++n) {
    MPHI = n;
    if (!stored(n)) continue;
    F[L0ST + ++NSTO] = static_cast<float>(n);
    F[L0IST + n] = static_cast<float>(NSTO);
    if (n > stdvar::H2 && K16 == NPHI + 1) K16 = NSTO;
    if (ISLN[n] % 3 != 0) continue;
    if (ONEPHS && n >= stdvar::R1 && n <= stdvar::RS) {
      ISLN[n] /= 3;
      continue;
    }
    F[L0SL + ++NSOL] = static_cast<float>(n);
    F[L0ISL + n] = static_cast<float>(NSOL);
  }

  // The porosity fields are read slab by slab wherever their words are set: each must name a
  // stored variable.
  for (const auto& [word, index] : {std::pair{"EPOR", EPOR}, std::pair{"NPOR", NPOR},
                                    std::pair{"HPOR", HPOR}, std::pair{"VPOR", VPOR}}) {
    if (index == 0 || (index >= 1 && index <= NPHI && stored(index))) continue;
    WRTX40(std::string(word) + " names no stored variable:");
    WRNI2(word, index, "NPHI", NPHI);
    stop_run();
    return;
  }
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (ISLN[n] % 3 == 0 && ISLN[n] % 2 != 0) {
      startup_line("Solution impossible without storage");
      startup_line("Solutn(n,y,... is not allowed");
      startup_line("Please check input data");
      stop_run();
      return;
    }
  }
  for (int32_t a = 1; a <= NSTO; ++a) {
    const int32_t m = static_cast<int32_t>(F[L0ST + a]);
    for (int32_t b = a + 1; b <= NSTO; ++b) {
      const int32_t n = static_cast<int32_t>(F[L0ST + b]);
      if (!(NAME[m] == NAME[n])) continue;
      WRTX40("two variables named " + NAME[m].str() + " are not allowed");
      WRNI2("index 1", m, "index 2", n);
      stop_run();
      return;
    }
  }
  if (NPHI >= 2 && solved(stdvar::P2)) {
    startup_line("Solution for p2 not currently available");
    stop_run();
  }
}

// Steps 18 and 19: pressure solution mode and the whole-field switches of the velocities.
void whole_field_switches() {
  if (whole_field(stdvar::P1) && (!solved(stdvar::P1) || ONEZ)) clear_switch(ISLN[stdvar::P1], 5);
  if (!ONEZ && ZONLY && solved(stdvar::P1) && !whole_field(stdvar::P1))
    set_switch(ISLN[stdvar::P1], 5);
  XCYCLE = XCYCLE && !ONEX;
  if (CCV || CCM) return;
  bool w2 = !EQUVEL && !ONEPHS;
  bool any_phase = false;
  for (int32_t n = stdvar::R1; n <= std::min(stdvar::RS, NPHI); ++n)
    any_phase = any_phase || whole_field(n);
  w2 = w2 && any_phase;
  MIGGR(1, 0);
  const bool velocity = (NPHI >= 3 && whole_field(stdvar::U1)) ||
                        (NPHI >= 5 && whole_field(stdvar::V1)) ||
                        (NPHI >= 7 && whole_field(stdvar::W1));
  if (!velocity && !w2) return;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t m = static_cast<int32_t>(F[L0SL + k]);
    if (m == stdvar::RS && EQUVEL && whole_field(stdvar::RS)) clear_switch(ISLN[stdvar::RS], 5);
    if (whole_field(m)) continue;
    if (m <= stdvar::W2) {
      set_switch(ISLN[m], 5);
    } else if (m >= stdvar::R1 && m <= stdvar::RS) {
      if (w2) set_switch(ISLN[m], 5);
    } else if (m >= stdvar::H1) {
      const int32_t partner = m % 2 == 0 ? m + 1 : m - 1;
      if (partner <= NPHI && whole_field(partner)) set_switch(ISLN[m], 5);
    }
  }
}

// Steps 20 to 24: body-fitted checks, dump warning, monitor cell, convection and CONV.
void physics_checks() {
  NONORT = NONORT && BFC;
  if (BFC && PARAB) {
    startup_line("BFC=T & PARAB=T:  NOT CURRENTLY ALLOWED!");
    stop_run();
    return;
  }
  if (BFC && ONEX && ((NPHI >= 3 && solved(stdvar::U1)) || (NPHI >= 4 && solved(stdvar::U2)))) {
    startup_line("BFC=T & NX=1 & SOLVE U :  WARNING !!!!");
    startup_line("USER INPUT IN TALPEX MAY BE REQUIRED");
  }
  if (IDISPA != 0 && !STEADY && CSG1 == Text4("") && NZ >= 2) {
    startup_line("csg1 = z, to allow file dumps");
  }
  IXMON = std::clamp(IXMON, 1, NX);
  IYMON = std::clamp(IYMON, 1, NY);
  izmon_given_negative = IZMON < 0;
  if (IZMON < 0) IZMON = -IZMON;
  if (!PARAB) {
    IZMON = std::clamp(IZMON, 1, NZ);
    IPARAB = -1;
  }

  auto st = [](int32_t n) { return n <= NPHI && stored(n); };
  auto sl = [](int32_t n) { return n <= NPHI && solved(n); };
  const bool one_cell = int64_t{NX} * NY * NZ == 1;
  bool c1 = one_cell || st(stdvar::U1) || st(stdvar::V1) || st(stdvar::W1) || sl(stdvar::R1);
  bool c2 = one_cell || st(stdvar::U2) || st(stdvar::V2) || st(stdvar::W2) || sl(stdvar::R2);
  if (ONEPHS) {
    c1 = c1 || c2;
    c2 = false;
  }
  for (int32_t m = 12; m <= NPHI; ++m) {
    if (!solved(m) || !LTCONV(m)) continue;
    const bool keep = LTPHS1(m) || ONEPHS ? c1 : c2;
    if (!keep) clear_switch(ITERMS[m], 3);
  }

  CONV = sl(1) && STEADY;
  for (int32_t m = 3; m <= NPHI && !CONV; ++m) CONV = solved(m) && LTCONV(m);
  if (CONV && ((NZ >= 2 && !st(stdvar::W1)) || (NX >= 2 && !st(stdvar::U1)) ||
               (NY >= 2 && !st(stdvar::V1)))) {
    startup_line("required velocity not stored; check data");
    WRNI3("nx", NX, "ny", NY, "nz", NZ);
    WRNL3("store u1", st(stdvar::U1), "store v1", st(stdvar::V1), "store w1", st(stdvar::W1));
    stop_run();
  }
}

// A property setting that is a number, not an option of the TLPX band, and that no medium can
// have: a negative viscosity, density or specific heat (a scalar's conductivity is rho ENUL /
// PRNDTL) would run, to wrong or diverging fields, or stop sweeps later as values that are not
// finite. Stopped here with the setting and its place in the run data.
void property_settings() {
  enum class Phase { First, Second };
  struct Property {
    const float& word;  // an RDAT word
    const char* title;
    Phase phase;
  };
  const Property properties[] = {
      {ENUL, "The laminar viscosity ENUL is negative:", Phase::First},
      {ENUT, "The turbulent viscosity ENUT is negative:", Phase::First},
      {RHO1, "The density RHO1 is negative:", Phase::First},
      {RHO2, "The density RHO2 is negative:", Phase::Second},
      {CP1, "The specific heat CP1 is negative:", Phase::First},
      {CP2, "The specific heat CP2 is negative:", Phase::Second},
  };
  for (const Property& p : properties) {
    const float v = p.word;
    if (v >= 0.0f || ISTLPX(v) || (p.phase == Phase::Second && ONEPHS)) continue;
    startup_line(p.title);
    const int index = static_cast<int>(&p.word - RDAT);
    const std::string place = setting_place("RDAT", index, std::string(trim_right(CVTX13(v))));
    if (!place.empty()) WRTX80(place);
    stop_run();
  }
}

// A run whose data could not be read is stopped for that after the layout: its settings are
// not to be judged.
constexpr int32_t RUN_WITHOUT_DATA = -999;

// The place of a setting and what is wrong with it, under its title line; then the stop.
[[gnu::cold, noreturn]] void stop_setting(const char* title, std::string_view block, int index,
                                          const std::string& what) {
  startup_line(title);
  const std::string place = setting_place(block, index, what);
  if (!place.empty()) WRTX80(place);
  error_stop(1);
}

std::string real_text(float v) { return std::string(trim_right(CVTX13(v))); }

// A PROPERTY statement that gives RHO1 its value (anywhere, or at a patch), which a constant
// RHO1 of 0 then does not.
bool density_statement() {
  for (int32_t n = 1; n <= std::min(NSPDAT, NSPM); ++n) {
    const std::string_view item = named_data_item(n);
    if (named_data_set(n).substr(0, 8) == "PROPERTY" && item.substr(0, 4) == "RHO1" &&
        (item[4] == ' ' || item[4] == '!'))
      return true;
  }
  return false;
}

// Settings that no run can carry out as written, which would otherwise run to a wrong answer or
// none: a negative end time (steps of TINY), a plain polar grid's negative inner radius (the
// cells at |RINNER|), no sweeps, and a zero density where a flow or a store of heat needs one
// (every coefficient 0, every residual 0 however long it runs).
void settings_out_of_range() {
  if (LSWEEP == RUN_WITHOUT_DATA) return;
  if (!STEADY && TLAST < 0.0f && !ISTLPX(TLAST))
    stop_setting("The end time TLAST is negative:", "RDAT", 14, real_text(TLAST));
  if (!CARTES && !BFC && RINNER < 0.0f)
    stop_setting("The inner radius RINNER is negative:", "RDAT", 18, real_text(RINNER));
  if (!PARAB && LSWEEP < 1)
    stop_setting("LSWEEP gives no sweep:", "IDAT", 27, std::to_string(LSWEEP) + ", not at least 1");
  // The materials' densities stand in a stored PRPS field, whichever word names it.
  const int32_t prps = PRPS > 0 ? PRPS : IVARNM("PRPS");
  const bool materials = prps > 0 && prps <= NPHI && stored(prps);
  if (RHO1 == 0.0f && !materials && !density_statement()) {
    // A flow that patches drive, or a store of heat or matter in time.
    const bool driven = NPATCV > PATREC_WORDS * int64_t{NUMPAT};
    bool needs_density = false;
    for (int32_t m = stdvar::U1; m <= std::min(NPHI, stdvar::W1) && driven; m += 2)
      needs_density = needs_density || solved(m);
    for (int32_t m = 3; m <= NPHI && !STEADY && !needs_density; ++m)
      needs_density = solved(m) && (LTPHS1(m) || ONEPHS) && LTTRAN(m);
    if (needs_density)
      stop_setting("The density RHO1 is 0, where a flow or a store of heat needs one:", "RDAT", 21, "0");
  }
}

// A setting that another makes meaningless, which stored cases may carry: the run goes on as it
// always has, and names both settings once. The inner radius belongs to a polar grid only.
void settings_overridden() {
  if (NULLPR) return;
  if (CARTES && RINNER != 0.0f) {
    const std::string rinner = real_text(RINNER);
    line_to_print_and_screen(" CARTES T overrides RINNER " +
                             rinner.substr(rinner.find_first_not_of(' ')) +
                             ": the grid is Cartesian, and the inner");
    line_to_print_and_screen(" radius of a polar grid is not used.");
  }
}

bool coefficient_solver(float endit) {
  return endit == TLPXN(1) || endit == TLPXN(2) || endit == TLPXN(5) || endit == TLPXN(6);
}

// Steps 25 to 28: whole-field coefficient solver, point-by-point solution, transient terms,
// first step and sweep, plane prints.
void solution_modes() {
  WHFCOF = CSG[3] == Text4("CNGR") || (NPHI >= 1 && coefficient_solver(ENDIT[stdvar::P1]));
  for (int32_t m = 3; m <= NPHI && !WHFCOF && stored(m); ++m) {
    WHFCOF = coefficient_solver(ENDIT[m]);
  }
  for (int32_t m = 3; m <= NPHI; ++m) {
    if (!solved(m) || LSPBP(m)) continue;
    bool pbp = false;
    if (CCM) {
      pbp = m >= stdvar::R1 && m <= stdvar::RS && !LTDIFF(m);
    } else {
      pbp = LSEXPL(m) || ((m == stdvar::U1 || m == stdvar::U2) && NX == 2 && ONEY && !XCYCLE) ||
            ((m == stdvar::V1 || m == stdvar::V2) && NY == 2) ||
            (m >= stdvar::V1 && m <= stdvar::RS && !LTDIFF(m)) || (!LTCONV(m) && !LTDIFF(m));
    }
    if (pbp) set_switch(ISLN[m], 7);
  }
  if (!STEADY && NPHI >= 1 && !LTTRAN(stdvar::P1)) set_switch(ITERMS[stdvar::P1], 7);
  if (STEADY) {
    for (int32_t m = 1; m <= NPHI; ++m) {
      if (solved(m) && LSEXPL(m)) clear_switch(ISLN[m], 11);
    }
    DT = GREAT;
    LSTEP = 1;
  }
  if (FSTEP == 0) FSTEP = 1;
  FSWEEP = std::max(1, FSWEEP);
  YZPR = (ONEX || YZPR) && !ONEZ;
  XZPR = !ONEZ && (ONEY || XZPR) && !ONEX;
}

// The conjugate-gradient and conjugate-residual solvers (ENDIT TLPX5, TLPX6) keep three work
// arrays over the cells of a solution in the user-reserved block of F, IDAT(40) words long: a
// block too short for the grid stops the run here, before the layout and the sweeps, instead of
// at the first solution. A point-by-point variable needs no work arrays.
void diagonal_solver_room() {
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (!solved(n) || LSPBP(n) || !(ISTLPN(5, ENDIT[n]) || ISTLPN(6, ENDIT[n]))) continue;
    // A slab of one row or column is solved along its line, without them.
    if (!whole_field(n) && (NX == 1 || NY == 1)) continue;
    // The slabs the whole-field solution covers.
    const int64_t slabs = whole_field(n) ? solved_whole_field_slabs(n, NZ) : 1;
    const int64_t needed = 3 * static_cast<int64_t>(NX) * NY * slabs;
    if (NFUSER >= needed) continue;
    WRBLNK();
    WRTX40(std::string(ISTLPN(5, ENDIT[n]) ? "GXCGGR" : "GXCRGR") + ", ENDIT of " +
           std::string(NAME[n].trimmed()) + ",");
    WRTX40("needs 3*NTOT words of the user-reserved");
    WRTX40("block of F: IDAT(40) (NFUSER) is short.");
    WRTX40("needed " + std::to_string(needed) + ", IDAT(40) " + std::to_string(NFUSER));
    stop_run();
    return;
  }
}

// Pass 1, section "start1".
void first_section() {
  if (STRA) DIFCUT = 0.0f;
  STRAIN = STRA;
  TEST = TEST || DEBUG || DISTIL;
  VISHTG = false;
  ranges_and_switches();
  variable_tables();
  whole_field_switches();
  check_one_slab_w();
  check_collocated_layout();
  physics_checks();
  property_settings();
  settings_out_of_range();
  settings_overridden();
  solution_modes();
  diagonal_solver_room();
}

}  // namespace

void startup_checks() { first_section(); }

int START1(int32_t pass, int32_t /*imain*/) {
  if ((DBINDX || FLAG) && pass == 1) BANNER(1, "start1", 1);
  NAMPLT = "";
  NAMVAR = "";
  bfc_flux_flag = false;
  comp_lsg19 = LSG[19];
  if (pass == 2) {
    startup_second_pass();
    return 0;
  }
  startup_checks();
  if (FLAG || DBINDX) BANNER(1, "start2", 1);
  auxiliary_indices();
  return 0;
}

}  // namespace braxo
