// SOLVER: hooks, choice of method, direct line and point solutions, end stages.
#include "solvers/solver_driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "amg/multigrid.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "formula/stored_values.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "solvers/builtin_iteration.hpp"
#include "solvers/congrd.hpp"
#include "solvers/diagonal_solvers.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/gauss_seidel.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr int32_t RESULT_UNIT = 14;

void list_line(recio::OutList items) { WRLINE(recio::list_text(items)); }

bool in_window(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

// A variable number read from the settings (IMB1, IMB2) must name a variable.
void check_source_variable(std::string_view setting, int32_t v) {
  if (v >= 1 && v <= NPHI) return;
  WRBLNK();
  WRTX40(std::string("SOLVER: the setting ") + std::string(setting) + " names no variable.");
  WRNI2(setting, v, "nphi", NPHI);
  error_stop(1);
}

// The values of variable v copied over the source store su: one slab for a slab call, else the
// NZ slabs of its whole-field store.
void replace_source(int32_t v, int32_t su, bool whole, int32_t slab_cells) {
  if (su <= 0) return;
  if (!whole) {
    solver_loops::copy(store(su), store(L0F(v)), slab_cells);
    return;
  }
  const int32_t l0 = L0F(v);
  for (int32_t k = 0; k < NZ; ++k) {
    solver_loops::copy(store(su) + k * NXNYST, store(l0) + static_cast<int64_t>(k) * NFM, NXNYST);
  }
}

// End stage 1: the correction clipped to [-VARMAX, VARMAX], each limit as CLIPNXY takes it; a
// VARMIN of BOUND_OFF or more leaves the correction alone.
void clip_correction(int32_t n, const EquationSet& e) {
  if (n == stdvar::P1 || n == stdvar::R1 || n == stdvar::R2 || VARMIN[n] >= BOUND_OFF) return;
  const float vmax = VARMAX[n];
  const float vmin = -VARMAX[n];
  const bool lower = lower_bound_set(vmin), upper = upper_bound_set(vmax);
  float* x = store(e.x);
  for (int32_t c = 1; c <= e.ncell; ++c) {
    if (lower && x[c] < vmin) x[c] = vmin;
    if (upper && x[c] > vmax) x[c] = vmax;
  }
}

// End stage 2: the periodic links of the x-cyclic slabs back into AW and AE.
void restore_cyclic_links(int32_t n, const EquationSet& e) {
  if ((n != stdvar::R1 && n != stdvar::R2) || KYZAW <= 0 || KYZAE <= 0 || e.nxa <= 1 ||
      !LTDIFF(stdvar::R2) || e.aw <= 0 || e.ae <= 0) {
    return;
  }
  const int32_t ny = e.nya;
  for (int32_t k = 0; k < e.nza; ++k) {
    const int32_t iz = e.iz0 + k + 1;
    if (x_cyclic_mark(iz) == 0.0f) continue;
    const int32_t b = k * e.nslab;
    float* aw = store(e.aw) + b;
    float* ae = store(e.ae) + b + (e.nxa - 1) * ny;
    const float* zw = store(KYZAW) + (iz - 1) * ny;
    const float* ze = store(KYZAE) + (iz - 1) * ny;
    for (int32_t iy = 1; iy <= ny; ++iy) {
      aw[iy] = zw[iy];
      ae[iy] = ze[iy];
    }
  }
}

// End stage 4: a variable whose name ends in "%" gives its correction to the stored variable of
// the same first three characters followed by "C".
void copy_correction(int32_t n, const EquationSet& e) {
  if (NAME[n][3] != '%') return;
  std::string partner(NAME[n].view().substr(0, 3));
  partner += 'C';
  const int32_t m = IVARNM(partner);
  if (m <= 0) return;
  const int32_t l0 = L0F(m);
  for (int32_t k = 0; k < e.nza; ++k) {
    solver_loops::copy(store(l0) + static_cast<int64_t>(k) * NFM, store(e.x) + k * e.nslab, e.nslab);
  }
}

void print_debug_flags(int32_t n, const SolverDebug& d) {
  WRTX40(std::string("variable is ") + NAME[n].str());
  WRNL4("dbg1", d.dbg1, "dbg2", d.dbg2, "dbg3", d.dbg3, "slbsol", SLBSOL);
  WRNL1("usolve", USOLVE);
}

// Direct solution of a slab that is one row or one column.
void slab_line_solution(int32_t n, const SolverDebug& d) {
  const EquationSet& e = solver_set;
  bool along_x = e.nxa > 1;
  int32_t length;
  if (along_x) {
    XCYCLE = x_cyclic_mark(IZSTEP) != 0.0f && KYZAW > 0;
    length = (n == stdvar::U1 || n == stdvar::U2) && !XCYCLE ? e.nxa - 1 : e.nxa;
  } else {
    length = n == stdvar::V1 || n == stdvar::V2 ? NYM1 : e.nya;
  }
  const int32_t plus = along_x ? e.ae : e.an;
  const int32_t minus = along_x ? e.aw : e.as;
  if (d.dbg) {
    WRTX40("tdma");
    PRSLB2(e.su, "ksu", e.ap, "kap");
    PRSLBT(plus, "kaen");
    if (!RECIP) PRSLBT(minus, "kaws");
  }
  line_solution(e, along_x, length);
  if (d.dbg) PRSLBT(e.x, "vprm");
}

// Point-by-point solution X = SU/(TINY + AP).
void point_by_point(int32_t n, const SolverDebug& d) {
  EquationSet& e = solver_set;
  int32_t cells = e.nslab;
  if (LSWHF(n)) {
    const bool first_phase = LTPHS1(n);
    const int32_t su = first_phase ? IPSU : IPSU2;
    if (su > 0) {
      e.su = su;
      e.ap = first_phase ? IPAP : IPAP2;
      cells = NXNYNZ;
      if (d.dbg) WRTX40("ipsu");
    } else {
      e.su = KSU;
      e.ap = KAP;
      e.x = KD7;
    }
  }
  if (d.dbg) {
    WRTX40("pbp solution over slab");
    PRSLB2(e.su, "jsu", e.ap, "ja");
  }
  require_stores("SOLVER", {{"SU", e.su}, {"AP", e.ap}, {"solution", e.x}});
  point_solution(e, cells);
  if (d.dbg) PRSLBT(e.x, "corr");
}

}  // namespace

void SOLVER(int32_t n, int32_t nxa, int32_t nya, int32_t nza) {
  // 1. Entry.
  MPHI = n;
  if (FLAG) BANNER(1, "SOLVER", 0);
  RECIP = RECIP && !LTCONV(n);
  if (DBMAIN && in_window(ISWEEP, ISWDB1, ISWDB2)) {
    list_line({"entering solver for variable: ", NAME[n].view(), n});
  }
  if (NOSOLV) {
    list_line({"quit solver because nosolv = t"});
    return;
  }
  NAMSUB = "SOLVER";
  const bool whole = LSWHF(n);
  const bool pbp = LSPBP(n);

  // 2. Stages before the solution, and the source replaced by another variable's values.
  STORFO(9);
  if ((n == stdvar::P1 || n == stdvar::R1) && IMB1 != 0) {
    check_source_variable("imb1", IMB1);
    replace_source(IMB1, whole ? IPSU : KSU, whole, nxa * nya);
  } else if (n == stdvar::R2 && IMB2 != 0) {
    check_source_variable("imb2", IMB2);
    replace_source(IMB2, whole ? IPSU2 : KSU2, whole, nxa * nya);
  }
  STORFO(11);

  // The flags of this variable, read by the solvers chosen below.
  INDVAR = n;
  SLBSOL = !whole;
  SOL = !pbp;

  // 3. Choice of method.
  if (!MIGL) {
    const float endit = ENDIT[n];
    const bool congrd_code = ISTLPN(1, endit) || ISTLPN(2, endit) || CSG[3] == "CNGR";
    if (congrd_code && !pbp && !((n == stdvar::W1 || n == stdvar::W2) && nza == 1)) {
      CONGRD(n, nxa, nya, nza);
      return;
    }
    if (ISTLPN(5, endit)) {
      GXCGGR(nxa, nya, nza);
      return;
    }
    if (ISTLPN(6, endit)) {
      GXCRGR(nxa, nya, nza);
      return;
    }
  }

  // 4. Debug window.
  SolverDebug d;
  d.dbg = DBGPHI[n] && in_window(ISWEEP, ISWDB1, ISWDB2) && in_window(ISTEP, ISTDB1, ISTDB2) &&
          (whole || in_window(IZSTEP, IZDB1, IZDB2));
  d.dbg1 = DBSOL1 && d.dbg;
  d.dbg3 = DBSOL3 && d.dbg;
  d.dbg2 = (DBSOL2 || (DBSOL3 && (NX == 1 || NY == 1))) && d.dbg;
  if (FLAG || d.dbg) BANNER(1, "solver", 1);
  if (d.dbg) print_debug_flags(n, d);

  // 5. Solid-stress runs: no block corrections for the rest of the run.
  if (STRA && n < stdvar::R1) {
    if (NXNY > 1) ISOLZ = 0;
    if (NZ * NX > 1) ISOLY = 0;
    if (NZ * NY > 1) ISOLX = 0;
  }

  // 6. Preparation: the sizes of the range for the kernels, the print switches.
  ScopedWord<Logical> no_print(NOPRIN, Logical(false));
  ScopedWord<int32_t> print_unit(LUPRT);
  ScopedWord<int32_t> block_length(NXNY, nxa * nya);
  ScopedWord<int32_t> field_length(NXNYNZ, nxa * nya * nza);
  UVLCTY = n == stdvar::U1 || n == stdvar::U2;
  VVLCTY = n == stdvar::V1 || n == stdvar::V2;
  MIGL = ISTLPN(3, ENDIT[n]) || ISTLPN(4, ENDIT[n]);

  EquationSet& e = solver_set;
  set_range(e, nxa, nya, nza, whole);
  select_coefficients(e, whole, LTPHS1(n));
  e.x = whole ? K3PHI : KD7;
  e.r = whole ? K3BB : KD8;

  bool header_written = false;
  bool user_solved = false;

  // 7. User and multigrid hook.
  if (USOLVE || MIGL) {
    USER = true;
    if (MIGL) {
      MIGGR(8, 14);
    } else {
      GR(8, 14);
    }
    if (d.dbg) {
      recio::write_list(RESULT_UNIT, {"return from talpex with user = ", static_cast<bool>(USER)});
      recio::write_list(RESULT_UNIT, {"mphi = ", n});
      recio::write_list(RESULT_UNIT, {"isweep = ", ISWEEP});
    }
    user_solved = USER;
  }

  if (!user_solved) {
    // 8. Built-in solution: the user-set block switch and the path.
    const bool user_blocks = whole && nza == NZ && ISOLBK != 0 &&
                             (IVARBK == n || (IVARBK == -1 && (n < stdvar::U1 || n > stdvar::EP)));
    SLBSOL = !whole;
    SOL = !pbp;
    if (d.dbg) {
      WRNL2("sol", SOL, "pbp", pbp);
      WRNL1("selref", SELREF);
      WRNR2("resref", RESREF[n], "endit", ENDIT[n]);
    }
    const bool one_d_in_z = NX == 1 && NY == 1;
    if (d.dbg && (!whole || pbp)) WRTX40("slbsol.or..not.sol");
    require_stores("SOLVER", {{"solution", e.x}});
    if (!pbp && (whole || (!one_d_in_z && nxa > 1 && nya > 1))) {
      builtin_iteration(n, d, user_blocks, header_written);
    } else if (!pbp && !one_d_in_z) {
      require_stores("SOLVER", {{"KAP", e.ap}, {"KSU", e.su}});
      slab_line_solution(n, d);
    } else {
      point_by_point(n, d);
    }
    if (d.dbg) WRTX40("start of chapter 7");

    // 10. End stages 1 to 4.
    clip_correction(n, e);
    restore_cyclic_links(n, e);
    block_length.restore();
    field_length.restore();
    if (output_sweep || ISWEEP == LSWEEP - 1) {
      STORFO(10);
      copy_correction(n, e);
    }
  }

  // 10. End stages 5 and 6.
  if (UCORR) GR(8, 15);
  print_unit.restore();
  if (d.dbg2 || header_written) WRTXU6("solver operation ended for this variable");
  no_print.restore();
  if (FLAG || d.dbg) BANNER(2, "solver", 0);
  NAMFUN = "e2solv";
}

}  // namespace braxo

namespace braxo {

void reset_solver_run_state() {
  IFIBLK = 0;
  ITRN = 0;
  SUMCOR = TSTSUM = SUMRES = RESOLD = ABSSUM = ABSNRM = 0.0f;
  gauss_seidel_cleared = false;
}

}  // namespace braxo
